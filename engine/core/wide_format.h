// fmt's wide-string formatter, compiled once. Without this declaration every file
// that formats a wide string (fmt::format(L"..."), fmt::format_to) instantiates and
// optimises the whole formatter for itself, a few seconds of compile time each;
// tarvex_error.cpp holds the one copy that every program links.
#pragma once

#include <fmt/format.h>
#include <fmt/xchar.h>

// The formatter's entry point has this signature in fmt 9 only.
#if FMT_VERSION >= 90000 && FMT_VERSION < 100000
#define TARVEX_WIDE_FORMAT_ONCE 1
FMT_BEGIN_NAMESPACE
namespace detail {
extern template void vformat_to<wchar_t>(buffer<wchar_t>&, basic_string_view<wchar_t>,
                                         basic_format_args<buffer_context<wchar_t>>, locale_ref);
} // namespace detail
FMT_END_NAMESPACE
#endif

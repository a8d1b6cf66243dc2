// Raise and format with any argument combination. Kept apart from
// tarvex_error.h so that only the files that need it pay for fmt's wide headers.
#pragma once

#include "engine/core/tarvex_error.h"
#include "engine/core/wide_format.h"

#include <fmt/format.h>
#include <fmt/xchar.h>

namespace tarvex {

[[noreturn]] void RaiseTarvexErrorV(std::wstring_view format, fmt::wformat_args args);
// The one place that instantiates fmt's wide formatter; the templates below
// only pack their arguments, which keeps every caller cheap to compile.
std::wstring VFormatWide(std::wstring_view format, fmt::wformat_args args);

template <class... Args>
[[noreturn]] void RaiseTarvexErrorArgs(std::wstring_view format, const Args&... args) {
    RaiseTarvexErrorV(format, fmt::wformat_args(fmt::make_wformat_args(args...)));
}

template <class... Args> std::wstring FormatWide(std::wstring_view format, const Args&... args) {
    return VFormatWide(format, fmt::wformat_args(fmt::make_wformat_args(args...)));
}

} // namespace tarvex

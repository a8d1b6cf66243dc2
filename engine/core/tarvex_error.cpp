// Engine errors: the exception, the raise family and the SPICE status texts.
#include "engine/core/tarvex_error.h"

#include <algorithm>
#include "engine/core/raise_format.h"
#include "engine/core/wide_format.h"

#include <utility>

// The one copy of fmt's wide-string formatter (engine/core/wide_format.h).
#if defined(TARVEX_WIDE_FORMAT_ONCE)
FMT_BEGIN_NAMESPACE
namespace detail {
// An explicit instantiation must repeat the signature fmt declares; if the two differ, this line
// fails to compile.
template void vformat_to<wchar_t>(buffer<wchar_t>&, basic_string_view<wchar_t>,
                                  basic_format_args<buffer_context<wchar_t>>, locale_ref);
} // namespace detail
FMT_END_NAMESPACE
#endif

namespace tarvex {

namespace {

// Does no checking of its own: cp must be a valid scalar value, which WideToUtf8 ensures by
// replacing the others first.
void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        // Two bytes carry 5 + 6 bits: U+00B5 becomes C2 B5.
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        // Three bytes carry 4 + 6 + 6 bits: U+20AC becomes E2 82 AC.
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

} // namespace

std::string WideToUtf8(std::wstring_view text) {
    std::string out;
    // One byte per character is the exact size for ASCII; other text makes the string grow.
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = static_cast<char32_t>(text[i]);
        // A high surrogate in the last position has no partner to read, so it falls through to the
        // replacement below.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size()) {
            char32_t lo = static_cast<char32_t>(text[i + 1]);
            if (lo >= 0xDC00 && lo <= 0xDFFF) {
                // Each half supplies ten bits above 0x10000: D83D DE00 gives 0x10000 + 0xF400 +
                // 0x200 = 0x1F600.
                AppendUtf8(out, 0x10000 + ((c - 0xD800) << 10) + (lo - 0xDC00));
                // Steps over the low half; the loop's own increment steps over the high one.
                ++i;
                continue;
            }
        }
        // Any surrogate that gets here is unpaired, because complete pairs have already left
        // through continue.
        if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) c = 0xFFFD;
        AppendUtf8(out, c);
    }
    return out;
}

std::wstring Utf8ToWide(std::string_view text) {
    std::wstring out;
    out.reserve(text.size());
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n) {
        unsigned char b = static_cast<unsigned char>(text[i]);
        char32_t cp;
        int extra;
        // The smallest code point that needs this sequence length. It exposes overlong forms: C0
        // 80 decodes to 0, which is below 0x80, and is refused.
        char32_t minimum;
        if (b < 0x80) {
            out.push_back(static_cast<wchar_t>(b));
            ++i;
            continue;
        } else if ((b & 0xE0) == 0xC0) {
            cp = b & 0x1F, extra = 1, minimum = 0x80;
        } else if ((b & 0xF0) == 0xE0) {
            cp = b & 0x0F, extra = 2, minimum = 0x800;
        } else if ((b & 0xF8) == 0xF0) {
            cp = b & 0x07, extra = 3, minimum = 0x10000;
        } else {
            // Reached by a stray continuation byte or by a lead byte of F8 and above.
            out.push_back(L'\uFFFD');
            ++i;
            continue;
        }
        bool ok = true;
        for (int k = 1; ok && k <= extra; ++k) {
            if (i + k >= n) {
                ok = false;
                break;
            }
            unsigned char cb = static_cast<unsigned char>(text[i + k]);
            if ((cb & 0xC0) != 0x80) ok = false;
            else cp = (cp << 6) | (cb & 0x3F);
        }
        if (!ok || cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            out.push_back(L'\uFFFD');
            // Moves on by one byte rather than the announced length, so a good character after a
            // broken lead byte survives: E2 41 gives U+FFFD and then 'A'. One bad sequence can
            // thus yield several U+FFFD.
            ++i;
            continue;
        }
        out.push_back(static_cast<wchar_t>(cp));
        i += static_cast<std::size_t>(extra) + 1;
    }
    return out;
}

// m_utf8 is built from the member m_message, since the parameter has been moved from by then. This
// relies on m_message being declared first in the class. Converting here lets what() return a
// stored text without allocating.
TarvexError::TarvexError(std::wstring message) : m_message(std::move(message)), m_utf8(WideToUtf8(m_message)) {}

TarvexError::~TarvexError() = default;

// The pointer lasts until this exception object is destroyed or assigned to.
const char* TarvexError::what() const noexcept { return m_utf8.c_str(); }

std::wstring VFormatWide(std::wstring_view format, fmt::wformat_args args) {
    // Pointer and length are passed on, so the format needs no terminator. It is parsed at run
    // time: a placeholder that does not fit its argument surfaces as fmt's own format_error, not
    // as a TarvexError.
    return fmt::vformat(fmt::basic_string_view<wchar_t>(format.data(), format.size()), args);
}

void RaiseTarvexErrorV(std::wstring_view format, fmt::wformat_args args) {
    throw TarvexError(VFormatWide(format, args));
}

// The text is itself the format, so a literal brace in it must be doubled.
void RaiseTarvexError(std::wstring_view format) { RaiseTarvexErrorArgs(format); }
// With both this and the view overload present, a bare wchar_t pointer would be ambiguous;
// RaiseTarvexErrorCStr takes those.
void RaiseTarvexErrorStr(std::wstring_view format, const std::wstring& a) {
    RaiseTarvexErrorArgs(format, std::wstring_view(a));
}
void RaiseTarvexErrorStr(std::wstring_view format, std::wstring_view a) { RaiseTarvexErrorArgs(format, a); }
void RaiseTarvexErrorCStr(std::wstring_view format, const wchar_t* a) {
    // A string view must not be built from a null pointer, so null becomes an empty text. The
    // other pointer variants do the same.
    RaiseTarvexErrorArgs(format, std::wstring_view(a ? a : L""));
}
void RaiseTarvexErrorInt(std::wstring_view format, int a) { RaiseTarvexErrorArgs(format, a); }
void RaiseTarvexErrorU64(std::wstring_view format, std::uint64_t a) { RaiseTarvexErrorArgs(format, a); }
void RaiseTarvexErrorDouble(std::wstring_view format, double a) { RaiseTarvexErrorArgs(format, a); }
void RaiseTarvexErrorChar(std::wstring_view format, wchar_t a) { RaiseTarvexErrorArgs(format, a); }
void RaiseTarvexErrorStrStr(std::wstring_view format, std::wstring_view a, std::wstring_view b) {
    RaiseTarvexErrorArgs(format, a, b);
}
void RaiseTarvexErrorStrStrStr(std::wstring_view format, std::wstring_view a, std::wstring_view b,
                               std::wstring_view c) {
    RaiseTarvexErrorArgs(format, a, b, c);
}
void RaiseTarvexErrorStrInt(std::wstring_view format, std::wstring_view a, int b) {
    RaiseTarvexErrorArgs(format, a, b);
}
void RaiseTarvexErrorStrDouble(std::wstring_view format, std::wstring_view a, double b) {
    RaiseTarvexErrorArgs(format, a, b);
}
// Keeps the precision of a long double value. Next to the double overload, an int argument would
// be ambiguous and belongs in RaiseTarvexErrorStrInt.
void RaiseTarvexErrorStrDouble(std::wstring_view format, std::wstring_view a, long double b) {
    RaiseTarvexErrorArgs(format, a, b);
}
void RaiseTarvexErrorStrDoubleDouble(std::wstring_view format, std::wstring_view a, double b, double c) {
    RaiseTarvexErrorArgs(format, a, b, c);
}
void RaiseTarvexErrorDoubleDoubleDouble(std::wstring_view format, double a, double b, double c) {
    RaiseTarvexErrorArgs(format, a, b, c);
}
void RaiseTarvexErrorCStrIntCStr(std::wstring_view format, const wchar_t* a, int b, const wchar_t* c) {
    RaiseTarvexErrorArgs(format, std::wstring_view(a ? a : L""), b, std::wstring_view(c ? c : L""));
}
void RaiseTarvexErrorInLine(std::wstring_view format, std::wstring_view a, const wchar_t* line) {
    // The line alone is shortened, from its start; the message part a goes in whole.
    RaiseTarvexErrorArgs(format, a, QuotedForMessage(line ? line : L""));
}
void RaiseTarvexErrorStrCStr(std::wstring_view format, std::wstring_view a, const wchar_t* b) {
    RaiseTarvexErrorArgs(format, a, std::wstring_view(b ? b : L""));
}
void RaiseTarvexErrorStrWStr(std::wstring_view format, std::wstring_view a, const std::wstring& b) {
    RaiseTarvexErrorArgs(format, a, std::wstring_view(b));
}

std::wstring QuotedForMessage(std::wstring_view text, std::size_t focus) {
    constexpr std::size_t kLimit = kQuotedTextLimit;
    if (text.size() <= kLimit) return std::wstring(text);
    // Text read as UTF-16 units keeps its surrogate pairs whole.
    const auto high = [](wchar_t c) { return c >= 0xD800 && c <= 0xDBFF; };
    // Centres the window on focus but keeps it full near the end. With 1000 characters and a limit
    // of 200, focus 500 starts at 400, while focus 990 starts at 800 instead of 890. A focus up to
    // 100 starts at 0.
    std::size_t start = focus > kLimit / 2 ? std::min(focus - kLimit / 2, text.size() - kLimit) : 0;
    // If the character before the window is a high surrogate, the window would open on its low
    // half, so it starts one later.
    if (start > 0 && high(text[start - 1])) ++start;
    // Measured again because start may have moved: from 801 of 1000 characters, 199 remain.
    std::size_t keep = std::min(kLimit, text.size() - start);
    // Drops a high surrogate whose low half would fall outside the window.
    if (start + keep < text.size() && high(text[start + keep - 1])) --keep;
    std::wstring out = start > 0 ? L"..." : L"";
    out.append(text.substr(start, keep));
    // The dots come on top of the limit, so a text cut at both ends can reach 206 characters.
    if (start + keep < text.size()) out += L"...";
    return out;
}

std::wstring FormatMessageStrStr(std::wstring_view format, std::wstring_view a, std::wstring_view b) {
    return FormatWide(format, a, b);
}

void RaiseInternalError(int code) {
    RaiseTarvexErrorInt(L"                       --- Internal Error {:d} ---\n"
                        L"Please report this problem with all required files to duplicate the crash\n"
                        L"to the e-mail address on the Help=>About Tarvex Nova dialog box\n",
                        code);
}

// The views refer to string literals and stay valid for the whole run. Codes without a case of
// their own, such as 1, 10 and 11, read as an internal error.
std::wstring_view SPerror(int code) {
    switch (code) {
    case 0: return {};
    case 2: return L"Device already exists, existing one being used";
    case 3: return L"No such device";
    case 4: return L"No such model";
    case 5: return L"No such parameter on this device";
    case 6: return L"parameter value out of range or the wrong type";
    case 7: return L"Matrix can't be decomposed as is";
    case 8: return L"Matrix is singular";
    case 9: return L"Iteration limit reached";
    case 12: return L"Canceled per user request";
    case 13: return L"Trouble releasing nodesets";
    default: return L"Internal Error";
    }
}

} // namespace tarvex

// The engine's one exception type and the family of functions that format a
// message with fmt's wide formatter and throw it. A TarvexError with an empty
// message is a quiet stop: the run fails without a "Fatal Error:" line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>
#include <string_view>

namespace tarvex {

class TarvexError : public std::exception {
public:
    explicit TarvexError(std::wstring message);
    ~TarvexError() override;
    TarvexError(const TarvexError&) = default;
    TarvexError(TarvexError&&) noexcept = default;
    TarvexError& operator=(const TarvexError&) = default;
    TarvexError& operator=(TarvexError&&) noexcept = default;

    // The message as UTF-8; owned by this object.
    const char* what() const noexcept override;
    const std::wstring& message() const noexcept { return m_message; }

private:
    std::wstring m_message;
    std::string m_utf8;
};

// UTF-8 form of a wide text: code points are encoded directly, a high/low
// surrogate pair is combined, and anything not a valid scalar value becomes U+FFFD.
std::string WideToUtf8(std::wstring_view text);
// Wide text from UTF-8; malformed sequences become U+FFFD.
std::wstring Utf8ToWide(std::string_view text);

// The raise family. The format is fmt wide syntax ("{:s}", "{:d}", "{:g}", "{}");
// none of them returns.
[[noreturn]] void RaiseTarvexError(std::wstring_view format);
[[noreturn]] void RaiseTarvexErrorStr(std::wstring_view format, const std::wstring& a);
[[noreturn]] void RaiseTarvexErrorStr(std::wstring_view format, std::wstring_view a);
[[noreturn]] void RaiseTarvexErrorCStr(std::wstring_view format, const wchar_t* a);
[[noreturn]] void RaiseTarvexErrorInt(std::wstring_view format, int a);
[[noreturn]] void RaiseTarvexErrorU64(std::wstring_view format, std::uint64_t a);
[[noreturn]] void RaiseTarvexErrorDouble(std::wstring_view format, double a);
[[noreturn]] void RaiseTarvexErrorChar(std::wstring_view format, wchar_t a);
[[noreturn]] void RaiseTarvexErrorStrStr(std::wstring_view format, std::wstring_view a, std::wstring_view b);
[[noreturn]] void RaiseTarvexErrorStrStrStr(std::wstring_view format, std::wstring_view a, std::wstring_view b,
                                            std::wstring_view c);
[[noreturn]] void RaiseTarvexErrorStrInt(std::wstring_view format, std::wstring_view a, int b);
[[noreturn]] void RaiseTarvexErrorStrDouble(std::wstring_view format, std::wstring_view a, double b);
[[noreturn]] void RaiseTarvexErrorStrDouble(std::wstring_view format, std::wstring_view a, long double b);
[[noreturn]] void RaiseTarvexErrorStrDoubleDouble(std::wstring_view format, std::wstring_view a, double b,
                                                  double c);
[[noreturn]] void RaiseTarvexErrorDoubleDoubleDouble(std::wstring_view format, double a, double b, double c);
[[noreturn]] void RaiseTarvexErrorCStrIntCStr(std::wstring_view format, const wchar_t* a, int b, const wchar_t* c);
// Used with "{:s} in line:\n\"{:s}\"" (card readers) and
// "{:s}:\n-- Syntax Error --\n{:s}" (the expression parser).
[[noreturn]] void RaiseTarvexErrorInLine(std::wstring_view format, std::wstring_view a, const wchar_t* line);
[[noreturn]] void RaiseTarvexErrorStrCStr(std::wstring_view format, std::wstring_view a, const wchar_t* b);
[[noreturn]] void RaiseTarvexErrorStrWStr(std::wstring_view format, std::wstring_view a, const std::wstring& b);

// Most characters of a text (a card, an expression) that a message quotes.
inline constexpr std::size_t kQuotedTextLimit = 200;
// The text as a message quotes it: of a longer text only kQuotedTextLimit
// characters are kept, with "..." where text was left out, so that one huge card
// cannot fill the log with copies of itself. The part kept starts at the text's
// start, or up to half the limit before `focus` (the position a message points
// at) when that lies further in.
std::wstring QuotedForMessage(std::wstring_view text, std::size_t focus = 0);

// The same formatting without the throw.
std::wstring FormatMessageStrStr(std::wstring_view format, std::wstring_view a, std::wstring_view b);

// A numbered internal error with the request to report it.
[[noreturn]] void RaiseInternalError(int code);

// Text of a SPICE status code; code 0 gives an empty view.
std::wstring_view SPerror(int code);

} // namespace tarvex

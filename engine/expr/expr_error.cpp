// The one message table of the expression error codes.
#include "engine/expr/expr_error.h"

namespace tarvex {

// Codes come in as plain integers, and the text handed back is a static literal that callers must
// not free.
const wchar_t* ExprErrorMessage(std::int32_t code) {
    // Indexed directly by code, so entries must follow the enum's order; codes start at 1, which
    // leaves slot 0 blank. A new code needs its text here, or its slot holds null.
    static const wchar_t* const kMessages[expr_error::kLastCode + 1] = {
        L"",
        L"syntax error",
        L"unbalanced parentheses",
        L"no expression present",
        L"too many decimal points",
        L"bad scientific notation",
        L"non-integer exponent",
        L"invalid exponentiation range",
        L"garbage at end of expression",
        L"undefined symbol",
        L"no digits in number",
        L"unknown token",
        L"token field overrun",
        L"yet unevaluated parameter",
        L"bad call of user defined function",
        L"bad call of user defined func., too many arguments",
        L"bad call of user defined func., not enough arguments",
        L"unexpected token",
        L"infinite recursion",
    };
    if (code < 0 || code > expr_error::kLastCode) return L"";
    return kMessages[code];
}

} // namespace tarvex

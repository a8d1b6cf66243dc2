// What the evaluator tests share: a quiet NaN for operands and table entries,
// and the test for an evaluator's internal-error message.
#pragma once

#include <limits>
#include <string>

namespace tarvex::test_support {

inline constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Whether `message` reports the internal error `code`.
inline bool IsInternalError(const std::wstring& message, int code) {
    return message.find(L"Internal Error " + std::to_wstring(code) + L" ") != std::wstring::npos;
}

} // namespace tarvex::test_support

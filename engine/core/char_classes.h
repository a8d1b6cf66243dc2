// Character classes and special characters that the readers of card texts,
// expressions, numbers and waveform files share.
#pragma once

namespace tarvex {

// U+2212, read as '-' wherever a sign may stand.
inline constexpr wchar_t kMinusSign = 0x2212;
// U+00B5, the micro sign: the scale letter u as some keyboards type it.
inline constexpr wchar_t kMicroSign = 0x00B5;

// '0' to '9' only: the digits of other scripts are never digits of a number.
inline bool IsDigit(wchar_t c) {
    return c >= L'0' && c <= L'9';
}

} // namespace tarvex

// Deck-notation number reading. The mantissa is accumulated digit by digit in
// the number type's real; decimal exponents up to 64 in size scale by table
// lookup (negative ones by division, so short decimals land on the nearest
// value), larger ones through one decimal conversion.
#include "engine/expr/card_value.h"

#include "engine/core/char_classes.h"
#include "engine/core/ident_letter.h"
#include "engine/core/sized_alloc.h"
#include "engine/core/text_cursor.h"
#include "engine/expr/expr_state.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace tarvex {

namespace {

// Powers of ten as literals of each real type, so that every entry is the
// correctly rounded value of that type.
template <class R> struct PowersOfTen;
template <> struct PowersOfTen<double> {
    static constexpr double up[64] = {
        1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16,
        1e17, 1e18, 1e19, 1e20, 1e21, 1e22, 1e23, 1e24, 1e25, 1e26, 1e27, 1e28, 1e29, 1e30, 1e31, 1e32,
        1e33, 1e34, 1e35, 1e36, 1e37, 1e38, 1e39, 1e40, 1e41, 1e42, 1e43, 1e44, 1e45, 1e46, 1e47, 1e48,
        1e49, 1e50, 1e51, 1e52, 1e53, 1e54, 1e55, 1e56, 1e57, 1e58, 1e59, 1e60, 1e61, 1e62, 1e63, 1e64};
};
template <> struct PowersOfTen<long double> {
    static constexpr long double up[64] = {
        1e1L,  1e2L,  1e3L,  1e4L,  1e5L,  1e6L,  1e7L,  1e8L,  1e9L,  1e10L, 1e11L, 1e12L, 1e13L,
        1e14L, 1e15L, 1e16L, 1e17L, 1e18L, 1e19L, 1e20L, 1e21L, 1e22L, 1e23L, 1e24L, 1e25L, 1e26L,
        1e27L, 1e28L, 1e29L, 1e30L, 1e31L, 1e32L, 1e33L, 1e34L, 1e35L, 1e36L, 1e37L, 1e38L, 1e39L,
        1e40L, 1e41L, 1e42L, 1e43L, 1e44L, 1e45L, 1e46L, 1e47L, 1e48L, 1e49L, 1e50L, 1e51L, 1e52L,
        1e53L, 1e54L, 1e55L, 1e56L, 1e57L, 1e58L, 1e59L, 1e60L, 1e61L, 1e62L, 1e63L, 1e64L};
};

// Beyond this size an exponent only drives the value to 0 or infinity.
constexpr int kExponentClamp = 20000;

// Decimal exponent of a scale letter at p (either case), 0 with *found false when none.
int ScaleExponent(const wchar_t* p, bool* found, bool* meg, bool* mil) {
    *found = true;
    *meg = *mil = false;
    const wchar_t c = p[0];
    switch (c) {
    case L'f':
    case L'F':
        return -15;
    case L'p':
    case L'P':
        return -12;
    case L'n':
    case L'N':
        return -9;
    case L'u':
    case L'U':
    case 0xB5:
    case 0x3BC:
        return -6;
    case L'k':
    case L'K':
        return 3;
    case L'g':
    case L'G':
        return 9;
    case L't':
    case L'T':
        return 12;
    case L'r':
    case L'R':
        return 0;
    case L'%':
        return -2;
    case L'm':
    case L'M':
        if ((p[1] == L'e' || p[1] == L'E') && (p[2] == L'g' || p[2] == L'G')) {
            *meg = true;
            return 6;
        }
        if ((p[1] == L'i' || p[1] == L'I') && (p[2] == L'l' || p[2] == L'L')) {
            *mil = true;
            return -6;
        }
        return -3;
    default:
        *found = false;
        return 0;
    }
}

// From the last letter of a scale: with 3K4 allowed (a mantissa given) and a
// digit after that letter, the digits are the fraction; otherwise identifier
// letters and '%' are skipped.
template <class R> const wchar_t* ReadScaleTail(const wchar_t* p, R* mantissa) {
    if (mantissa && (IsExprIdentLetter(*p) || *p == L'%') && IsDigit(p[1])) {
        ++p;
        R place = R(0.1);
        while (IsDigit(*p)) {
            *mantissa += place * static_cast<R>(*p - L'0');
            place *= R(0.1);
            ++p;
        }
        return p;
    }
    while (IsExprIdentLetter(*p) || *p == L'%')
        ++p;
    return p;
}

} // namespace

template <class T> RealOf<T> ScalePowerOfTen(int sign, int exponent, RealOf<T> mantissa) {
    using R = RealOf<T>;
    R x = sign < 0 ? -mantissa : mantissa;
    if (exponent == 0) return x;
    if (exponent >= 1 && exponent <= 64) return x * PowersOfTen<R>::up[exponent - 1];
    // Dividing by the exact power keeps "0.3" at the nearest value of the type;
    // multiplying by the inexact 1e-1 would give 0.30000000000000004.
    if (exponent <= -1 && exponent >= -64) return x / PowersOfTen<R>::up[-exponent - 1];
    // Beyond the table the decimal text is converted once, so that 1e-300 is as
    // close as the type allows; repeated scaling would gather an error per step.
    if (x == 0 || !std::isfinite(x)) return x;
    char text[64];
    const auto end = fmt::format_to_n(text, sizeof text - 1, "{:.{}e}", x, std::numeric_limits<R>::max_digits10);
    char* const mark = std::find(text, end.out, 'e');
    const char* digits = mark + 1;
    if (digits < end.out && *digits == '+') ++digits;
    long long scaled = 0;
    std::from_chars(digits, end.out, scaled);
    scaled += exponent;
    char* const stop = fmt::format_to(mark + 1, "{}", scaled);
    R value = 0;
    const auto result = std::from_chars(text, stop, value);
    if (result.ec == std::errc::result_out_of_range)
        return exponent < 0 ? (x < 0 ? -R(0) : R(0)) : (x < 0 ? -1 : 1) * std::numeric_limits<R>::infinity();
    return value;
}

// The number read directly at the cursor; only the 3K4 setting of the state matters.
template <class T>
static RealOf<T> ParseCardValueDirect(const InterfaceVars& vars, const wchar_t** cursor, int* error,
                                      bool colonStop) {
    using R = RealOf<T>;
    *error = 0;
    const wchar_t* const start = *cursor;
    const wchar_t* p = start;
    bool allow3K4 = vars.accept3K4 != 0;

    if (*p == L'+') ++p;
    if (*p == L'+') ++p;
    int sign = 1;
    if (*p == L'-' || *p == 0x2212) {
        sign = -1;
        ++p;
    }
    if (!IsDigit(*p) && *p != L'.') {
        *cursor = p;
        *error = 1;
        return 0;
    }

    R mantissa = 0;
    while (IsDigit(*p))
        mantissa = mantissa * R(10) + static_cast<R>(*p++ - L'0');
    if (*p == 0) {
        *cursor = p;
        return sign < 0 ? -mantissa : mantissa;
    }
    if (*p == L':') {
        if (colonStop) {
            *cursor = p;
            return sign < 0 ? -mantissa : mantissa;
        }
        *cursor = start;
        *error = 1;
        return 0;
    }

    int exponent = 0;
    if (*p == L'.') {
        allow3K4 = false;
        ++p;
        if (*p == 0) {
            *cursor = p;
            return sign < 0 ? -mantissa : mantissa;
        }
        while (IsDigit(*p)) {
            if (mantissa < R(1e21)) {
                mantissa = mantissa * R(10) + static_cast<R>(*p - L'0');
                --exponent;
            }
            ++p;
        }
    }

    if (*p == L'e' || *p == L'E' || *p == L'd' || *p == L'D') {
        ++p;
        if (*p == L'+') ++p;
        int expSign = 1;
        if (*p == L'-' || *p == 0x2212) {
            expSign = -1;
            ++p;
        }
        int digits = 0;
        while (IsDigit(*p)) {
            if (digits < kExponentClamp) digits = digits * 10 + (*p - L'0');
            if (digits > kExponentClamp) digits = kExponentClamp;
            ++p;
        }
        exponent += expSign * digits;
    }

    bool found = false, meg = false, mil = false;
    const int scale = ScaleExponent(p, &found, &meg, &mil);
    if (found) {
        exponent += scale;
        if (mil) mantissa *= R(25.4);
        p += (meg || mil) ? 2 : 0;
        p = ReadScaleTail<R>(p, allow3K4 ? &mantissa : nullptr);
    } else {
        while (IsExprIdentLetter(*p))
            ++p;
    }
    if (exponent > kExponentClamp) exponent = kExponentClamp;
    if (exponent < -kExponentClamp) exponent = -kExponentClamp;
    *cursor = p;
    return ScalePowerOfTen<T>(sign, exponent, mantissa);
}

template <class T>
static RealOf<T> ParseCardValueAt(const InterfaceVars& vars, const wchar_t** cursor, int* error,
                                  bool tokenMode, bool colonStop) {
    if (!tokenMode) return ParseCardValueDirect<T>(vars, cursor, error, colonStop);
    // Token mode: the number is read from the next value token; the cursor
    // moves past the token on success and stays where it was on failure.
    const wchar_t* const start = *cursor;
    wchar_t* token = nullptr;
    NextValueTokenCopy(cursor, &token, false);
    const wchar_t* t = token ? token : L"";
    const RealOf<T> v = ParseCardValueDirect<T>(vars, &t, error, colonStop);
    SizedFree(token);
    if (*error) {
        *cursor = start;
        return 0;
    }
    return v;
}

template <class T>
RealOf<T> ParseCardValue(ExprState<T>& g, const wchar_t** cursor, int* error, bool tokenMode,
                         bool colonStop) {
    return ParseCardValueAt<T>(g, cursor, error, tokenMode, colonStop);
}

double ParseCardValue(const InterfaceVars& vars, const wchar_t** cursor, int* error, bool tokenMode,
                      bool colonStop) {
    return ParseCardValueAt<solver_traits::Binary64T>(vars, cursor, error, tokenMode, colonStop);
}

#define TARVEX_CARD_VALUE_INSTANTIATE(T)                                                                     \
    template RealOf<T> ParseCardValue(ExprState<T>&, const wchar_t**, int*, bool, bool);                 \
    template RealOf<T> ScalePowerOfTen<T>(int, int, RealOf<T>);

TARVEX_CARD_VALUE_INSTANTIATE(solver_traits::Binary64T)
TARVEX_CARD_VALUE_INSTANTIATE(solver_traits::Binary80T)

} // namespace tarvex

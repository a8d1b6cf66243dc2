// Option numbers are gathered as decimal text and converted once with
// std::from_chars, so "1e-12" is the correctly rounded double and the C locale
// never matters. A fractional exponent ("1e2.5") scales by pow(10, fraction).
#include "engine/netlist/options/option_number.h"

#include "engine/core/char_classes.h"
#include "engine/core/ident_letter.h"
#include "engine/core/solver_traits.h"

#include <charconv>
#include <cmath>
#include <string>

namespace tarvex {

namespace {

wchar_t Lower(wchar_t c) {
    return (c >= L'A' && c <= L'Z') ? static_cast<wchar_t>(c + 32) : c;
}

} // namespace

// Both outputs are written only at the end, so a failed reading, including a strict one that fails
// late, leaves *cursor and *value as they were.
bool ReadOptionNumber(const wchar_t** cursor, bool strict, double* value) {
    const wchar_t* p = *cursor;
    bool negative = false;
    if (*p == L'+') {
        ++p;
    } else if (*p == L'-' || *p == 0x2212) {
        negative = true;
        ++p;
    }
    // ".5" and "5." are numbers; a lone sign or point is not.
    if (!IsDigit(*p) && !(*p == L'.' && IsDigit(p[1]))) return false;

    std::string digits;
    // The point is never put into the text; its place is taken off the exponent instead. "2.50k"
    // gathers "250" with 2 places and exponent 3, so "250e1" is converted, giving 2500.
    long long places = 0;
    while (IsDigit(*p))
        digits.push_back(static_cast<char>(*p++));
    if (*p == L'.') {
        ++p;
        while (IsDigit(*p)) {
            digits.push_back(static_cast<char>(*p++));
            ++places;
        }
    }
    if (digits.empty()) digits = "0";

    long long exponent = 0;
    double exponentFraction = 0.0;
    double factor = 1.0;
    const wchar_t c = Lower(*p);
    if (c == L'e') {
        ++p;
        bool expNegative = false;
        if (*p == L'+') {
            ++p;
        } else if (*p == L'-' || *p == 0x2212) {
            expNegative = true;
            ++p;
        }
        long long e = 0;
        while (IsDigit(*p)) {
            // Further digits are skipped once e reaches 100000, which keeps it below a million and
            // free of overflow.
            if (e < 100000) e = e * 10 + (*p - L'0');
            ++p;
        }
        double frac = 0.0, place = 0.1;
        if (*p == L'.') {
            ++p;
            while (IsDigit(*p)) {
                // For "1e2.5" the whole part 2 goes into the decimal text and 0.5 is applied by
                // pow afterwards, giving about 316.23.
                frac += place * (*p - L'0');
                place *= 0.1;
                ++p;
            }
        }
        exponent = expNegative ? -e : e;
        exponentFraction = expNegative ? -frac : frac;
    } else if (c == L'f') {
        exponent = -15, ++p;
    } else if (c == L'p') {
        exponent = -12, ++p;
    } else if (c == L'n') {
        exponent = -9, ++p;
    } else if (c == L'u' || *p == 0xB5 || *p == 0x3BC) {
        exponent = -6, ++p;
    } else if (c == L'k') {
        exponent = 3, ++p;
    } else if (c == L'g') {
        exponent = 9, ++p;
    } else if (c == L't') {
        exponent = 12, ++p;
    } else if (c == L'm') {
        // The three-letter scales must be tried before the plain "m", or "3meg" would read as
        // 0.003 with "eg" skipped as a unit. The && chain stops at a terminator, so nothing beyond
        // the text is read. "2mil" gives 2 * 25.4e-6 = 5.08e-5.
        if (Lower(p[1]) == L'e' && Lower(p[2]) == L'g') {
            exponent = 6, p += 3;
        } else if (Lower(p[1]) == L'i' && Lower(p[2]) == L'l') {
            exponent = -6, factor = 25.4, p += 3;
        } else {
            exponent = -3, ++p;
        }
    }

    // Tested before the unit letters are skipped: "10ms" fails in strict mode, and otherwise gives
    // 0.01 with the cursor after the "s".
    if (strict && *p != 0) return false;
    while (IsExprIdentLetter(*p))
        ++p;

    const std::string text = digits + "e" + std::to_string(exponent - places);
    double v = 0.0;
    const auto res = std::from_chars(text.data(), text.data() + text.size(), v);
    if (res.ec == std::errc::result_out_of_range) {
        // from_chars leaves the value alone on overflow or underflow: decide by the exponent's sign.
        v = (exponent - places) > 0 ? HUGE_VAL : 0.0;
        // Zero digits stay zero whatever the exponent, so "0e400" can never become infinity.
        if (digits.find_first_not_of('0') == std::string::npos) v = 0.0;
    }
    if (exponentFraction != 0.0) v *= std::pow(10.0, exponentFraction);
    v *= factor;
    *value = negative ? -v : v;
    *cursor = p;
    return true;
}

template <class T> const double* ParseOptionNumber(const wchar_t** cursor, bool strict) {
    thread_local double slot = 0.0;
    double v = 0.0;
    if (!ReadOptionNumber(cursor, strict, &v)) return nullptr;
    // The slot changes only on success, so a failed call leaves the value of an earlier pointer
    // intact.
    slot = v;
    return &slot;
}

template const double* ParseOptionNumber<solver_traits::Binary64T>(const wchar_t**, bool);
template const double* ParseOptionNumber<solver_traits::Binary80T>(const wchar_t**, bool);

} // namespace tarvex

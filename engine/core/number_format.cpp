// Deck number reader, engineering-prefix and byte-count printers and the
// string-view parsers. Conversions run on an ASCII copy with a private "C"
// locale (strtod_l and friends); printing goes through fmt, which ignores the
// C locale, so the GUI's locale never reaches a number.
#include "engine/core/number_format.h"

#include "engine/core/char_classes.h"
#include "engine/core/ident_letter.h"
#include "engine/core/interface_vars.h"
#include "engine/core/raise_format.h"

#include <fmt/printf.h>
#include <fmt/xchar.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <locale.h>
#include <stdexcept>
#include <stdlib.h>
#include <string>
#include <string_view>

namespace tarvex {

namespace {

// Turns deck text into doubles and integers, and doubles and byte counts into short wide texts.
// Each reader converts an AsciiCopy of its input with the locale from CLocale. INPevaluate goes on
// to use the stop position as an index into the wide text, where ScaleFactor and then
// TrailingFraction pick up. The printers build a wstring first and cut it to the caller's buffer
// at the end.
constexpr wchar_t kGreekMu = 0x03BC;

// Made once on first use and kept for the life of the process, so a conversion never pays for
// newlocale.
locale_t CLocale() {
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    return locale;
}

// One byte per wide character so that positions map back one to one: U+2212
// becomes '-', other non-ASCII characters a byte that no number contains.
class AsciiCopy {
public:
    AsciiCopy(const wchar_t* text, std::size_t length) {
        // Up to 95 characters fit the small buffer with their terminator. Longer text resizes
        // m_large first, and only then is its address taken.
        m_text = length < sizeof(m_small) ? m_small : (m_large.resize(length + 1), m_large.data());
        for (std::size_t i = 0; i < length; ++i) {
            wchar_t c = text[i];
            if (c == kMinusSign) m_text[i] = '-';
            else if (c >= 0 && c < 0x80) m_text[i] = static_cast<char>(c);
            else m_text[i] = '\x7f';
        }
        m_text[length] = '\0';
    }
    // m_text may point into the object's own m_small, so a memberwise copy would point into the
    // source object.
    AsciiCopy(const AsciiCopy&) = delete;
    AsciiCopy& operator=(const AsciiCopy&) = delete;

    const char* c_str() const { return m_text; }

private:
    char m_small[96];
    std::string m_large;
    char* m_text;
};

std::wstring WithAsciiMinus(const wchar_t* text, std::size_t length) {
    std::wstring copy(text, length);
    std::replace(copy.begin(), copy.end(), kMinusSign, L'-');
    return copy;
}

// Folds A to Z only, so the micro sign and the Greek mu reach the switch in ScaleFactor unchanged.
wchar_t FoldAscii(wchar_t c) { return (c >= L'A' && c <= L'Z') ? c + 32 : c; }

// Factor of the scale suffix at text[*pos]; moves *pos to the last letter of
// "mil" and "meg".
double ScaleFactor(const wchar_t* text, std::size_t length, std::size_t* pos) {
    std::size_t i = *pos;
    switch (FoldAscii(text[i])) {
    case L'f':
        return 1e-15;
    case L'p':
        return 1e-12;
    case L'n':
        return 1e-9;
    case L'u':
    case kMicroSign:
    case kGreekMu:
        return 1e-6;
    case L'm':
        // The three-letter suffixes are tested before milli. Case is folded, so "2M" is 2e-3 and
        // only "2meg" is 2e6.
        if (i + 2 < length) {
            wchar_t b = FoldAscii(text[i + 1]);
            wchar_t c = FoldAscii(text[i + 2]);
            if (b == L'i' && c == L'l') {
                *pos = i + 2;
                return 2.54e-5;
            }
            if (b == L'e' && c == L'g') {
                *pos = i + 2;
                return 1e6;
            }
        }
        return 1e-3;
    case L'k':
        return 1e3;
    case L'g':
        return 1e9;
    case L't':
        return 1e12;
    case L'%':
        return 0.01;
    // An unknown letter scales by one, so a unit as in "5V" is ignored.
    default:
        return 1.0;
    }
}

// Digits written after the scale letter ("4k7") as tenths, hundredths, ...
double TrailingFraction(const wchar_t* text, std::size_t length, std::size_t first) {
    std::uint64_t digits = 0;
    int count = 0;
    for (std::size_t i = first; i < length && IsDigit(text[i]); ++i) {
        // Eighteen digits stay below 1e18 and fit 64 bits; later ones are skipped without being
        // counted. "47" gives 47 / 100 = 0.47.
        if (count < 18) {
            digits = digits * 10 + static_cast<std::uint64_t>(text[i] - L'0');
            ++count;
        }
    }
    return static_cast<double>(digits) / std::pow(10.0, count);
}

} // namespace

// For "4k7" strtod_l stops at index 1, the k gives 1e3, and with accept3K4 the 7 adds 0.7, so the
// result is 4.7 * 1e3 = 4700. Text after the suffix is ignored.
double INPevaluate(const InterfaceVars& vars, const wchar_t* text, std::size_t length) {
    if (length == 0) return 0.0;

    AsciiCopy ascii(text, length);
    char* end = nullptr;
    // strtod_l sets errno only on failure, so an old ERANGE would otherwise be taken for this
    // number's.
    errno = 0;
    double value = strtod_l(ascii.c_str(), &end, CLocale());
    if (end == ascii.c_str())
        RaiseTarvexErrorArgs(L"Numerical value expected here: \"{}\".", WithAsciiMinus(text, length));
    // ERANGE also reports underflow, so "1e-400" raises as "1e400" does.
    if (errno == ERANGE)
        RaiseTarvexErrorArgs(L"Numerical value out of range: \"{}\".", WithAsciiMinus(text, length));

    std::size_t pos = static_cast<std::size_t>(end - ascii.c_str());
    if (pos >= length) return value;

    double factor = ScaleFactor(text, length, &pos);
    if (vars.accept3K4 && pos + 1 < length && (IsExprIdentLetter(text[pos]) || text[pos] == L'%') &&
        IsDigit(text[pos + 1])) {
        // The digits extend the magnitude, so "-4k7" is -4.7k.
        value += std::copysign(TrailingFraction(text, length, pos + 1), value);
    }
    return value * factor;
}

wchar_t* FormatScaledValue(const InterfaceVars& vars, const wchar_t* unit, wchar_t* out, wchar_t prefix,
                           int digits, double value) {
    constexpr std::size_t kOutSize = 64;
    std::wstring format = L"%.8g";
    if (digits >= 0) {
        format = fmt::format(L"%.{:d}f", std::min(digits, 480));
    } else if (digits < -1) {
        // Rounding comes before the prefix is chosen. With digits -4, 999.96 becomes 1000 and
        // prints as "1K", not as "1000".
        int significant = std::min(-digits, 15);
        std::string rounded = fmt::sprintf("%.*e", significant - 1, value);
        value = strtod_l(rounded.c_str(), nullptr, CLocale());
    }

    double scaled = value;
    wchar_t written = 0;
    if (prefix == 0) {
        double a = std::fabs(value);
        // Zero would otherwise fall into the femto branch; it and NaN are written without a
        // prefix.
        if (value == 0.0 || std::isnan(value)) {
        } else if (a < 1e-12) {
            scaled = value * 1e15, written = L'f';
        } else if (a < 1e-9) {
            scaled = value * 1e12, written = L'p';
        } else if (a < 1e-6) {
            scaled = value * 1e9, written = L'n';
        } else if (a < 1e-3) {
            scaled = value * 1e6, written = vars.LvsMode ? L'u' : kMicroSign;
        } else if (a < 1.0) {
            scaled = value * 1e3, written = L'm';
        } else if (a < 1e3) {
        } else if (a < 1e6) {
            scaled = value * 1e-3, written = L'K';
        } else if (a < 1e9) {
            scaled = value * 1e-6, written = L'M';
        } else if (a < 1e12) {
            scaled = value * 1e-9, written = L'G';
        } else if (a < 1e15) {
            scaled = value * 1e-12, written = L'T';
        } else {
            // From 1e15 up, infinity included, no prefix is left, and %g replaces even a requested
            // number of decimals.
            format = L"%g";
        }
    } else {
        // Zero marks a character that is no prefix, as no real factor is zero.
        double factor = 0.0;
        switch (prefix) {
        case L'm': factor = 1e3; break;
        case L'n': factor = 1e9; break;
        case L'p': factor = 1e12; break;
        case L'u':
        case kMicroSign:
        case kGreekMu: factor = 1e6; break;
        case L'f': factor = 1e15; break;
        case L'K': factor = 1e-3; break;
        case L'M': factor = 1e-6; break;
        case L'G': factor = 1e-9; break;
        case L'T': factor = 1e-12; break;
        default: break; // not a prefix: the value is written unscaled and without one
        }
        if (factor != 0.0) {
            written = prefix;
            if (value != 0.0) scaled = value * factor;
        }
    }

    std::wstring text = fmt::sprintf(format, scaled);
    // Text of 21 or more characters falls back to six significant digits: 1.5 with 30 decimals
    // prints as "1.5".
    if (text.size() >= 21) text = fmt::sprintf(L"%g", scaled);
    if (written) text.push_back(written);
    // A unit that is null, empty or starts with a blank adds nothing.
    if (unit && unit[0] != 0 && unit[0] != L' ') text.append(unit);

    // Leaves room for the terminator, so a long unit is cut at 63 characters in all.
    std::size_t n = std::min(text.size(), kOutSize - 1);
    std::wmemcpy(out, text.data(), n);
    out[n] = 0;
    return out;
}

// The exact count picks the unit before rounding, so 1048575 prints as "1024.00 KB" and 1048576 as
// "1.00 MB".
wchar_t* FormatByteCountInto(std::uint64_t count, wchar_t* out, std::size_t length) {
    // Not even the terminator would fit, so out stays untouched.
    if (length == 0) return out;
    std::wstring text;
    double c = static_cast<double>(count);
    if (count <= 1023) text = fmt::format(L"{:d} bytes", count);
    else if (count < (std::uint64_t{1} << 20)) text = fmt::format(L"{:.2f} KB", c / 1024.0);
    else if (count < (std::uint64_t{1} << 30)) text = fmt::format(L"{:.2f} MB", c / 1048576.0);
    else text = fmt::format(L"{:.2f} GB", c / 1073741824.0);
    std::size_t n = std::min(text.size(), length - 1);
    std::wmemcpy(out, text.data(), n);
    out[n] = 0;
    return out;
}

const wchar_t* FormatByteCount(std::uint64_t count) {
    // Two results used in one expression share this buffer, and the later call overwrites the
    // earlier text.
    thread_local wchar_t buffer[64];
    return FormatByteCountInto(count, buffer, 64);
}

// Unlike INPevaluate it takes no scale suffix: "4k7" gives 4.
double ParseDoubleSV(const wchar_t* text, std::size_t length) {
    if (length == 0) return 0.0;
    AsciiCopy ascii(text, length);
    char* end = nullptr;
    errno = 0;
    double value = strtod_l(ascii.c_str(), &end, CLocale());
    if (end == ascii.c_str()) throw std::invalid_argument("stod");
    if (errno == ERANGE) throw std::out_of_range("stod");
    return value;
}

int ParseIntSV(const wchar_t* text, std::size_t length) {
    if (length == 0) return 0;
    AsciiCopy ascii(text, length);
    char* end = nullptr;
    errno = 0;
    long value = strtol_l(ascii.c_str(), &end, 10, CLocale());
    if (end == ascii.c_str()) throw std::invalid_argument("stoi");
    // Where long has 64 bits, 3000000000 converts without ERANGE, so the int range is checked as
    // well.
    if (errno == ERANGE || value < INT_MIN || value > INT_MAX) throw std::out_of_range("stoi");
    return static_cast<int>(value);
}

std::int64_t ParseInt64SV(const wchar_t* text, std::size_t length) {
    if (length == 0) return 0;
    AsciiCopy ascii(text, length);
    char* end = nullptr;
    errno = 0;
    long long value = strtoll_l(ascii.c_str(), &end, 10, CLocale());
    if (end == ascii.c_str()) throw std::invalid_argument("stoll");
    // An overflow is clamped to the largest or smallest value, which is also a valid input; only
    // errno tells them apart.
    if (errno == ERANGE) throw std::out_of_range("stoll");
    return static_cast<std::int64_t>(value);
}

} // namespace tarvex

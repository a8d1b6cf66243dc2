// SI prefixes and engineering number texts of the waveform views. Printing
// goes through fmt's printf emulation, which ignores the C locale, so a
// decimal comma of the user's locale never reaches a label.
#include "waveform/data/wave_number_format.h"

#include "engine/core/char_classes.h"
#include "engine/core/interface_vars.h"

#include <fmt/format.h>
#include <fmt/printf.h>
#include <fmt/xchar.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cwchar>
#include <string>

namespace tarvex {

wchar_t MicroLetter(const InterfaceVars* settings) {
    return settings && settings->LvsMode ? L'u' : kMicroSign;
}

namespace {

// Scale factor of a prefix letter; 0 for a blank or a letter that is no prefix.
double PrefixFactor(wchar_t prefix) {
    switch (prefix) {
    case L'f':
        return 1e15;
    case L'p':
        return 1e12;
    case L'n':
        return 1e9;
    case L'u':
    case kMicroSign:
        return 1e6;
    case L'm':
        return 1e3;
    case L'K':
        return 1e-3;
    case L'M':
        return 1e-6;
    case L'G':
        return 1e-9;
    case L'T':
        return 1e-12;
    default:
        return 0.0;
    }
}

// The value rounded to `significant` digits by printing and reading it back.
double RoundSignificant(double value, int significant) {
    const std::string text = fmt::sprintf("%.*e", significant - 1, value);
    double rounded = value;
    std::from_chars(text.data(), text.data() + text.size(), rounded);
    return rounded;
}

} // namespace

wchar_t ChooseSIPrefix(const InterfaceVars* settings, double a, double b) {
    const double m = std::max(std::fabs(a), std::fabs(b));
    if (m < 1e-12) return L'f';
    if (m < 1e-9) return L'p';
    if (m < 1e-6) return L'n';
    if (m < 1e-3) return MicroLetter(settings);
    if (m < 1.0) return L'm';
    if (m < 1e3) return L' ';
    if (m < 1e6) return L'K';
    if (m < 1e9) return L'M';
    if (m < 1e12) return L'G';
    if (m < 1e15) return L'T';
    return 0;
}

wchar_t* FormatEngNumber(const InterfaceVars* settings, const wchar_t* unit, wchar_t* out, wchar_t prefix,
                         int digits, double value) {
    constexpr std::size_t kOutSize = 64;
    std::wstring format = L"%.8g";
    if (digits >= 0)
        format = fmt::format(L"%.{:d}f", std::min(digits, 480));
    else if (digits < -1)
        value = RoundSignificant(value, std::min(1 - digits, 16));

    if (prefix == 0 && value != 0.0 && !std::isnan(value)) prefix = ChooseSIPrefix(settings, value, 0.0);
    if (prefix == L'u' || prefix == kMicroSign) prefix = MicroLetter(settings);
    const double factor = PrefixFactor(prefix);
    const double scaled = factor != 0.0 && value != 0.0 ? value * factor : value;

    std::wstring text = fmt::sprintf(format, scaled);
    if (text.size() >= 21) text = fmt::sprintf(L"%g", scaled);
    if (factor != 0.0) text.push_back(prefix);
    if (unit && unit[0] != 0 && unit[0] != L' ') text.append(unit);
    const std::size_t n = std::min(text.size(), kOutSize - 1);
    std::wmemcpy(out, text.data(), n);
    out[n] = 0;
    return out;
}

std::wstring FormatValueWithSuffix(double value, const InterfaceVars* settings) {
    if (value == 0.0) return L"0";
    const double m = std::fabs(value);
    struct Scale {
        double below;
        double factor;
        const wchar_t* suffix; // null: the micro letter of the settings
    };
    static const Scale kScales[] = {{1e-12, 1e15, L"f"},  {1e-9, 1e12, L"p"},  {1e-6, 1e9, L"n"},
                                    {1e-3, 1e6, nullptr}, {1.0, 1e3, L"m"},    {1e3, 1.0, L""},
                                    {1e6, 1e-3, L"K"},    {1e9, 1e-6, L"Meg"}, {1e12, 1e-9, L"G"}};
    double factor = 1e-12;
    std::wstring suffix = L"T";
    for (const Scale& s : kScales)
        if (m < s.below) {
            factor = s.factor;
            suffix = s.suffix ? s.suffix : std::wstring(1, MicroLetter(settings));
            break;
        }
    return fmt::sprintf(L"%g", value * factor) + suffix;
}

} // namespace tarvex

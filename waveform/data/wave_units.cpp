// Unit texts: parsing the bracketed factors, combining them and printing them
// again. Exponents are doubles (a cube root gives thirds) printed by fmt's
// shortest round-trip form, so a text read back gives the same exponents.
#include "waveform/data/wave_units.h"

#include "waveform/data/raw_data_set.h"

#include "engine/core/string_utils.h"

#include <fmt/format.h>
#include <fmt/xchar.h>

#include <charconv>
#include <cmath>
#include <string>
#include <vector>

namespace tarvex {

namespace {

struct UnitFactor {
    std::wstring name;
    double exponent = 1.0;
};

double ReadExponent(std::wstring_view text) {
    std::string narrow;
    for (wchar_t c : text)
        narrow.push_back(c < 128 ? static_cast<char>(c) : '?');
    double value = 1.0;
    const auto result = std::from_chars(narrow.data(), narrow.data() + narrow.size(), value);
    return result.ec == std::errc() ? value : 1.0;
}

// The factors of a unit text; text outside brackets is skipped.
std::vector<UnitFactor> ParseFactors(std::wstring_view units) {
    std::vector<UnitFactor> factors;
    std::size_t pos = 0;
    while ((pos = units.find(L'[', pos)) != std::wstring_view::npos) {
        const std::size_t close = units.find(L']', pos + 1);
        if (close == std::wstring_view::npos) break;
        const std::wstring_view inside = units.substr(pos + 1, close - pos - 1);
        const std::size_t comma = inside.rfind(L',');
        UnitFactor f;
        f.name = std::wstring(comma == std::wstring_view::npos ? inside : inside.substr(0, comma));
        if (comma != std::wstring_view::npos) f.exponent = ReadExponent(inside.substr(comma + 1));
        if (!f.name.empty()) factors.push_back(std::move(f));
        pos = close + 1;
    }
    return factors;
}

std::wstring ExponentText(double e) {
    return fmt::format(L"{}", e);
}

std::wstring PrintFactors(const std::vector<UnitFactor>& factors) {
    std::wstring out;
    for (const UnitFactor& f : factors) {
        if (f.exponent == 1.0)
            out += L"[" + f.name + L"]";
        else
            out += L"[" + f.name + L"," + ExponentText(f.exponent) + L"]";
    }
    return out;
}

std::wstring Scaled(std::wstring_view units, double factor) {
    std::vector<UnitFactor> factors = ParseFactors(units);
    for (UnitFactor& f : factors)
        f.exponent = f.exponent * factor + 0.0; // no "-0"
    return PrintFactors(factors);
}

} // namespace

std::wstring UnitTextFromSuffix(std::wstring_view suffix) {
    struct Known {
        const wchar_t* suffix;
        const wchar_t* units;
    };
    static const Known kExact[] = {
        {L"V", L"[V]"},        {L"A", L"[A]"},        {L"s", L"[s]"},           {L"Hz", L"[Hz]"},
        {L"F", L"[F]"},        {L"H", L"[H]"},        {L"W", L"[W]"},           {L"J", L"[J]"},
        {L"C", L"[C]"},        {L"S", L"[ohm,-1]"},   {L"\u00B0", L"[\u00B0]"}, {L"\u00B0C", L"[\u00B0]"},
        {L"\u03A9", L"[ohm]"}, {L"\u2126", L"[ohm]"},
    };
    for (const Known& k : kExact)
        if (suffix == k.suffix) return k.units;
    if (EqualsNoCaseSV(suffix, L"ohm")) return L"[ohm]";
    if (EqualsNoCaseSV(suffix, L"hz")) return L"[Hz]";
    return std::wstring();
}

std::wstring NormalizeUnitText(std::wstring_view units) {
    std::vector<UnitFactor> combined;
    for (UnitFactor& f : ParseFactors(units)) {
        bool merged = false;
        for (UnitFactor& c : combined)
            if (c.name == f.name) {
                c.exponent += f.exponent;
                merged = true;
                break;
            }
        if (!merged) combined.push_back(std::move(f));
    }
    std::vector<UnitFactor> kept;
    for (UnitFactor& c : combined) {
        const double nearest = std::round(c.exponent);
        if (std::fabs(c.exponent - nearest) < 1e-9) c.exponent = nearest + 0.0;
        if (c.exponent != 0.0) kept.push_back(std::move(c));
    }
    return PrintFactors(kept);
}

std::wstring InvertUnitText(std::wstring_view units) {
    return Scaled(units, -1.0);
}

std::wstring RaiseUnitText(std::wstring_view units, double exponent) {
    if (exponent == 0.0) return std::wstring();
    return Scaled(units, exponent);
}

std::wstring DefaultUnitOfType(std::wstring_view typeWord) {
    std::uint32_t flags = 0;
    const wchar_t* units = L"";
    ClassifyTypeWord(std::wstring(typeWord).c_str(), flags, units);
    return units;
}

std::wstring UnitDisplayText(std::wstring_view units) {
    const std::vector<UnitFactor> factors = ParseFactors(NormalizeUnitText(units));
    auto power = [](const UnitFactor& f, double e) {
        return e == 1.0 ? f.name : f.name + L"^" + ExponentText(e);
    };
    std::wstring numerator, denominator;
    for (const UnitFactor& f : factors) {
        if (f.exponent > 0)
            numerator += (numerator.empty() ? L"" : L"*") + power(f, f.exponent);
        else
            denominator += L"/" + power(f, -f.exponent);
    }
    if (numerator.empty() && !denominator.empty()) numerator = L"1";
    return numerator + denominator;
}

} // namespace tarvex

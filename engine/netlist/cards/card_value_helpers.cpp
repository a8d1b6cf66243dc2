// Card token and value-text helpers.
#include "engine/netlist/cards/card_value_helpers.h"

#include "engine/core/number_format.h"
#include "engine/core/raise_format.h"
#include "engine/core/string_utils.h"
#include "engine/netlist/solver_globals.h"

#include <cmath>
#include <cwchar>

namespace tarvex {

// Presence checks, keyword lookup and SI formatting for card text. The two checks do nothing for a
// non-empty token and otherwise report the element through RaiseTarvexErrorStr. The keyword lookup
// finds where a value starts and leaves the number itself to INPevaluate, while the formatter goes
// the other way, from a number to short text. The globals are only read here.
void RequireCardToken(std::wstring_view token, std::wstring_view messageFormat,
                      std::wstring_view elementName) {
    if (!token.empty()) return;
    std::wstring name(elementName);
    if (!name.empty()) name[0] = ToUpperLatin1(name[0]);
    RaiseTarvexErrorStr(messageFormat, name);
}

void CheckNodesPresent(std::wstring_view nodeToken, std::wstring_view elementName) {
    if (nodeToken.empty()) RaiseTarvexErrorStr(L"{:s}: Missing node(s).", elementName);
}

double FindKeywordValue(const SolverGlobalsCommon& g, const wchar_t* text, const wchar_t* keyword,
                        double defaultValue) {
    if (!text || !keyword || !*keyword) return defaultValue;
    const std::wstring_view t(text);
    const std::wstring_view key(keyword);
    constexpr std::wstring_view kBefore = L" \t,()";
    constexpr std::wstring_view kAfter = L" \t=,()";
    constexpr std::wstring_view kSkipped = L" \t=,()+";

    // Scanning backwards makes the first hit the last stand-alone one. With key "rser", the text
    // "xrser=1 rser = +2k" matches at the second "rser", and skipping " = +" leaves "2k" to
    // evaluate.
    std::size_t p = t.rfind(key.front());
    if (p == std::wstring_view::npos) return defaultValue;
    for (;; --p) {
        if (t.compare(p, key.size(), key) == 0 &&
            (p == 0 || kBefore.find(t[p - 1]) != std::wstring_view::npos)) {
            const std::size_t after = p + key.size();
            if (after == t.size() || kAfter.find(t[after]) != std::wstring_view::npos) break;
        }
        // p is unsigned, so the scan must end at 0 before the decrement can wrap.
        if (p == 0) return defaultValue;
    }
    std::size_t v = p + key.size();
    while (v < t.size() && kSkipped.find(t[v]) != std::wstring_view::npos)
        ++v;
    return INPevaluate(g, t.data() + v, t.size() - v);
}

template <class T> std::wstring FormatSIValue(const SolverGlobals<T>& g, double value) {
    // The magnitude picks the band but the signed value is scaled, so -2.5e-5 prints as "-25µ", or
    // "-25u" in LvsMode.
    const double a = std::fabs(value);
    if (a == 0) return L"0";
    if (a < 1e-12) return FormatWide(L"{:g}f", value * 1e15);
    if (a < 1e-9) return FormatWide(L"{:g}p", value * 1e12);
    if (a < 1e-6) return FormatWide(L"{:g}n", value * 1e9);
    if (a < 1e-3) return FormatWide(g.LvsMode ? L"{:g}u" : L"{:g}\u00B5", value * 1e6);
    if (a < 1) return FormatWide(L"{:g}m", value * 1e3);
    if (a < 1e3) return FormatWide(L"{:g}", value);
    if (a < 1e6) return FormatWide(L"{:g}K", value * 1e-3);
    // SPICE reads a bare M as milli, hence the longer suffix.
    if (a < 1e9) return FormatWide(L"{:g}Meg", value * 1e-6);
    if (a < 1e12) return FormatWide(L"{:g}G", value * 1e-9);
    // NaN fails every comparison above and ends up here, as infinity does.
    return FormatWide(L"{:g}T", value * 1e-12);
}

bool IsMosfetType(std::int32_t type) {
    for (std::int32_t t : MosfetDeviceTypes) {
        // Testing the end mark first makes a type of -1 give false instead of matching the mark.
        if (t == -1) return false;
        if (t == type) return true;
    }
    return false;
}

template std::wstring FormatSIValue(const SolverGlobals<solver_traits::Binary64T>&, double);
template std::wstring FormatSIValue(const SolverGlobals<solver_traits::Binary80T>&, double);

} // namespace tarvex

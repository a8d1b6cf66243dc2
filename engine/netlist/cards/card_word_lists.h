// Fixed word lists of the netlist reader: the instance-parameter words of the B,
// E and G sources and of capacitors (which decide how far a special-form card is
// scanned), the model-type keywords that mark a .dc sweep of a model parameter,
// the keys whose bare values stay unbraced, and the frequency-table keywords.
// All comparisons are exact (the deck is lower case by then).
#pragma once

#include <array>
#include <string_view>

namespace tarvex {

// The model-type keywords of `.model` cards, in the order ModelTypeOfWord numbers them (from 1).
inline constexpr std::array<std::wstring_view, 25> kModelTypeKeywords = {
    L"npn",     L"nmos", L"nvdmos", L"njf",    L"nmf",  L"vdmos", L"csw",  L"urc", L"vswitch",
    L"res",     L"pnp",  L"pmos",   L"pvdmos", L"pjf",  L"pmf",   L"ltra", L"d",   L"sw",
    L"iswitch", L"cap",  L"ind",    L"lpnp",   L"lnpn", L"nigbt", L"pigbt"};

bool IsBSourceParamWord(std::wstring_view w);
bool IsESourceParamWord(std::wstring_view w);
bool IsGSourceParamWord(std::wstring_view w);
bool IsCapacitorParamWord(std::wstring_view w);
bool IsDcSweepModelKeyword(std::wstring_view w);
bool IsUnbracedValueKey(std::wstring_view w);
bool IsFrequencyTableKeyword(std::wstring_view w);

} // namespace tarvex

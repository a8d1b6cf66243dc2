// Fixed word lists of the netlist reader: the instance-parameter words of the B,
// E and G sources and of capacitors (which decide how far a special-form card is
// scanned), the model-type keywords that mark a .dc sweep of a model parameter,
// the keys whose bare values stay unbraced, and the frequency-table keywords.
// All comparisons are exact (the deck is lower case by then).
#pragma once

#include <string_view>

namespace tarvex {

bool IsBSourceParamWord(std::wstring_view w);
bool IsESourceParamWord(std::wstring_view w);
bool IsGSourceParamWord(std::wstring_view w);
bool IsCapacitorParamWord(std::wstring_view w);
bool IsDcSweepModelKeyword(std::wstring_view w);
bool IsUnbracedValueKey(std::wstring_view w);
bool IsFrequencyTableKeyword(std::wstring_view w);

} // namespace tarvex

// Small helpers the element-card readers and the deck driver share: required
// tokens, the value after a keyword anywhere in a card or option text, a value
// printed with an SI suffix for messages, and the MOSFET device types.
#pragma once

#include "engine/netlist/solver_globals_fwd.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace tarvex {

// Device types 5-15 and 40, then -1 as the end mark.
inline constexpr std::array<std::int32_t, 13> MosfetDeviceTypes{5,  6,  7,  8,  9,  10, 11,
                                                                12, 13, 14, 15, 40, -1};

// An empty token stops the parse with messageFormat filled with the element
// name, its first letter upper-cased ("Missing Drain node for {:s}").
void RequireCardToken(std::wstring_view token, std::wstring_view messageFormat,
                      std::wstring_view elementName);
// An empty node token stops the parse with "{:s}: Missing node(s)." (name unchanged).
void CheckNodesPresent(std::wstring_view nodeToken, std::wstring_view elementName);
// The number after the last stand-alone occurrence of `keyword` in `text`
// (null text or no occurrence: defaultValue).
double FindKeywordValue(const SolverGlobalsCommon& g, const wchar_t* text, const wchar_t* keyword,
                        double defaultValue);
// The value with an SI suffix (f, p, n, µ or u, m, K, Meg, G, T) and six significant digits.
template <class T> std::wstring FormatSIValue(const SolverGlobals<T>& g, double value);
bool IsMosfetType(std::int32_t type);

} // namespace tarvex

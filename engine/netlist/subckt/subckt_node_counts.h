// How many node tokens an element card carries, as subcircuit expansion and the
// element-card dispatcher need to know before they rename or read them, and the
// error for a card whose letter names no device.
#pragma once

#include "engine/netlist/solver_globals_fwd.h"

#include <cstdint>
#include <string_view>

namespace tarvex {

class Card;

// Node count of an element letter (lower case): -1 for a letter without one.
std::int32_t ElementNodeCount(const SolverGlobalsCommon& g, wchar_t letter);
// Node tokens after the element name of a card; nested instance cards are
// counted through the current definition table, MOSFET and bipolar cards by
// looking at their tokens. Stops the run for an unknown letter.
std::int32_t CountCardNodes(const SolverGlobalsCommon& g, const Card& card);
// Nodes of a coupled-line card: tokens before "length" minus name and model; -1 when fewer than two.
std::int32_t CountCplNodes(std::wstring_view text);
// Device names after the nodes: 2 for k, 1 for f, h and w, else 0.
std::int32_t DeviceReferenceCount(std::wstring_view text);
// Stops the run with "Unknown SPICE device type ..." for the card; a text of a
// protected library is not shown (`shown` is what the message quotes).
[[noreturn]] void ReportUnknownDeviceType(std::wstring_view text, std::wstring_view shown);
[[noreturn]] inline void ReportUnknownDeviceType(std::wstring_view text) {
    ReportUnknownDeviceType(text, text);
}

} // namespace tarvex

// Solver-state fields owned by the netlist reader (deck reading, parameters, subcircuit expansion, the parse of a flat deck).
// NetlistCommonState is a base of SolverGlobalsCommon (shared by both number
// types); NetlistState<T> is a base of SolverGlobals<T>.
#pragma once

#include "engine/netlist/model_definition.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

namespace tarvex {

struct NetlistCommonState {
    // ---- Model cards and the element-card passes of a flat deck ----
    // The `.model` cards of the deck being turned into a circuit; emptied when
    // its elements have been read.
    ModelDefinitionList modelDefinitions;
    // Cards per folded first character (codes 0-127) of the last element-card pass.
    std::array<std::uint32_t, 256> cardCounts{};
    // Cards handed to a device reader so far in this pass; the status text reads it.
    std::atomic<std::uint32_t> elementCount{0};
    std::uint8_t opCardGiven = 0; // the deck holds an .op card before its end card
    // Names of the element cards dropped because all their nodes are one node, in card order.
    std::vector<std::wstring> shortedElements;
};

template <class T> struct NetlistState {};

} // namespace tarvex

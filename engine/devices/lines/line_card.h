// The element cards of the lines: name, the terminals, for some kinds a model name, then
// name=value parameters. A kind without a model name, or whose model is not found, uses its
// default model.
#pragma once

#include "engine/circuit/device_handles.h"
#include "engine/netlist/solver_globals_fwd.h"

#include <cstddef>
#include <cstdint>

namespace tarvex {

class Card;
template <class T> struct ParseTables;

template <class T> struct LineCardKind {
    std::int32_t type;
    std::size_t terminalCount;   // at most 4
    const wchar_t* missingNodes; // raised without the last terminal; null: "{:s}: Missing node(s)."
    bool namesModel;             // a model name follows the terminals
    ModelHandle (*defaultModel)(CKTcircuit<T>*, ParseTables<T>&);
};

// A model of another type leaves "incorrect model type" on the card and makes no instance.
template <class T>
void ReadLineCard(CKTcircuit<T>* ckt, ParseTables<T>& tables, Card* card, const LineCardKind<T>& kind);

} // namespace tarvex

// What the F and H cards share: name, two nodes, the controlling element's
// name, an optional leading gain and name=value parameters. Each kind keeps one
// default model per parse, named by its letter.
#pragma once

#include "engine/circuit/device_handles.h"
#include "engine/netlist/solver_globals_fwd.h"

#include <cstddef>
#include <cstdint>

namespace tarvex {

class Card;
template <class T> struct ParseTables;

struct CurrentControlledCardKind {
    std::int32_t type;
    std::size_t defaultModelSlot;
    const wchar_t* defaultModel;
};

// Reads the card and makes its instance; raises "{:s}: Missing node(s)."
// without a second node. Parameter errors go into the card's message text.
template <class T>
InstanceHandle ReadCurrentControlledCard(CKTcircuit<T>* ckt, ParseTables<T>& tables, Card* card,
                                         const CurrentControlledCardKind& kind);

} // namespace tarvex

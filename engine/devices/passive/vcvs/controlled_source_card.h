// The card of a voltage-controlled source (E or G): name, the output nodes n+
// n-, the control nodes nc+ nc-, an optional leading gain, then name=value
// parameters. Every source of a kind lives under one default model per parse,
// named by the kind's letter.
#pragma once

#include "engine/circuit/device_handles.h"
#include "engine/netlist/solver_globals_fwd.h"

#include <cstddef>
#include <cstdint>

namespace tarvex {

class Card;
template <class T> struct ParseTables;

struct ControlledCardKind {
    std::int32_t type;            // device type of the source
    std::size_t defaultModelSlot; // the parse table's slot of its default model
    const wchar_t* defaultModel;  // name of that model
};

// Raises "{:s}: Missing node(s)." without a fourth node. Unknown parameters and
// refused values end the parameter reading and are appended to the card's messages.
template <class T>
InstanceHandle ReadControlledSourceCard(CKTcircuit<T>* ckt, ParseTables<T>& tables, Card* card,
                                        const ControlledCardKind& kind);

} // namespace tarvex

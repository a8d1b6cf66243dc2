// The card of a two-terminal independent source (V or I): name, positive and
// negative node, then an optional bare value (the DC value unless a "dc"
// parameter gives one) and name=value parameters. Every source of a kind lives
// under one default model per parse, named by the kind's letter.
#pragma once

#include "engine/circuit/device_handles.h"
#include "engine/netlist/solver_globals_fwd.h"

#include <cstddef>
#include <cstdint>

namespace tarvex {

struct Card;
class GENinstance;
template <class T> struct ParseTables;

struct SourceCardKind {
    std::int32_t type;              // device type of the source
    std::size_t defaultModelSlot;   // the parse table's slot of its default model
    const wchar_t* defaultModel;    // name of that model
    bool (*dcGiven)(const GENinstance& instance);
};

template <class T>
InstanceHandle ReadSourceCard(CKTcircuit<T>* ckt, ParseTables<T>& tables, Card* card, const SourceCardKind& kind);

} // namespace tarvex

// The M element card: drain, gate, source, an optional bulk, up to three extra
// nodes of the SOI and high-voltage models, the model (binned models chosen by
// the card's L and W) and the instance parameters. A card whose model is
// missing asks the front end and may go on with the default MOS1 model "M". A
// model of a MOSFET type whose device the engine does not have yet stops the run.
#pragma once

#include "engine/circuit/device_handles.h"
#include "engine/netlist/solver_globals_fwd.h"

#include <cstddef>

namespace tarvex {

class Card;
template <class T> struct ParseTables;

// The parse-tables slot that keeps the default MOSFET model of the parse.
inline constexpr std::size_t kMosfetDefaultModelSlot = 11;

// The new instance's handle, or kNoInstance when the model is not a MOSFET model.
template <class T> InstanceHandle ParseMosfetCard(CKTcircuit<T>* ckt, ParseTables<T>& tables, Card* card);

} // namespace tarvex

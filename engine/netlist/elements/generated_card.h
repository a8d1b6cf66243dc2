// Element and model cards that a device writes during the circuit set-up (a
// thermal network, the parts of a composite device) and hands to the ordinary
// readers, so that what they make is set up and solved with the circuit.
#pragma once

#include "engine/circuit/device_handles.h"
#include "engine/circuit/solver_state_fwd.h"
#include "engine/netlist/elements/element_dispatch_readers.h"
#include "engine/netlist/solver_globals_fwd.h"

#include <string>

namespace tarvex {

// A card of that text (line -1, protected origin), owned by the solver state
// with the deck's other cards.
Card* MakeGeneratedCard(CircuitCommonState& g, const std::wstring& text);

// Reads the text with the reader; a message the reader left on the card stops the run.
template <class T>
void ReadGeneratedCard(CKTcircuit<T>* circuit, const std::wstring& text,
                       typename ElementCardReaders<T>::Reader reader);

// The same with a reader that answers the new instance's handle.
template <class T>
InstanceHandle ReadGeneratedCard(CKTcircuit<T>* circuit, const std::wstring& text,
                                 InstanceHandle (*reader)(CKTcircuit<T>*, ParseTables<T>&, Card*));

// Records the text as a .model card of the circuit's parse.
template <class T> void ReadGeneratedModelCard(CKTcircuit<T>* circuit, const std::wstring& text);

} // namespace tarvex

// The level 1 entry of the operating-point listing: it opens the "MOSFET
// Transistors" section for the whole MOSFET family (the EKV entry closes it)
// and adds the level 1 columns.
#include "engine/circuit/circuit.h"
#include "engine/devices/fet/mos1/mos1_device.h"
#include "engine/devices/fet/mos_shared/mos_shared.h"

namespace tarvex {

template <class T> void MOS1printOp(CKTcircuit<T>* circuit) {
    if (!MOSlistingOpen(circuit)) return;
    MOSprintColumns<MOS1instance<T>>(circuit);
}

TARVEX_INSTANTIATE_SLOT(CircuitSlot, MOS1printOp)

} // namespace tarvex

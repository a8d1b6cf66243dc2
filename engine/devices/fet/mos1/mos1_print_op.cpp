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

#define TARVEX_MOS1_PRINT_OP(T) template void MOS1printOp<T>(CKTcircuit<T>*);
TARVEX_MOS1_PRINT_OP(solver_traits::Binary64T)
TARVEX_MOS1_PRINT_OP(solver_traits::Binary80T)
#undef TARVEX_MOS1_PRINT_OP

} // namespace tarvex

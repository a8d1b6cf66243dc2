// The model under which the C cards with a charge expression put their
// instances: "!NLC", made on the first such card of a parse.
#include "engine/devices/passive/nlc/nlc_device.h"
#include "engine/netlist/elements/card_model.h"

namespace tarvex {

template <class T> ModelHandle NLCdefaultModel(CKTcircuit<T>* ckt, ParseTables<T>& tables) {
    return DefaultCardModel(ckt, tables, kNLCDefaultModelSlot, kNLCDeviceType, L"!NLC");
}

#define TARVEX_NLC_CARD_INSTANTIATE(T)                                                                       \
    template ModelHandle NLCdefaultModel<T>(CKTcircuit<T>*, ParseTables<T>&);

TARVEX_NLC_CARD_INSTANTIATE(solver_traits::Binary64T)
TARVEX_NLC_CARD_INSTANTIATE(solver_traits::Binary80T)

} // namespace tarvex

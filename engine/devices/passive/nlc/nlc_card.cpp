// The model under which the C cards with a charge expression put their
// instances: "!NLC", made on the first such card of a parse.
#include "engine/circuit/circuit.h"
#include "engine/devices/passive/nlc/nlc_device.h"
#include "engine/netlist/nodes/node_name_table.h"
#include "engine/netlist/solver_globals.h"
#include "engine/netlist/subckt/hier_names.h"

#include <string>

namespace tarvex {

template <class T> ModelHandle NLCdefaultModel(CKTcircuit<T>* ckt, ParseTables<T>& tables) {
    std::uint64_t& slot = tables.defaultModels[kNLCDefaultModelSlot];
    if (slot == ~std::uint64_t{0}) {
        std::wstring name = LookupHierName(OwnerOf(ckt), L"", L"!NLC");
        slot = CKTmodCrt(ckt, kNLCDeviceType, name, kNoModel);
    }
    return static_cast<ModelHandle>(slot);
}

#define TARVEX_NLC_CARD_INSTANTIATE(T)                                                                       \
    template ModelHandle NLCdefaultModel<T>(CKTcircuit<T>*, ParseTables<T>&);

TARVEX_NLC_CARD_INSTANTIATE(solver_traits::Binary64T)
TARVEX_NLC_CARD_INSTANTIATE(solver_traits::Binary80T)

} // namespace tarvex

// Reading an H card: name, output nodes n+ n-, the controlling element's name,
// an optional transresistance, then name=value parameters. All H cards share
// one default model "H" per parse.
#include "engine/devices/passive/ccvs/ccvs_device.h"
#include "engine/devices/passive/cccs/current_controlled_card.h"
#include "engine/netlist/elements/element_dispatch_readers.h"

namespace tarvex {

template <class T> void ParseCcvsCard(CKTcircuit<T>* ckt, ParseTables<T>& tables, Card* card) {
    static constexpr CurrentControlledCardKind kKind{kCcvsType, kCcvsDefaultModelSlot, L"H"};
    ReadCurrentControlledCard(ckt, tables, card, kKind);
}

TARVEX_INSTANTIATE_SLOT(CardReaderSlot, ParseCcvsCard)

} // namespace tarvex

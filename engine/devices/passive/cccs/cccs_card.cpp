// Reading an F card: name, output nodes n+ n-, the controlling element's name,
// an optional gain, then name=value parameters. All F cards share one default
// model "F" per parse.
#include "engine/devices/passive/cccs/cccs_device.h"
#include "engine/devices/passive/cccs/current_controlled_card.h"
#include "engine/netlist/elements/element_dispatch_readers.h"

namespace tarvex {

template <class T> void ParseCccsCard(CKTcircuit<T>* ckt, ParseTables<T>& tables, Card* card) {
    static constexpr CurrentControlledCardKind kKind{kCccsType, kCccsDefaultModelSlot, L"F"};
    ReadCurrentControlledCard(ckt, tables, card, kKind);
}

TARVEX_INSTANTIATE_SLOT(CardReaderSlot, ParseCccsCard)

} // namespace tarvex

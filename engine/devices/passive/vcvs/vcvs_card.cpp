// Reading an E card: the four nodes, an optional leading gain and name=value
// parameters; every E source lives under one default model "E" per parse.
#include "engine/devices/passive/vcvs/controlled_source_card.h"
#include "engine/devices/passive/vcvs/vcvs_device.h"
#include "engine/netlist/elements/element_dispatch_readers.h"

namespace tarvex {

template <class T> InstanceHandle ReadVcvsCard(CKTcircuit<T>* ckt, ParseTables<T>& tables, Card* card) {
    static constexpr ControlledCardKind kKind{kVcvsType, kVcvsDefaultModelSlot, L"E"};
    return ReadControlledSourceCard(ckt, tables, card, kKind);
}

template <class T> void ParseVcvsCard(CKTcircuit<T>* ckt, ParseTables<T>& tables, Card* card) {
    ReadVcvsCard(ckt, tables, card);
}

TARVEX_INSTANTIATE_SLOT(InstanceCardReaderSlot, ReadVcvsCard)
TARVEX_INSTANTIATE_SLOT(CardReaderSlot, ParseVcvsCard)

} // namespace tarvex

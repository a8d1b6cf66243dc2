// Reading a G card: the four nodes, an optional leading gain and name=value
// parameters; every G source lives under one default model "G" per parse.
#include "engine/devices/passive/vccs/vccs_device.h"
#include "engine/devices/passive/vcvs/controlled_source_card.h"
#include "engine/netlist/elements/element_dispatch_readers.h"

namespace tarvex {

template <class T> InstanceHandle ReadVccsCard(CKTcircuit<T>* ckt, ParseTables<T>& tables, Card* card) {
    static constexpr ControlledCardKind kKind{kVccsType, kVccsDefaultModelSlot, L"G"};
    return ReadControlledSourceCard(ckt, tables, card, kKind);
}

template <class T> void ParseVccsCard(CKTcircuit<T>* ckt, ParseTables<T>& tables, Card* card) {
    ReadVccsCard(ckt, tables, card);
}

TARVEX_INSTANTIATE_SLOT(InstanceCardReaderSlot, ReadVccsCard)
TARVEX_INSTANTIATE_SLOT(CardReaderSlot, ParseVccsCard)

} // namespace tarvex

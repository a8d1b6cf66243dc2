// Reading a V card: name, positive and negative node, then an optional bare
// value (the DC value unless a "dc" parameter gives one) and name=value
// parameters. Every source lives under one default model "V" per parse.
#include "engine/circuit/circuit.h"
#include "engine/devices/passive/source_card.h"
#include "engine/devices/passive/vsrc/vsrc_device.h"
#include "engine/netlist/cards/card.h"
#include "engine/netlist/elements/element_dispatch_readers.h"

namespace tarvex {

namespace {
template <class T> bool VoltageSourceDcGiven(const GENinstance& instance) {
    return VSRCdcGiven(static_cast<const VSRCinstance<T>&>(instance));
}
} // namespace

template <class T> InstanceHandle ReadVoltageSourceCard(CKTcircuit<T>* ckt, ParseTables<T>& tables, Card* card) {
    static constexpr SourceCardKind kKind{kVoltageSourceType, kVoltageSourceDefaultModelSlot, L"V",
                                          &VoltageSourceDcGiven<T>};
    return ReadSourceCard(ckt, tables, card, kKind);
}

template <class T> void ParseVoltageSourceCard(CKTcircuit<T>* ckt, ParseTables<T>& tables, Card* card) {
    ReadVoltageSourceCard(ckt, tables, card);
}

TARVEX_INSTANTIATE_SLOT(InstanceCardReaderSlot, ReadVoltageSourceCard)
TARVEX_INSTANTIATE_SLOT(CardReaderSlot, ParseVoltageSourceCard)

} // namespace tarvex

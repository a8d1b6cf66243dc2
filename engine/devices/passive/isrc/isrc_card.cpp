// Reading an I card: name, positive and negative node, then an optional bare
// value (the dc value unless a "dc" parameter gives one) and name=value
// parameters. Every current source lives under one default model "I" per parse.
#include "engine/circuit/circuit.h"
#include "engine/devices/passive/isrc/isrc_device.h"
#include "engine/devices/passive/source_card.h"
#include "engine/netlist/cards/card.h"
#include "engine/netlist/elements/element_dispatch_readers.h"

namespace tarvex {

namespace {
template <class T> bool CurrentSourceDcGiven(const GENinstance& instance) {
    return ISRCdcGiven(static_cast<const ISRCinstance<T>&>(instance));
}
} // namespace

template <class T> InstanceHandle ReadCurrentSourceCard(CKTcircuit<T>* ckt, ParseTables<T>& tables, Card* card) {
    static constexpr SourceCardKind kKind{kCurrentSourceType, kCurrentSourceDefaultModelSlot, L"I",
                                          &CurrentSourceDcGiven<T>};
    return ReadSourceCard(ckt, tables, card, kKind);
}

template <class T> void ParseCurrentSourceCard(CKTcircuit<T>* ckt, ParseTables<T>& tables, Card* card) {
    ReadCurrentSourceCard(ckt, tables, card);
}

TARVEX_INSTANTIATE_SLOT(InstanceCardReaderSlot, ReadCurrentSourceCard)
TARVEX_INSTANTIATE_SLOT(CardReaderSlot, ParseCurrentSourceCard)

} // namespace tarvex

// The Z card: Z<name> <drain> <gate> <source> <model> [<area>] [<name>=<value> ...].
// It makes a MESFET instance, or an IGBT instance when the named model is an
// IGBT model; a name without a definition takes the deck's default MESFET model
// "Z" (made once, then shared through the parse tables).
#include "engine/devices/fet/mes/mes_device.h"
#include "engine/devices/scaffold/element_card.h"
#include "engine/netlist/elements/element_dispatch_readers.h"

namespace tarvex {

namespace {

// The model types a Z card may name, in the look-up's form (ended by -1).
constexpr std::int32_t kZCardTypes[] = {kMesType, kIgbtType, -1};
constexpr const wchar_t* kZCardTerminals[] = {L"Missing Drain node for {:s}", L"Missing Gate node for {:s}",
                                              L"Missing Source node for {:s}"};
constexpr ModelCardForm kZCard{
    kZCardTerminals, {kZCardTypes, {kMesType, kMesDefaultModelSlot, L"Z"}, CardModelLookup::OwnTypesOnly}};

} // namespace

template <class T> InstanceHandle ReadZCard(CKTcircuit<T>* ckt, ParseTables<T>& tables, Card* card) {
    return ReadModelCard(ckt, tables, card, kZCard);
}

template <class T> void ParseZCard(CKTcircuit<T>* ckt, ParseTables<T>& tables, Card* card) {
    ReadZCard(ckt, tables, card);
}

TARVEX_INSTANTIATE_SLOT(InstanceCardReaderSlot, ReadZCard)
TARVEX_INSTANTIATE_SLOT(CardReaderSlot, ParseZCard)

} // namespace tarvex

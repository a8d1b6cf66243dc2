// The J card: J<name> <drain> <gate> <source> <model> [<area>] [<name>=<value> ...].
// A model name without a definition takes the deck's default model "J" (made
// once, then shared through the parse tables); a model of another device type
// makes no instance.
#include "engine/devices/fet/jfet/jfet_device.h"
#include "engine/devices/scaffold/element_card.h"
#include "engine/netlist/elements/element_dispatch_readers.h"

namespace tarvex {

namespace {

constexpr std::int32_t kJfetCardTypes[] = {kJfetType, -1};
constexpr const wchar_t* kJfetTerminals[] = {L"Missing Drain node for {:s}", L"Missing Gate node for {:s}",
                                             L"Missing Source node for {:s}"};
constexpr ModelCardForm kJfetCard{kJfetTerminals, {kJfetCardTypes, {kJfetType, kJfetDefaultModelSlot, L"J"}}};

} // namespace

template <class T> InstanceHandle ReadJFETCard(CKTcircuit<T>* ckt, ParseTables<T>& tables, Card* card) {
    return ReadModelCard(ckt, tables, card, kJfetCard);
}

template <class T> void ParseJFETCard(CKTcircuit<T>* ckt, ParseTables<T>& tables, Card* card) {
    ReadJFETCard(ckt, tables, card);
}

TARVEX_INSTANTIATE_SLOT(InstanceCardReaderSlot, ReadJFETCard)
TARVEX_INSTANTIATE_SLOT(CardReaderSlot, ParseJFETCard)

} // namespace tarvex

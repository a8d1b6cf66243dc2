// The D card: D<name> <anode> <cathode> <model> [<area>] [<name>=<value> ...].
// It makes a junction-diode or a Fowler-Nordheim instance, whichever type the
// named model has; a name without a definition takes the deck's default model
// "D" (made once, then shared through the parse tables).
#include "engine/devices/bipolar/dio/dio_device.h"
#include "engine/devices/scaffold/element_card.h"
#include "engine/netlist/elements/element_dispatch_readers.h"

namespace tarvex {

namespace {

constexpr std::int32_t kDiodeCardTypes[] = {kDioType, kFndType, -1};
constexpr const wchar_t* kDiodeTerminals[] = {L"Missing Anode node for {:s}",
                                              L"Missing Cathode node for {:s}"};
constexpr ModelCardForm kDiodeCard{
    kDiodeTerminals,
    {kDiodeCardTypes, {kDioType, kDiodeDefaultModelSlot, L"D"}, CardModelLookup::OwnTypesFirst, L"Diode"}};

} // namespace

template <class T> InstanceHandle ReadDiodeCard(CKTcircuit<T>* ckt, ParseTables<T>& tables, Card* card) {
    return ReadModelCard(ckt, tables, card, kDiodeCard);
}

template <class T> void ParseDiodeCard(CKTcircuit<T>* ckt, ParseTables<T>& tables, Card* card) {
    ReadDiodeCard(ckt, tables, card);
}

#define TARVEX_DIO_CARD(T)                                                                                   \
    template InstanceHandle ReadDiodeCard(CKTcircuit<T>*, ParseTables<T>&, Card*);                           \
    template void ParseDiodeCard(CKTcircuit<T>*, ParseTables<T>&, Card*);
TARVEX_DIO_CARD(solver_traits::Binary64T)
TARVEX_DIO_CARD(solver_traits::Binary80T)
#undef TARVEX_DIO_CARD

} // namespace tarvex

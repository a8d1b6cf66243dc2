// Reading a T card: name, the nodes N1 N2 (port 1) and N3 N4 (port 2), then name=value
// parameters. All T cards of a parse share one default model "T".
#include "engine/devices/lines/tra/tra_device.h"
#include "engine/devices/lines/line_card.h"
#include "engine/netlist/elements/card_model.h"
#include "engine/netlist/elements/element_dispatch_readers.h"

namespace tarvex {

namespace {

// The default-model slot of the parse tables that these cards share.
constexpr std::size_t kTraDefaultModelSlot = 18;

template <class T> ModelHandle DefaultTraModel(CKTcircuit<T>* ckt, ParseTables<T>& tables) {
    return DefaultCardModel(ckt, tables, kTraDefaultModelSlot, kTraType, L"T");
}

} // namespace

template <class T> void ParseTransmissionLineCard(CKTcircuit<T>* ckt, ParseTables<T>& tables, Card* card) {
    static constexpr LineCardKind<T> kKind{kTraType, 4, nullptr, false, &DefaultTraModel<T>};
    ReadLineCard(ckt, tables, card, kKind);
}

template void ParseTransmissionLineCard(CKTcircuit<solver_traits::Binary64T>*,
                                        ParseTables<solver_traits::Binary64T>&, Card*);
template void ParseTransmissionLineCard(CKTcircuit<solver_traits::Binary80T>*,
                                        ParseTables<solver_traits::Binary80T>&, Card*);

} // namespace tarvex

// Reading a T card: name, the nodes N1 N2 (port 1) and N3 N4 (port 2), then name=value
// parameters. All T cards of a parse share one default model "T".
#include "engine/devices/lines/tra/tra_device.h"
#include "engine/devices/scaffold/element_card.h"
#include "engine/netlist/elements/element_dispatch_readers.h"

namespace tarvex {

namespace {

// The kind's default model; its slot of the parse tables is shared by these cards.
constexpr DefaultModelForm kTraModel{kTraType, 18, L"T"};

} // namespace

template <class T> void ParseTransmissionLineCard(CKTcircuit<T>* ckt, ParseTables<T>& tables, Card* card) {
    static constexpr LineCardKind<T> kKind{kTraType, 4, nullptr, false, &DefaultModelOf<T, kTraModel>};
    ReadLineCard(ckt, tables, card, kKind);
}

template void ParseTransmissionLineCard(CKTcircuit<solver_traits::Binary64T>*,
                                        ParseTables<solver_traits::Binary64T>&, Card*);
template void ParseTransmissionLineCard(CKTcircuit<solver_traits::Binary80T>*,
                                        ParseTables<solver_traits::Binary80T>&, Card*);

} // namespace tarvex

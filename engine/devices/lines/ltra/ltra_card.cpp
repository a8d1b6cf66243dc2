// Reading an O card: name, the nodes N1 N2 (port 1) and N3 N4 (port 2), a model name, then
// name=value parameters. A card whose model is not found uses the default model "O".
#include "engine/devices/lines/ltra/ltra_device.h"
#include "engine/devices/scaffold/element_card.h"
#include "engine/netlist/elements/element_dispatch_readers.h"

namespace tarvex {

namespace {

// The kind's default model; its slot of the parse tables is shared by these cards.
constexpr DefaultModelForm kLtraModel{kLtraType, 20, L"O"};

} // namespace

template <class T> void ParseLossyLineCard(CKTcircuit<T>* ckt, ParseTables<T>& tables, Card* card) {
    static constexpr LineCardKind<T> kKind{kLtraType, 4, nullptr, true, &DefaultModelOf<T, kLtraModel>};
    ReadLineCard(ckt, tables, card, kKind);
}

template void ParseLossyLineCard(CKTcircuit<solver_traits::Binary64T>*,
                                 ParseTables<solver_traits::Binary64T>&, Card*);
template void ParseLossyLineCard(CKTcircuit<solver_traits::Binary80T>*,
                                 ParseTables<solver_traits::Binary80T>&, Card*);

} // namespace tarvex

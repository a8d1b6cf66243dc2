// Reading a U card: name, the line's ends N1 N2, the return node N3, a model name, then
// name=value parameters. Cards without a model of their own share the default model "U".
#include "engine/devices/lines/urc/urc_device.h"
#include "engine/devices/scaffold/element_card.h"
#include "engine/netlist/elements/element_dispatch_readers.h"

namespace tarvex {

namespace {

// The kind's default model; its slot of the parse tables is shared by these cards.
constexpr DefaultModelForm kUrcModel{kUrcType, 19, L"U"};

} // namespace

template <class T> void ParseUrcCard(CKTcircuit<T>* ckt, ParseTables<T>& tables, Card* card) {
    static constexpr LineCardKind<T> kKind{kUrcType, 3, L"Missing node(s) for uniform RC-line {:s}", true,
                                           &DefaultModelOf<T, kUrcModel>};
    ReadLineCard(ckt, tables, card, kKind);
}

template void ParseUrcCard(CKTcircuit<solver_traits::Binary64T>*, ParseTables<solver_traits::Binary64T>&,
                           Card*);
template void ParseUrcCard(CKTcircuit<solver_traits::Binary80T>*, ParseTables<solver_traits::Binary80T>&,
                           Card*);

} // namespace tarvex

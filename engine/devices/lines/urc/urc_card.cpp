// Reading a U card: name, the line's ends N1 N2, the return node N3, a model name, then
// name=value parameters. Cards without a model of their own share the default model "U".
#include "engine/devices/lines/urc/urc_device.h"
#include "engine/devices/lines/line_card.h"
#include "engine/netlist/elements/card_model.h"
#include "engine/netlist/elements/element_dispatch_readers.h"

namespace tarvex {

namespace {

// The default-model slot of the parse tables that these cards share.
constexpr std::size_t kUrcDefaultModelSlot = 19;

template <class T> ModelHandle DefaultUrcModel(CKTcircuit<T>* ckt, ParseTables<T>& tables) {
    return DefaultCardModel(ckt, tables, kUrcDefaultModelSlot, kUrcType, L"U");
}

} // namespace

template <class T> void ParseUrcCard(CKTcircuit<T>* ckt, ParseTables<T>& tables, Card* card) {
    static constexpr LineCardKind<T> kKind{kUrcType, 3, L"Missing node(s) for uniform RC-line {:s}", true,
                                           &DefaultUrcModel<T>};
    ReadLineCard(ckt, tables, card, kKind);
}

template void ParseUrcCard(CKTcircuit<solver_traits::Binary64T>*, ParseTables<solver_traits::Binary64T>&,
                           Card*);
template void ParseUrcCard(CKTcircuit<solver_traits::Binary80T>*, ParseTables<solver_traits::Binary80T>&,
                           Card*);

} // namespace tarvex

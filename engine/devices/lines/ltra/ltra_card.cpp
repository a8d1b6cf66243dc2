// Reading an O card: name, the nodes N1 N2 (port 1) and N3 N4 (port 2), a model name, then
// name=value parameters. A card whose model is not found uses the default model "O".
#include "engine/devices/lines/ltra/ltra_device.h"
#include "engine/devices/lines/line_card.h"
#include "engine/netlist/elements/card_model.h"
#include "engine/netlist/elements/element_dispatch_readers.h"

namespace tarvex {

namespace {

// The default-model slot of the parse tables that these cards share.
constexpr std::size_t kLtraDefaultModelSlot = 20;

template <class T> ModelHandle DefaultLtraModel(CKTcircuit<T>* ckt, ParseTables<T>& tables) {
    return DefaultCardModel(ckt, tables, kLtraDefaultModelSlot, kLtraType, L"O");
}

} // namespace

template <class T> void ParseLossyLineCard(CKTcircuit<T>* ckt, ParseTables<T>& tables, Card* card) {
    static constexpr LineCardKind<T> kKind{kLtraType, 4, nullptr, true, &DefaultLtraModel<T>};
    ReadLineCard(ckt, tables, card, kKind);
}

template void ParseLossyLineCard(CKTcircuit<solver_traits::Binary64T>*,
                                 ParseTables<solver_traits::Binary64T>&, Card*);
template void ParseLossyLineCard(CKTcircuit<solver_traits::Binary80T>*,
                                 ParseTables<solver_traits::Binary80T>&, Card*);

} // namespace tarvex

// Reading an L card: name, two nodes, an optional leading inductance, then
// name=value parameters (a flux= expression last). All L cards of a parse are
// instances of one default model "L".
#include "engine/devices/passive/ind/ind_device.h"
#include "engine/devices/scaffold/element_card.h"
#include "engine/netlist/cards/card.h"
#include "engine/netlist/elements/element_dispatch_readers.h"
#include "engine/netlist/subckt/hier_names.h"

namespace tarvex {

template <class T> void ParseInductorCard(CKTcircuit<T>* ckt, ParseTables<T>& tables, Card* card) {
    const wchar_t* cur = card->text;
    const ElementHead<T, 2> head = ReadElementHead<T, 2>(ckt, tables, card, &cur);
    const ModelHandle model = DefaultCardModel(ckt, tables, kInductorDefaultModelSlot, kInductorType, L"L");
    GENinstance* instance = CKTcrtElt(ckt, model, head.name.data(), head.name.size()).first;
    BindElementHead(ckt, instance, head);
    ReadTrailingParams(ckt, tables, card, cur, kInductorType, instance, head.name, L"inductance");
}

TARVEX_INSTANTIATE_SLOT(CardReaderSlot, ParseInductorCard)

} // namespace tarvex

// The card reader that F and H share.
#include "engine/devices/passive/cccs/current_controlled_card.h"

#include "engine/core/text_cursor.h"
#include "engine/devices/scaffold/element_card.h"
#include "engine/netlist/cards/card.h"
#include "engine/netlist/nodes/node_name_table.h"
#include "engine/netlist/subckt/hier_names.h"

#include <string>
#include <utility>

namespace tarvex {

template <class T>
InstanceHandle ReadCurrentControlledCard(CKTcircuit<T>* ckt, ParseTables<T>& tables, Card* card,
                                         const CurrentControlledCardKind& kind) {
    const wchar_t* cur = card->text;
    const ElementHead<T, 2> head = ReadElementHead<T, 2>(ckt, tables, card, &cur);
    const ModelHandle model = DefaultCardModel(ckt, tables, kind.defaultModelSlot, kind.type, kind.defaultModel);
    auto [instance, handle] = CKTcrtElt(ckt, model, head.name.data(), head.name.size());
    BindElementHead(ckt, instance, head);

    // The controlling element always stands in the fourth place; its name is an
    // element name of the deck like the card's own.
    std::wstring control;
    NextCardToken(&control, &cur, true, nullptr);
    SetCardParam(ckt, card, L"control", ParamVariant<T>(std::move(control)), kind.type, instance);

    ReadTrailingParams(ckt, tables, card, cur, kind.type, instance, head.name, L"gain");
    return handle;
}

#define TARVEX_CURRENT_CONTROLLED_CARD(T)                                                                    \
    template InstanceHandle ReadCurrentControlledCard(CKTcircuit<T>*, ParseTables<T>&, Card*,                \
                                                      const CurrentControlledCardKind&);

TARVEX_CURRENT_CONTROLLED_CARD(solver_traits::Binary64T)
TARVEX_CURRENT_CONTROLLED_CARD(solver_traits::Binary80T)

} // namespace tarvex

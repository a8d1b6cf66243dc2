// The A card: A<name> <n1> ... <n8> <function> [name=value ...]. Every card
// naming the same function shares the one model of that name; a name outside
// the function table is read here and refused by set-up.
#include "engine/core/solver_traits.h"
#include "engine/core/tarvex_error.h"
#include "engine/devices/registry/device_type_list.h"
#include "engine/devices/scaffold/element_card.h"
#include "engine/devices/special/tv/tv_device.h"
#include "engine/netlist/cards/card.h"
#include "engine/netlist/elements/element_dispatch_readers.h"
#include "engine/netlist/subckt/hier_names.h"

namespace tarvex {

template <class T> void ParseSpecialFunctionCard(CKTcircuit<T>* ckt, ParseTables<T>& tables, Card* card) {
    const wchar_t* cur = card->text;
    const ElementHead<T, 8> head = ReadElementHead<T, 8>(ckt, tables, card, &cur);
    const std::wstring function = ReadModelName(tables, &cur, head.name);
    const DefaultModelForm form{kTVType, kDefaultModelByName, function.c_str()};
    const ModelHandle model = CardDefaultModel(ckt, tables, form);
    GENinstance* instance = CKTcrtElt(ckt, model, head.name.data(), head.name.size()).first;
    BindElementHead(ckt, instance, head);
    ReadElementParams(ckt, tables, card, cur, kTVType, instance, head.name);
    if (!card->message.empty())
        RaiseTarvexErrorStrStr(L"{:s} in line:\n\"{:s}\"", card->message, MessageText(card));
}

TARVEX_INSTANTIATE_SLOT(CardReaderSlot, ParseSpecialFunctionCard)

} // namespace tarvex

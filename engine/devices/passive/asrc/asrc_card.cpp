// Reading a B card: name, two nodes, then name=value parameters only. Every
// B card of a parse shares one default model "B". A card with trouble in its
// parameters stops the run here, with the card text in the message.
#include "engine/circuit/circuit.h"
#include "engine/core/tarvex_error.h"
#include "engine/devices/passive/asrc/asrc_device.h"
#include "engine/netlist/elements/card_model.h"
#include "engine/devices/passive/two_terminal_card.h"
#include "engine/devices/registry/param_by_name.h"
#include "engine/netlist/cards/card.h"
#include "engine/netlist/elements/element_dispatch_readers.h"
#include "engine/netlist/elements/instance_params.h"
#include "engine/netlist/nodes/node_name_table.h"
#include "engine/netlist/solver_globals.h"
#include "engine/netlist/subckt/hier_names.h"

#include <string>

namespace tarvex {

namespace {

// Index of the B model's handle among the parse state's default models.
constexpr std::size_t kAsrcDefaultModelSlot = 10;

template <class T> ModelHandle DefaultBehavioralModel(CKTcircuit<T>* ckt, ParseTables<T>& tables) {
    return DefaultCardModel(ckt, tables, kAsrcDefaultModelSlot, kBehavioralSourceType, L"B");
}

} // namespace

template <class T> InstanceHandle ReadBSourceCard(CKTcircuit<T>* ckt, ParseTables<T>& tables, Card* card) {
    const wchar_t* cur = card->text;
    const TwoTerminalHead<T> head = ReadTwoTerminalHead(ckt, tables, card, &cur);
    const std::wstring& name = head.name;

    const ModelHandle model = DefaultBehavioralModel(ckt, tables);
    auto [instance, handle] = CKTcrtElt(ckt, model, name.data(), name.size());
    BindTwoTerminals(ckt, instance, head);

    wchar_t* params = card->text + (cur - card->text);
    RealOf<T> leading = 0;
    bool unlabeled = false;
    const std::wstring message = ParseInstanceParams(&params, ckt, kBehavioralSourceType, instance, &leading,
                                                     &unlabeled, tables, name);
    if (!message.empty()) card->message = INPerrCat(card->message, message);

    // Every value of a B card is named: a bare number cannot be given a meaning.
    if (unlabeled) RaiseTarvexErrorStr(L"Unlabeled value in:\n\"{:s}\"", MessageText(card));
    if (!card->message.empty())
        RaiseTarvexErrorStrStr(L"{:s} in line:\n\"{:s}\"", card->message, MessageText(card));
    return handle;
}

template <class T> void ParseBSourceCard(CKTcircuit<T>* ckt, ParseTables<T>& tables, Card* card) {
    ReadBSourceCard(ckt, tables, card);
}

#define TARVEX_ASRC_CARD_INSTANTIATE(T)                                                                      \
    template InstanceHandle ReadBSourceCard<T>(CKTcircuit<T>*, ParseTables<T>&, Card*);                      \
    template void ParseBSourceCard<T>(CKTcircuit<T>*, ParseTables<T>&, Card*);

TARVEX_ASRC_CARD_INSTANTIATE(solver_traits::Binary64T)
TARVEX_ASRC_CARD_INSTANTIATE(solver_traits::Binary80T)

} // namespace tarvex

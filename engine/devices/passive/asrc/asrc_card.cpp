// Reading a B card: name, two nodes, then name=value parameters only. Every
// B card of a parse shares one default model "B". A card with trouble in its
// parameters stops the run here, with the card text in the message.
#include "engine/circuit/circuit.h"
#include "engine/core/tarvex_error.h"
#include "engine/devices/passive/asrc/asrc_device.h"
#include "engine/devices/scaffold/element_card.h"
#include "engine/netlist/cards/card.h"
#include "engine/netlist/elements/element_dispatch_readers.h"
#include "engine/netlist/subckt/hier_names.h"

#include <string>

namespace tarvex {

namespace {

// Index of the B model's handle among the parse state's default models.
constexpr std::size_t kAsrcDefaultModelSlot = 10;

} // namespace

template <class T> InstanceHandle ReadBSourceCard(CKTcircuit<T>* ckt, ParseTables<T>& tables, Card* card) {
    const wchar_t* cur = card->text;
    const ElementHead<T, 2> head = ReadElementHead<T, 2>(ckt, tables, card, &cur);
    const ModelHandle model =
        DefaultCardModel(ckt, tables, kAsrcDefaultModelSlot, kBehavioralSourceType, L"B");
    auto [instance, handle] = CKTcrtElt(ckt, model, head.name.data(), head.name.size());
    BindElementHead(ckt, instance, head);
    const LeadingValue<T> unlabeled =
        ReadElementParams(ckt, tables, card, cur, kBehavioralSourceType, instance, head.name);

    // Every value of a B card is named: a bare number cannot be given a meaning.
    if (unlabeled.given) RaiseTarvexErrorStr(L"Unlabeled value in:\n\"{:s}\"", MessageText(card));
    if (!card->message.empty())
        RaiseTarvexErrorStrStr(L"{:s} in line:\n\"{:s}\"", card->message, MessageText(card));
    return handle;
}

template <class T> void ParseBSourceCard(CKTcircuit<T>* ckt, ParseTables<T>& tables, Card* card) {
    ReadBSourceCard(ckt, tables, card);
}

TARVEX_INSTANTIATE_SLOT(InstanceCardReaderSlot, ReadBSourceCard)
TARVEX_INSTANTIATE_SLOT(CardReaderSlot, ParseBSourceCard)

} // namespace tarvex

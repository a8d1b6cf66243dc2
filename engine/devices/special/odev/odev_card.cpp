// The ODEV card: the element name (first letter U+00D6), five node names, each
// of which may carry a pin annotation, then gm1=, gm2= and ibias=. Every ODEV
// card of a deck shares one default model named "ODEV".
#include "engine/circuit/circuit.h"
#include "engine/circuit/solver_state.h"
#include "engine/core/tarvex_error.h"
#include "engine/core/text_cursor.h"
#include "engine/devices/scaffold/element_card.h"
#include "engine/devices/special/odev/odev_device.h"
#include "engine/netlist/cards/card.h"
#include "engine/netlist/cards/card_value_helpers.h"
#include "engine/netlist/elements/element_dispatch_readers.h"
#include "engine/netlist/nodes/node_name_table.h"
#include "engine/netlist/solver_globals.h"
#include "engine/netlist/subckt/hier_names.h"

#include <array>
#include <string>

namespace tarvex {

namespace {

// The parse tables' default-model slot of the ODEV element.
constexpr std::size_t kOdevDefaultModelSlot = 14;

} // namespace

template <class T> void ParseOdevCard(CKTcircuit<T>* ckt, ParseTables<T>& tables, Card* card) {
    SolverGlobals<T>& g = OwnerOf(ckt);
    const bool hidden = card->origin != 0;
    const wchar_t* cur = card->text;
    const std::wstring name = ReadElementName(ckt, tables, card, &cur);

    std::array<std::wstring, 5> tokens;
    std::array<std::wstring, 5> notes;
    std::array<CKTnode<T>*, 5> nodes{};
    for (std::size_t k = 0; k < 5; ++k) {
        NextCardToken(&tokens[k], &cur, true, nullptr);
        notes[k] = SplitAnnotatedName(tokens[k]);
        if (tokens[k].empty()) continue; // reported below, with the element's name
        nodes[k] = FindOrCreateNode(ckt, tokens[k].data(), tokens[k].size(), tables, hidden, nullptr).first;
    }
    CheckNodesPresent(tokens[4], name);

    const ModelHandle model = DefaultCardModel(ckt, tables, kOdevDefaultModelSlot, kOdevType, L"ODEV");
    GENinstance* instance = CKTcrtElt(ckt, model, name.data(), name.size()).first;
    for (std::size_t k = 0; k < 5; ++k)
        SetRecordStringParm(g, instance, static_cast<std::int32_t>(k) + 1, nodes[k], notes[k].data(),
                            notes[k].size());

    ReadElementParams(ckt, tables, card, cur, kOdevType, instance, name);
    if (!card->message.empty())
        RaiseTarvexErrorInLine(L"{:s} in line:\n\"{:s}\"", card->message,
                               MessageText(card->origin, card->text).c_str());
}

TARVEX_INSTANTIATE_SLOT(CardReaderSlot, ParseOdevCard)

} // namespace tarvex

// Reading the element card of a line (T, O, U) into its instance.
#include "engine/devices/lines/line_card.h"

#include "engine/circuit/circuit.h"
#include "engine/circuit/solver_state.h"
#include "engine/core/text_cursor.h"
#include "engine/devices/registry/param_by_name.h"
#include "engine/netlist/cards/card.h"
#include "engine/netlist/cards/card_value_helpers.h"
#include "engine/netlist/elements/card_model.h"
#include "engine/netlist/elements/instance_params.h"
#include "engine/netlist/nodes/node_name_table.h"
#include "engine/netlist/solver_globals.h"
#include "engine/netlist/subckt/hier_names.h"

#include <array>
#include <string>

namespace tarvex {

// Turns one card into an instance by consuming its text from left to right with a single cursor:
// name, terminals, model name if the kind has one, then parameters. The order matters, since each
// step starts where the previous one left the cursor. The instance is created only after the nodes
// and the model are settled, and the terminals are bound to it before its parameters are parsed.
template <class T>
void ReadLineCard(CKTcircuit<T>* ckt, ParseTables<T>& tables, Card* card, const LineCardKind<T>& kind) {
    SolverGlobals<T>& g = OwnerOf(ckt);
    const bool hidden = card->origin != 0;
    const wchar_t* cur = card->text;
    std::wstring name;
    NextCardToken(&name, &cur, true, nullptr);
    RememberInstanceName(name, tables.elementNames);
    if (hidden) AddToSaveList(g, name.data(), name.size());

    std::array<CardTerminal<T>, 4> terminals;
    const std::size_t count = kind.terminalCount;
    for (std::size_t k = 0; k < count; ++k)
        NextCardToken(&terminals[k].token, &cur, true, nullptr);
    // Tokens are taken in order, so a card that runs out leaves the last terminal empty; testing
    // that one covers the earlier ones.
    if (kind.missingNodes)
        RequireCardToken(terminals[count - 1].token, kind.missingNodes, name);
    else
        CheckNodesPresent(terminals[count - 1].token, name);
    for (std::size_t k = 0; k < count; ++k)
        LookUpCardTerminal(ckt, tables, hidden, terminals[k]);
    const ModelHandle model = kind.namesModel
                                  ? CardModelByName(ckt, tables, card, &cur, kind.type, kind.defaultModel)
                                  : kind.defaultModel(ckt, tables);
    if (model == kNoModel) return;

    GENinstance* instance = CKTcrtElt(ckt, model, name.data(), name.size()).first;
    BindCardTerminals(ckt, instance, terminals.data(), count);
    // The cursor is read-only while the parameter parser takes a writable pointer, so the same
    // position is rebuilt from the card's own text: 12 characters in gives text + 12.
    wchar_t* params = card->text + (cur - card->text);
    RealOf<T> leading = 0;
    bool given = false;
    const std::wstring message =
        ParseInstanceParams(&params, ckt, kind.type, instance, &leading, &given, tables, name);
    // Joined to what the card already carries, so an earlier message is kept.
    if (!message.empty()) card->message = INPerrCat(card->message, message);
}

template void ReadLineCard(CKTcircuit<solver_traits::Binary64T>*, ParseTables<solver_traits::Binary64T>&,
                           Card*, const LineCardKind<solver_traits::Binary64T>&);
template void ReadLineCard(CKTcircuit<solver_traits::Binary80T>*, ParseTables<solver_traits::Binary80T>&,
                           Card*, const LineCardKind<solver_traits::Binary80T>&);

} // namespace tarvex

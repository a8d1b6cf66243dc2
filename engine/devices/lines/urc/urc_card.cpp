// Reading a U card: name, the line's ends N1 N2, the return node N3, a model name, then
// name=value parameters. Cards without a model of their own share the default model "U".
#include "engine/circuit/circuit.h"
#include "engine/circuit/solver_state.h"
#include "engine/core/text_cursor.h"
#include "engine/devices/lines/urc/urc_device.h"
#include "engine/devices/registry/param_by_name.h"
#include "engine/netlist/cards/card.h"
#include "engine/netlist/elements/card_model.h"
#include "engine/netlist/elements/element_dispatch_readers.h"
#include "engine/netlist/elements/instance_params.h"
#include "engine/netlist/nodes/node_name_table.h"
#include "engine/netlist/solver_globals.h"
#include "engine/netlist/subckt/hier_names.h"

#include <array>
#include <string>

namespace tarvex {

namespace {

template <class T> ModelHandle DefaultUrcModel(CKTcircuit<T>* ckt, ParseTables<T>& tables) {
    return DefaultCardModel(ckt, tables, kUrcDefaultModelSlot, kUrcType, L"U");
}

} // namespace

template <class T> void ParseUrcCard(CKTcircuit<T>* ckt, ParseTables<T>& tables, Card* card) {
    SolverGlobals<T>& g = OwnerOf(ckt);
    const bool hidden = card->origin != 0;
    const wchar_t* cur = card->text;
    std::wstring name;
    NextCardToken(&name, &cur, true, nullptr);
    RememberInstanceName(name, tables.elementNames);
    if (hidden) AddToSaveList(g, name.data(), name.size());

    std::array<CardTerminal<T>, 3> terminals;
    for (CardTerminal<T>& t : terminals)
        ReadCardTerminal(ckt, tables, &cur, hidden, L"Missing node(s) for uniform RC-line {:s}", name, t);
    const ModelHandle model = CardModelByName(ckt, tables, card, &cur, kUrcType, &DefaultUrcModel<T>);
    if (model == kNoModel) return;

    GENinstance* instance = CKTcrtElt(ckt, model, name.data(), name.size()).first;
    BindCardTerminals(ckt, instance, terminals.data(), terminals.size());
    wchar_t* params = card->text + (cur - card->text);
    RealOf<T> leading = 0;
    bool given = false;
    const std::wstring message =
        ParseInstanceParams(&params, ckt, kUrcType, instance, &leading, &given, tables, name);
    if (!message.empty()) card->message = INPerrCat(card->message, message);
}

template void ParseUrcCard(CKTcircuit<solver_traits::Binary64T>*, ParseTables<solver_traits::Binary64T>&,
                           Card*);
template void ParseUrcCard(CKTcircuit<solver_traits::Binary80T>*, ParseTables<solver_traits::Binary80T>&,
                           Card*);

} // namespace tarvex

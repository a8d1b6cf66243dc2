// Reading a T card: name, the nodes N1 N2 (port 1) and N3 N4 (port 2), then name=value
// parameters. All T cards of a parse share one default model "T".
#include "engine/circuit/circuit.h"
#include "engine/circuit/solver_state.h"
#include "engine/core/text_cursor.h"
#include "engine/devices/lines/tra/tra_device.h"
#include "engine/devices/registry/param_by_name.h"
#include "engine/netlist/cards/card.h"
#include "engine/netlist/cards/card_value_helpers.h"
#include "engine/netlist/elements/card_model.h"
#include "engine/netlist/elements/element_dispatch_readers.h"
#include "engine/netlist/elements/instance_params.h"
#include "engine/netlist/nodes/node_name_table.h"
#include "engine/netlist/solver_globals.h"
#include "engine/netlist/subckt/hier_names.h"

#include <array>
#include <string>

namespace tarvex {

template <class T> void ParseTransmissionLineCard(CKTcircuit<T>* ckt, ParseTables<T>& tables, Card* card) {
    SolverGlobals<T>& g = OwnerOf(ckt);
    const bool hidden = card->origin != 0;
    const wchar_t* cur = card->text;
    std::wstring name;
    NextCardToken(&name, &cur, true, nullptr);
    RememberInstanceName(name, tables.elementNames);
    if (hidden) AddToSaveList(g, name.data(), name.size());

    std::array<CardTerminal<T>, 4> terminals;
    for (CardTerminal<T>& t : terminals)
        NextCardToken(&t.token, &cur, true, nullptr);
    CheckNodesPresent(terminals[3].token, name);
    for (CardTerminal<T>& t : terminals)
        LookUpCardTerminal(ckt, tables, hidden, t);

    const ModelHandle model = DefaultCardModel(ckt, tables, kTraDefaultModelSlot, kTraType, L"T");
    GENinstance* instance = CKTcrtElt(ckt, model, name.data(), name.size()).first;
    BindCardTerminals(ckt, instance, terminals.data(), terminals.size());

    wchar_t* params = card->text + (cur - card->text);
    RealOf<T> leading = 0;
    bool given = false;
    const std::wstring message =
        ParseInstanceParams(&params, ckt, kTraType, instance, &leading, &given, tables, name);
    if (!message.empty()) card->message = INPerrCat(card->message, message);
}

template void ParseTransmissionLineCard(CKTcircuit<solver_traits::Binary64T>*,
                                        ParseTables<solver_traits::Binary64T>&, Card*);
template void ParseTransmissionLineCard(CKTcircuit<solver_traits::Binary80T>*,
                                        ParseTables<solver_traits::Binary80T>&, Card*);

} // namespace tarvex

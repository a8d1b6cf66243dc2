#include "engine/devices/passive/vcvs/controlled_source_card.h"

#include "engine/circuit/circuit.h"
#include "engine/netlist/elements/card_model.h"
#include "engine/core/text_cursor.h"
#include "engine/devices/registry/param_by_name.h"
#include "engine/netlist/cards/card.h"
#include "engine/netlist/cards/card_value_helpers.h"
#include "engine/netlist/elements/instance_params.h"
#include "engine/netlist/nodes/node_name_table.h"
#include "engine/netlist/solver_globals.h"
#include "engine/netlist/subckt/hier_names.h"

#include <array>
#include <string>

namespace tarvex {

template <class T>
InstanceHandle ReadControlledSourceCard(CKTcircuit<T>* ckt, ParseTables<T>& tables, Card* card,
                                        const ControlledCardKind& kind) {
    SolverGlobals<T>& g = OwnerOf(ckt);
    const bool hidden = card->origin != 0;
    const wchar_t* cur = card->text;
    std::wstring name;
    NextCardToken(&name, &cur, true, nullptr);
    RememberInstanceName(name, tables.elementNames);
    if (hidden) AddToSaveList(g, name.data(), name.size());

    std::array<std::wstring, 4> tokens; // n+, n-, nc+, nc-
    for (std::wstring& token : tokens)
        NextCardToken(&token, &cur, true, nullptr);
    CheckNodesPresent(tokens[3], name);
    std::array<std::wstring, 4> notes;
    std::array<CKTnode<T>*, 4> nodes{};
    for (std::size_t k = 0; k < 4; ++k) {
        notes[k] = SplitAnnotatedName(tokens[k]);
        nodes[k] = FindOrCreateNode(ckt, tokens[k].data(), tokens[k].size(), tables, hidden, nullptr).first;
    }

    const ModelHandle model = DefaultCardModel(ckt, tables, kind.defaultModelSlot, kind.type, kind.defaultModel);
    auto [instance, handle] = CKTcrtElt(ckt, model, name.data(), name.size());
    for (std::size_t k = 0; k < 4; ++k)
        SetRecordStringParm(g, instance, static_cast<int>(k) + 1, nodes[k], notes[k].data(), notes[k].size());

    wchar_t* params = card->text + (cur - card->text);
    RealOf<T> leading = 0;
    bool given = false;
    const std::wstring message =
        ParseInstanceParams(&params, ckt, kind.type, instance, &leading, &given, tables, name);
    if (!message.empty()) card->message = INPerrCat(card->message, message);
    if (given) {
        ParamVariant<T> gain = leading;
        INPpName(ckt, L"gain", 4, &gain, kind.type, instance, card->message);
    }
    return handle;
}

template InstanceHandle ReadControlledSourceCard(CKTcircuit<solver_traits::Binary64T>*,
                                                 ParseTables<solver_traits::Binary64T>&, Card*,
                                                 const ControlledCardKind&);
template InstanceHandle ReadControlledSourceCard(CKTcircuit<solver_traits::Binary80T>*,
                                                 ParseTables<solver_traits::Binary80T>&, Card*,
                                                 const ControlledCardKind&);

} // namespace tarvex

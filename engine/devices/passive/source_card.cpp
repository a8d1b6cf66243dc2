#include "engine/devices/passive/source_card.h"

#include "engine/circuit/circuit.h"
#include "engine/core/text_cursor.h"
#include "engine/devices/registry/param_by_name.h"
#include "engine/netlist/cards/card.h"
#include "engine/netlist/cards/card_value_helpers.h"
#include "engine/netlist/elements/element_dispatch_readers.h"
#include "engine/netlist/elements/instance_params.h"
#include "engine/netlist/nodes/node_name_table.h"
#include "engine/netlist/solver_globals.h"
#include "engine/netlist/subckt/hier_names.h"

#include <array>

namespace tarvex {

template <class T>
InstanceHandle ReadSourceCard(CKTcircuit<T>* ckt, ParseTables<T>& tables, Card* card, const SourceCardKind& kind) {
    SolverGlobals<T>& g = OwnerOf(ckt);
    const bool hidden = card->origin != 0;
    const wchar_t* cur = card->text;
    std::wstring name;
    NextCardToken(&name, &cur, true, nullptr);
    RememberInstanceName(name, tables.elementNames);
    if (hidden) AddToSaveList(g, name.data(), name.size());

    std::array<std::wstring, 2> tokens;
    std::array<std::wstring, 2> notes;
    std::array<CKTnode<T>*, 2> nodes{};
    for (int k = 0; k < 2; ++k) {
        NextCardToken(&tokens[k], &cur, true, nullptr);
        notes[k] = SplitAnnotatedName(tokens[k]);
        if (k == 1) CheckNodesPresent(tokens[1], name);
        nodes[k] = FindOrCreateNode(ckt, tokens[k].data(), tokens[k].size(), tables, hidden, nullptr).first;
    }

    std::uint64_t& slot = tables.defaultModels[kind.defaultModelSlot];
    if (slot == ~std::uint64_t{0}) {
        std::wstring modelName = LookupHierName(g, L"", kind.defaultModel);
        slot = CKTmodCrt(ckt, kind.type, modelName, kNoModel);
    }
    auto [instance, handle] = CKTcrtElt(ckt, static_cast<ModelHandle>(slot), name.data(), name.size());
    for (int k = 0; k < 2; ++k)
        SetRecordStringParm(g, instance, k + 1, nodes[k], notes[k].data(), notes[k].size());

    wchar_t* params = card->text + (cur - card->text);
    RealOf<T> leading = 0;
    bool given = false;
    const std::wstring message = ParseInstanceParams(&params, ckt, kind.type, instance, &leading, &given, tables, name);
    if (!message.empty()) card->message = INPerrCat(card->message, message);
    if (given && !kind.dcGiven(*instance)) {
        ParamVariant<T> dc = leading;
        INPpName(ckt, L"dc", 2, &dc, kind.type, instance, card->message);
    }
    return handle;
}

template InstanceHandle ReadSourceCard(CKTcircuit<solver_traits::Binary64T>*, ParseTables<solver_traits::Binary64T>&,
                                       Card*, const SourceCardKind&);
template InstanceHandle ReadSourceCard(CKTcircuit<solver_traits::Binary80T>*, ParseTables<solver_traits::Binary80T>&,
                                       Card*, const SourceCardKind&);

} // namespace tarvex

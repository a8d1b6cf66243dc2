// Reading an I card: name, positive and negative node, then an optional bare
// value (the dc value unless a "dc" parameter gives one) and name=value
// parameters. Every current source lives under one default model "I" per parse.
#include "engine/circuit/circuit.h"
#include "engine/core/text_cursor.h"
#include "engine/devices/passive/isrc/isrc_device.h"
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

template <class T> InstanceHandle ReadCurrentSourceCard(CKTcircuit<T>* ckt, ParseTables<T>& tables, Card* card) {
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

    std::uint64_t& slot = tables.defaultModels[kCurrentSourceDefaultModelSlot];
    if (slot == ~std::uint64_t{0}) {
        std::wstring modelName = LookupHierName(g, L"", L"I");
        slot = CKTmodCrt(ckt, kCurrentSourceType, modelName, kNoModel);
    }
    auto [instance, handle] = CKTcrtElt(ckt, static_cast<ModelHandle>(slot), name.data(), name.size());
    for (int k = 0; k < 2; ++k)
        SetRecordStringParm(g, instance, k + 1, nodes[k], notes[k].data(), notes[k].size());

    wchar_t* params = card->text + (cur - card->text);
    RealOf<T> leading = 0;
    bool given = false;
    const std::wstring message =
        ParseInstanceParams(&params, ckt, kCurrentSourceType, instance, &leading, &given, tables, name);
    if (!message.empty()) card->message = INPerrCat(card->message, message);
    auto& here = static_cast<ISRCinstance<T>&>(*instance);
    if (given && !ISRCdcGiven(here)) {
        ParamVariant<T> dc = leading;
        INPpName(ckt, L"dc", 2, &dc, kCurrentSourceType, instance, card->message);
    }
    return handle;
}

template <class T> void ParseCurrentSourceCard(CKTcircuit<T>* ckt, ParseTables<T>& tables, Card* card) {
    ReadCurrentSourceCard(ckt, tables, card);
}

#define TARVEX_ISRC_CARD_INSTANTIATE(T)                                                                      \
    template InstanceHandle ReadCurrentSourceCard<T>(CKTcircuit<T>*, ParseTables<T>&, Card*);                \
    template void ParseCurrentSourceCard<T>(CKTcircuit<T>*, ParseTables<T>&, Card*);

TARVEX_ISRC_CARD_INSTANTIATE(solver_traits::Binary64T)
TARVEX_ISRC_CARD_INSTANTIATE(solver_traits::Binary80T)

} // namespace tarvex

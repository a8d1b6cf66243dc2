// Reading an L card: name, two nodes, an optional leading inductance, then
// name=value parameters (a flux= expression last). All L cards of a parse are
// instances of one default model "L".
#include "engine/circuit/circuit.h"
#include "engine/core/text_cursor.h"
#include "engine/devices/passive/ind/ind_device.h"
#include "engine/devices/registry/param_by_name.h"
#include "engine/netlist/cards/card.h"
#include "engine/netlist/cards/card_value_helpers.h"
#include "engine/netlist/elements/element_dispatch_readers.h"
#include "engine/netlist/elements/instance_params.h"
#include "engine/netlist/nodes/node_name_table.h"
#include "engine/netlist/solver_globals.h"
#include "engine/netlist/subckt/hier_names.h"

#include <array>
#include <string>

namespace tarvex {

namespace {

template <class T> ModelHandle DefaultInductorModel(CKTcircuit<T>* ckt, ParseTables<T>& tables) {
    std::uint64_t& slot = tables.defaultModels[kInductorDefaultModelSlot];
    if (slot == ~std::uint64_t{0}) {
        std::wstring name = LookupHierName(OwnerOf(ckt), L"", L"L");
        slot = CKTmodCrt(ckt, kInductorType, name, kNoModel);
    }
    return static_cast<ModelHandle>(slot);
}

} // namespace

template <class T> void ParseInductorCard(CKTcircuit<T>* ckt, ParseTables<T>& tables, Card* card) {
    using R = RealOf<T>;
    SolverGlobals<T>& g = OwnerOf(ckt);
    const bool hidden = card->origin != 0;
    const wchar_t* cur = card->text;
    std::wstring name;
    NextCardToken(&name, &cur, true, nullptr);
    if (hidden) AddToSaveList(g, name.data(), name.size());

    std::array<std::wstring, 2> tokens;
    std::array<std::wstring, 2> notes;
    std::array<CKTnode<T>*, 2> nodes{};
    for (std::wstring& token : tokens)
        NextCardToken(&token, &cur, true, nullptr);
    CheckNodesPresent(tokens[1], name);
    for (std::size_t k = 0; k < 2; ++k) {
        notes[k] = SplitAnnotatedName(tokens[k]);
        nodes[k] = FindOrCreateNode(ckt, tokens[k].data(), tokens[k].size(), tables, hidden, nullptr).first;
    }

    const ModelHandle model = DefaultInductorModel(ckt, tables);
    auto [instance, handle] = CKTcrtElt(ckt, model, name.data(), name.size());
    for (int k = 0; k < 2; ++k)
        SetRecordStringParm(g, instance, k + 1, nodes[static_cast<std::size_t>(k)],
                            notes[static_cast<std::size_t>(k)].data(), notes[static_cast<std::size_t>(k)].size());

    wchar_t* params = card->text + (cur - card->text);
    R leading = 0;
    bool given = false;
    const std::wstring message =
        ParseInstanceParams(&params, ckt, kInductorType, instance, &leading, &given, tables, name);
    if (given) {
        ParamVariant<T> inductance = leading;
        INPpName(ckt, L"inductance", 10, &inductance, kInductorType, instance, card->message);
    }
    if (!message.empty()) card->message = INPerrCat(card->message, message);
    (void)handle;
}

template void ParseInductorCard(CKTcircuit<solver_traits::Binary64T>*, ParseTables<solver_traits::Binary64T>&,
                                Card*);
template void ParseInductorCard(CKTcircuit<solver_traits::Binary80T>*, ParseTables<solver_traits::Binary80T>&,
                                Card*);

} // namespace tarvex

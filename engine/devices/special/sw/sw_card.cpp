// The S card: S<name> <n1> <n2> <nc+> <nc-> <model> [on|off|mtol=<x>|off].
// The model decides the device: a voltage-controlled switch, or the second
// switch model for a model of level 2. A model name without a definition takes
// the deck's default switch model "S"; a model of another device type makes no
// instance.
#include "engine/circuit/circuit.h"
#include "engine/core/text_cursor.h"
#include "engine/devices/registry/param_by_name.h"
#include "engine/devices/special/sw/sw_device.h"
#include "engine/netlist/cards/card.h"
#include "engine/netlist/cards/card_value_helpers.h"
#include "engine/netlist/elements/card_model.h"
#include "engine/netlist/elements/element_dispatch_readers.h"
#include "engine/netlist/elements/instance_params.h"
#include "engine/netlist/models/model_definition.h"
#include "engine/netlist/models/model_lookup.h"
#include "engine/netlist/models/model_types.h"
#include "engine/netlist/nodes/node_name_table.h"
#include "engine/netlist/solver_globals.h"
#include "engine/netlist/subckt/hier_names.h"

#include <array>
#include <string>

namespace tarvex {

template <class T> void ParseVoltageSwitchCard(CKTcircuit<T>* ckt, ParseTables<T>& tables, Card* card) {
    static constexpr std::array<std::int32_t, 3> kTypes{kSwType, kSw2Type, -1};
    SolverGlobals<T>& g = OwnerOf(ckt);
    const bool hidden = card->origin != 0;
    const wchar_t* cur = card->text;
    std::wstring name;
    NextCardToken(&name, &cur, true, nullptr);
    RememberInstanceName(name, tables.elementNames);
    if (hidden) AddToSaveList(g, name.data(), name.size());

    std::array<CardTerminal<T>, 4> t{};
    for (CardTerminal<T>& terminal : t) NextCardToken(&terminal.token, &cur, true, nullptr);
    CheckNodesPresent(t[3].token, name);
    for (CardTerminal<T>& terminal : t) LookUpCardTerminal(ckt, tables, hidden, terminal);
    t[2].note.clear();
    t[3].note.clear();

    std::wstring modelName;
    NextCardToken(&modelName, &cur, true, nullptr);
    RequireCardToken(modelName, L"Missing model value for {:s}", name);
    RememberInstanceName(modelName, tables.elementNames);
    const ModelLookupResult found = LookupCardModel(ckt, tables, modelName, kTypes.data());
    card->message = found.Message();

    ModelHandle model = kNoModel;
    std::int32_t type = kSwType;
    if (found.definition) {
        type = static_cast<std::int32_t>(found.definition->deviceType);
        if (type != kSwType && type != kSw2Type) {
            card->message = INPerrCat(card->message, L"incorrect model type");
            return;
        }
        model = static_cast<ModelHandle>(found.definition->modelHandle);
    } else {
        std::wstring defaultName = LookupHierName(g, L"", L"S");
        model = CKTmodCrt(ckt, kSwType, defaultName, kNoModel);
    }

    auto [instance, handle] = CKTcrtElt(ckt, model, name.data(), name.size());
    BindCardTerminals(ckt, instance, t.data(), t.size());

    wchar_t* params = card->text + (cur - card->text);
    RealOf<T> leading = 0;
    bool given = false;
    const std::wstring message = ParseInstanceParams(&params, ckt, type, instance, &leading, &given, tables, name);
    if (!message.empty()) card->message = INPerrCat(card->message, message);
    (void)handle;
}

template void ParseVoltageSwitchCard(CKTcircuit<solver_traits::Binary64T>*,
                                     ParseTables<solver_traits::Binary64T>&, Card*);
template void ParseVoltageSwitchCard(CKTcircuit<solver_traits::Binary80T>*,
                                     ParseTables<solver_traits::Binary80T>&, Card*);

} // namespace tarvex

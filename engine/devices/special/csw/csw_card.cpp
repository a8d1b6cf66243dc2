// The W card: W<name> <n1> <n2> <controlling element> [<model>] [on|off].
// Without a model of the current-controlled switch's type the deck's default
// model "W" is taken; a model of another device type makes no instance.
#include "engine/circuit/circuit.h"
#include "engine/core/text_cursor.h"
#include "engine/devices/registry/param_by_name.h"
#include "engine/devices/special/csw/csw_device.h"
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
#include <utility>

namespace tarvex {

template <class T> void ParseCurrentSwitchCard(CKTcircuit<T>* ckt, ParseTables<T>& tables, Card* card) {
    static constexpr std::array<std::int32_t, 2> kTypes{kCswType, -1};
    SolverGlobals<T>& g = OwnerOf(ckt);
    const bool hidden = card->origin != 0;
    const wchar_t* cur = card->text;
    std::wstring name;
    NextCardToken(&name, &cur, true, nullptr);
    RememberInstanceName(name, tables.elementNames);
    if (hidden) AddToSaveList(g, name.data(), name.size());

    std::array<CardTerminal<T>, 2> t{};
    for (CardTerminal<T>& terminal : t) NextCardToken(&terminal.token, &cur, true, nullptr);
    CheckNodesPresent(t[1].token, name);
    for (CardTerminal<T>& terminal : t) LookUpCardTerminal(ckt, tables, hidden, terminal);

    std::wstring control;
    NextCardToken(&control, &cur, true, nullptr);
    RememberInstanceName(control, tables.elementNames);

    std::wstring modelName;
    NextCardToken(&modelName, &cur, true, nullptr);
    ModelHandle model = kNoModel;
    if (!modelName.empty()) {
        RememberInstanceName(modelName, tables.elementNames);
        const ModelLookupResult found = LookupCardModel(ckt, tables, modelName, kTypes.data());
        card->message = found.Message();
        if (found.definition) {
            if (found.definition->deviceType != static_cast<std::uint32_t>(kCswType)) {
                card->message = INPerrCat(card->message, L"incorrect model type");
                return;
            }
            model = static_cast<ModelHandle>(found.definition->modelHandle);
        }
    }
    if (model == kNoModel) {
        std::wstring defaultName = LookupHierName(g, L"", L"W");
        model = CKTmodCrt(ckt, kCswType, defaultName, kNoModel);
    }

    auto [instance, handle] = CKTcrtElt(ckt, model, name.data(), name.size());
    ParamVariant<T> controlValue = std::move(control);
    INPpName(ckt, L"control", 7, &controlValue, kCswType, instance, card->message);
    BindCardTerminals(ckt, instance, t.data(), t.size());

    wchar_t* params = card->text + (cur - card->text);
    RealOf<T> leading = 0;
    bool given = false;
    const std::wstring message =
        ParseInstanceParams(&params, ckt, kCswType, instance, &leading, &given, tables, name);
    if (!message.empty()) card->message = INPerrCat(card->message, message);
    (void)handle;
}

template void ParseCurrentSwitchCard(CKTcircuit<solver_traits::Binary64T>*,
                                     ParseTables<solver_traits::Binary64T>&, Card*);
template void ParseCurrentSwitchCard(CKTcircuit<solver_traits::Binary80T>*,
                                     ParseTables<solver_traits::Binary80T>&, Card*);

} // namespace tarvex

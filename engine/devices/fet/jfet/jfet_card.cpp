// The J card: J<name> <drain> <gate> <source> <model> [<area>] [<name>=<value> ...].
// A model name without a definition takes the deck's default model "J" (made
// once, then shared through the parse tables); a model of another device type
// makes no instance.
#include "engine/circuit/circuit.h"
#include "engine/core/text_cursor.h"
#include "engine/devices/fet/jfet/jfet_device.h"
#include "engine/devices/registry/param_by_name.h"
#include "engine/netlist/cards/card.h"
#include "engine/netlist/cards/card_value_helpers.h"
#include "engine/netlist/elements/card_model.h"
#include "engine/netlist/elements/element_dispatch_readers.h"
#include "engine/netlist/models/model_definition.h"
#include "engine/netlist/models/model_lookup.h"
#include "engine/netlist/nodes/node_name_table.h"
#include "engine/netlist/solver_globals.h"
#include "engine/netlist/subckt/hier_names.h"

#include <array>
#include <string>

namespace tarvex {

namespace {

constexpr std::array<std::int32_t, 2> kJfetLookupTypes{kJfetType, -1};

} // namespace

template <class T> InstanceHandle ReadJFETCard(CKTcircuit<T>* ckt, ParseTables<T>& tables, Card* card) {
    SolverGlobals<T>& g = OwnerOf(ckt);
    const bool hidden = card->origin != 0;
    const wchar_t* cur = card->text;
    std::wstring name;
    NextCardToken(&name, &cur, true, nullptr);
    RememberInstanceName(name, tables.elementNames);
    if (hidden) AddToSaveList(g, name.data(), name.size());

    std::array<CardTerminal<T>, 3> t{}; // drain, gate, source
    static constexpr const wchar_t* kMissing[] = {
        L"Missing Drain node for {:s}", L"Missing Gate node for {:s}", L"Missing Source node for {:s}"};
    for (std::size_t k = 0; k < 3; ++k)
        ReadCardTerminal(ckt, tables, &cur, hidden, kMissing[k], name, t[k]);

    std::wstring modelName;
    NextCardToken(&modelName, &cur, true, nullptr);
    RememberInstanceName(modelName, tables.elementNames);
    RequireCardToken(modelName, L"Missing model value for {:s}", name);

    const ModelLookupResult found = LookupCardModel(ckt, tables, modelName, kJfetLookupTypes.data());
    card->message = found.Message();

    ModelHandle model = kNoModel;
    if (!found.definition) {
        model = DefaultCardModel(ckt, tables, kJfetDefaultModelSlot, kJfetType, L"J");
    } else {
        if (found.definition->deviceType != static_cast<std::uint32_t>(kJfetType)) {
            card->message = INPerrCat(card->message, L"incorrect model type");
            return kNoInstance;
        }
        model = static_cast<ModelHandle>(found.definition->modelHandle);
    }

    auto [instance, handle] = CKTcrtElt(ckt, model, name.data(), name.size());
    BindCardTerminals(ckt, instance, t.data(), t.size());

    ReadParamsWithArea(ckt, tables, card, cur, kJfetType, instance, name);
    return handle;
}

template <class T> void ParseJFETCard(CKTcircuit<T>* ckt, ParseTables<T>& tables, Card* card) {
    ReadJFETCard(ckt, tables, card);
}

#define TARVEX_JFET_CARD(T)                                                                                  \
    template InstanceHandle ReadJFETCard(CKTcircuit<T>*, ParseTables<T>&, Card*);                            \
    template void ParseJFETCard(CKTcircuit<T>*, ParseTables<T>&, Card*);
TARVEX_JFET_CARD(solver_traits::Binary64T)
TARVEX_JFET_CARD(solver_traits::Binary80T)
#undef TARVEX_JFET_CARD

} // namespace tarvex

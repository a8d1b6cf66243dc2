// The Z card: Z<name> <drain> <gate> <source> <model> [<area>] [<name>=<value> ...].
// It makes a MESFET instance, or an IGBT instance when the named model is an
// IGBT model; a name without a definition takes the deck's default MESFET model
// "Z" (made once, then shared through the parse tables).
#include "engine/circuit/circuit.h"
#include "engine/core/raise_format.h"
#include "engine/core/tarvex_error.h"
#include "engine/core/text_cursor.h"
#include "engine/devices/fet/mes/mes_device.h"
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

// The model types a Z card may name, in the look-up's form (ended by -1).
constexpr std::array<std::int32_t, 3> kZCardLookupTypes{kMesType, kIgbtType, -1};

} // namespace

template <class T> InstanceHandle ReadZCard(CKTcircuit<T>* ckt, ParseTables<T>& tables, Card* card) {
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
    for (std::size_t k = 0; k < t.size(); ++k) {
        ReadCardTerminal(ckt, tables, &cur, hidden, kMissing[k], name, t[k]);
    }

    std::wstring modelName;
    NextCardToken(&modelName, &cur, true, nullptr);
    RequireCardToken(modelName, L"Missing model value for {:s}", name);
    RememberInstanceName(modelName, tables.elementNames);

    const ModelLookupResult found =
        LookupInstanceModel(ckt, modelName, tables, kZCardLookupTypes.data(), 0.0, 0.0);
    card->message = found.Message();

    std::int32_t type = kMesType;
    ModelHandle model = kNoModel;
    if (!found.definition) {
        model = DefaultCardModel(ckt, tables, kMesDefaultModelSlot, kMesType, L"Z");
    } else {
        type = static_cast<std::int32_t>(found.definition->deviceType);
        model = static_cast<ModelHandle>(found.definition->modelHandle);
    }

    auto [instance, handle] = CKTcrtElt(ckt, model, name.data(), name.size());
    BindCardTerminals(ckt, instance, t.data(), t.size());

    ReadParamsWithArea(ckt, tables, card, cur, type, instance, name);
    return handle;
}

template <class T> void ParseZCard(CKTcircuit<T>* ckt, ParseTables<T>& tables, Card* card) {
    ReadZCard(ckt, tables, card);
}

#define TARVEX_MES_CARD(T)                                                                                   \
    template InstanceHandle ReadZCard(CKTcircuit<T>*, ParseTables<T>&, Card*);                               \
    template void ParseZCard(CKTcircuit<T>*, ParseTables<T>&, Card*);
TARVEX_MES_CARD(solver_traits::Binary64T)
TARVEX_MES_CARD(solver_traits::Binary80T)
#undef TARVEX_MES_CARD

} // namespace tarvex

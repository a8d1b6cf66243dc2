// The D card: D<name> <anode> <cathode> <model> [<area>] [<name>=<value> ...].
// It makes a junction-diode or a Fowler-Nordheim instance, whichever type the
// named model has; a name without a definition takes the deck's default model
// "D" (made once, then shared through the parse tables).
#include "engine/circuit/circuit.h"
#include "engine/core/raise_format.h"
#include "engine/core/text_cursor.h"
#include "engine/devices/bipolar/dio/dio_device.h"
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

constexpr std::array<std::uint32_t, 3> kDiodeCardTypes{kDioType, kFndType, 0xFFFFFFFFu};
// The same list in the look-up's form (ended by -1).
constexpr std::array<std::int32_t, 3> kDiodeLookupTypes{kDioType, kFndType, -1};

template <class T> ModelHandle DefaultDiodeModel(CKTcircuit<T>* ckt, ParseTables<T>& tables) {
    return DefaultCardModel(ckt, tables, kDiodeDefaultModelSlot, kDioType, L"D");
}

} // namespace

template <class T> InstanceHandle ReadDiodeCard(CKTcircuit<T>* ckt, ParseTables<T>& tables, Card* card) {
    SolverGlobals<T>& g = OwnerOf(ckt);
    const bool hidden = card->origin != 0;
    const wchar_t* cur = card->text;
    std::wstring name;
    NextCardToken(&name, &cur, true, nullptr);
    RememberInstanceName(name, tables.elementNames);
    if (hidden) AddToSaveList(g, name.data(), name.size());

    std::array<CardTerminal<T>, 2> t{}; // anode, cathode
    ReadCardTerminal(ckt, tables, &cur, hidden, L"Missing Anode node for {:s}", name, t[0]);
    ReadCardTerminal(ckt, tables, &cur, hidden, L"Missing Cathode node for {:s}", name, t[1]);

    std::wstring modelName;
    NextCardToken(&modelName, &cur, true, nullptr);
    RequireCardToken(modelName, L"Missing model value for {:s}", name);
    RememberInstanceName(modelName, tables.elementNames);

    const ModelLookupResult found = LookupCardModel(ckt, tables, modelName, kDiodeLookupTypes.data());
    card->message = found.Message();

    std::int32_t type = kDioType;
    ModelHandle model = kNoModel;
    if (!found.definition) {
        model = DefaultDiodeModel(ckt, tables);
    } else {
        const std::uint32_t foundType = found.definition->deviceType;
        if (!IsAllowedModelType(foundType, kDiodeCardTypes.data())) {
            card->message =
                INPerrCat(card->message,
                          FormatWide(L"Incorrect model type: {:s}({:d}) for a Diode", modelName, foundType));
            return kNoInstance;
        }
        type = static_cast<std::int32_t>(foundType);
        model = static_cast<ModelHandle>(found.definition->modelHandle);
    }

    auto [instance, handle] = CKTcrtElt(ckt, model, name.data(), name.size());
    BindCardTerminals(ckt, instance, t.data(), t.size());

    ReadParamsWithArea(ckt, tables, card, cur, type, instance, name);
    return handle;
}

template <class T> void ParseDiodeCard(CKTcircuit<T>* ckt, ParseTables<T>& tables, Card* card) {
    ReadDiodeCard(ckt, tables, card);
}

#define TARVEX_DIO_CARD(T)                                                                                   \
    template InstanceHandle ReadDiodeCard(CKTcircuit<T>*, ParseTables<T>&, Card*);                           \
    template void ParseDiodeCard(CKTcircuit<T>*, ParseTables<T>&, Card*);
TARVEX_DIO_CARD(solver_traits::Binary64T)
TARVEX_DIO_CARD(solver_traits::Binary80T)
#undef TARVEX_DIO_CARD

} // namespace tarvex

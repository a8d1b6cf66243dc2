// The Q card: Q<name> <collector> <base> <emitter> [<substrate>] <model> [<area>]
// [<name>=<value> ...]. One reader serves every bipolar type: the instance is
// made in the device type of the named model (Gummel-Poon, VBIC or Mextram). A
// fourth word that names a model is the model, unless written in brackets; a
// name without a definition takes the deck's default model "Q" (made once, then
// shared through the parse tables). Without a substrate node on the card the
// substrate is ground.
#include "engine/circuit/circuit.h"
#include "engine/core/raise_format.h"
#include "engine/core/tarvex_error.h"
#include "engine/core/text_cursor.h"
#include "engine/devices/bipolar/bjt/bjt_device.h"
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

constexpr std::array<std::uint32_t, 4> kBipolarCardTypes{kBjtType, kVbicType, kMex504Type, 0xFFFFFFFFu};
// The same list in the look-up's form (ended by -1).
constexpr std::array<std::int32_t, 4> kBipolarLookupTypes{kBjtType, kVbicType, kMex504Type, -1};

template <class T> ModelHandle DefaultBipolarModel(CKTcircuit<T>* ckt, ParseTables<T>& tables) {
    return DefaultCardModel(ckt, tables, kBipolarDefaultModelSlot, kBjtType, L"Q");
}

} // namespace

template <class T>
InstanceHandle ParseBJTCard(CKTcircuit<T>* ckt, ParseTables<T>& tables, Card* card, CKTnode<T>* ground) {
    SolverGlobals<T>& g = OwnerOf(ckt);
    const bool hidden = card->origin != 0;
    const wchar_t* cur = card->text;
    std::wstring name;
    NextCardToken(&name, &cur, true, nullptr);
    RememberInstanceName(name, tables.elementNames);
    if (hidden) AddToSaveList(g, name.data(), name.size());

    std::array<CardTerminal<T>, 4> t{}; // collector, base, emitter, substrate
    static constexpr const wchar_t* kMissing[] = {
        L"Missing Collector node for {:s}", L"Missing Base node for {:s}", L"Missing Emitter node for {:s}"};
    for (std::size_t k = 0; k < 3; ++k) {
        NextCardToken(&t[k].token, &cur, true, nullptr);
        RequireCardToken(t[k].token, kMissing[k], name);
        LookUpCardTerminal(ckt, tables, hidden, t[k]);
    }

    std::wstring modelName;
    std::uint8_t bracketed = 0;
    NextCardToken(&modelName, &cur, true, &bracketed);
    // Nothing after the emitter: there is neither a substrate node nor a model.
    if (modelName.empty()) RequireCardToken(modelName, L"Missing model value for {:s}", name);
    if (!bracketed && ModelNameExists(g, modelName.data(), modelName.size())) {
        t[3].node = ground;
    } else {
        t[3].token = modelName;
        LookUpCardTerminal(ckt, tables, hidden, t[3]);
        NextCardToken(&modelName, &cur, true, nullptr);
    }
    RememberInstanceName(modelName, tables.elementNames);
    RequireCardToken(modelName, L"Missing model value for {:s}", name);

    const ModelLookupResult found = LookupCardModel(ckt, tables, modelName, kBipolarLookupTypes.data());
    card->message = found.Message();

    std::int32_t type = kBjtType;
    ModelHandle model = kNoModel;
    if (!found.definition) {
        model = DefaultBipolarModel(ckt, tables);
    } else {
        const std::uint32_t foundType = found.definition->deviceType;
        if (!IsAllowedModelType(foundType, kBipolarCardTypes.data())) {
            card->message = INPerrCat(card->message,
                                      FormatWide(L"Incorrect model type: {:s}({:d}) for a Bipolar Transistor",
                                                 modelName, foundType));
            return kNoInstance;
        }
        type = static_cast<std::int32_t>(foundType);
        // Its device is not built yet: stop rather than make an instance no operation serves.
        if (type == kMex504Type)
            RaiseTarvexErrorStrStr(L"The {:s} bipolar transistor is not available yet: {:s} cannot be read.",
                                   L"Mextram", name);
        model = static_cast<ModelHandle>(found.definition->modelHandle);
    }

    auto [instance, handle] = CKTcrtElt(ckt, model, name.data(), name.size());
    BindCardTerminals(ckt, instance, t.data(), t.size());

    ReadParamsWithArea(ckt, tables, card, cur, type, instance, name);
    return handle;
}

template <class T>
void ParseBjtCard(CKTcircuit<T>* ckt, ParseTables<T>& tables, Card* card, CKTnode<T>* ground) {
    ParseBJTCard(ckt, tables, card, ground);
}

#define TARVEX_BJT_CARD(T)                                                                                   \
    template InstanceHandle ParseBJTCard(CKTcircuit<T>*, ParseTables<T>&, Card*, CKTnode<T>*);               \
    template void ParseBjtCard(CKTcircuit<T>*, ParseTables<T>&, Card*, CKTnode<T>*);
TARVEX_BJT_CARD(solver_traits::Binary64T)
TARVEX_BJT_CARD(solver_traits::Binary80T)
#undef TARVEX_BJT_CARD

} // namespace tarvex

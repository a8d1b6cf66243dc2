// The Q card: Q<name> <collector> <base> <emitter> [<substrate>] <model> [<area>]
// [<name>=<value> ...]. One reader serves every bipolar type: the instance is
// made in the device type of the named model (Gummel-Poon, VBIC or Mextram). A
// fourth word that names a model is the model, unless written in brackets; a
// name without a definition takes the deck's default model "Q" (made once, then
// shared through the parse tables). Without a substrate node on the card the
// substrate is ground.
#include "engine/circuit/circuit.h"
#include "engine/core/tarvex_error.h"
#include "engine/core/text_cursor.h"
#include "engine/devices/bipolar/bjt/bjt_device.h"
#include "engine/devices/bipolar/dio/dio_device.h"
#include "engine/devices/registry/param_by_name.h"
#include "engine/devices/scaffold/element_card.h"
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

constexpr std::int32_t kBipolarCardTypes[] = {kBjtType, kVbicType, kMex504Type, -1};
constexpr const wchar_t* kBipolarTerminals[] = {
    L"Missing Collector node for {:s}", L"Missing Base node for {:s}", L"Missing Emitter node for {:s}"};
constexpr CardModelForm kBipolarModels{kBipolarCardTypes, {kBjtType, kBipolarDefaultModelSlot, L"Q"},
                                       CardModelLookup::OwnTypesFirst, L"Bipolar Transistor"};

} // namespace

template <class T>
InstanceHandle ParseBJTCard(CKTcircuit<T>* ckt, ParseTables<T>& tables, Card* card, CKTnode<T>* ground) {
    SolverGlobals<T>& g = OwnerOf(ckt);
    const bool hidden = card->origin != 0;
    const wchar_t* cur = card->text;
    const std::wstring name = ReadElementName(ckt, tables, card, &cur);

    std::array<CardTerminal<T>, 4> t{}; // collector, base, emitter, substrate
    ReadRequiredTerminals<T>(ckt, tables, card, &cur, std::span(t.data(), 3), kBipolarTerminals, name);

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
    RequireCardToken(modelName, L"Missing model value for {:s}", name);

    const CardModelChoice choice = ChooseCardModel(ckt, tables, card, modelName, kBipolarModels);
    if (choice.refused) return kNoInstance;

    auto [instance, handle] = CKTcrtElt(ckt, choice.model, name.data(), name.size());
    BindCardTerminals(ckt, instance, t.data(), t.size());

    ReadParamsWithArea(ckt, tables, card, cur, choice.type, instance, name);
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

/*
 * Turns the words of an element card into the model, nodes and parameters of a device instance. A
 * cursor into the card text carries the reading forward: terminal words become nodes that are
 * later bound to the instance, a model word becomes a handle, and the remaining text sets
 * parameters. The parse tables hold what outlives one card, such as default models already
 * created. Model and parameter problems are added to the card's message, so several can collect
 * there. Terminals must be looked up before they are bound.
 */
#include "engine/netlist/elements/card_model.h"

#include "engine/circuit/circuit.h"
#include "engine/core/text_cursor.h"
#include "engine/devices/registry/param_by_name.h"
#include "engine/netlist/cards/card.h"
#include "engine/netlist/cards/card_value_helpers.h"
#include "engine/netlist/elements/instance_params.h"
#include "engine/netlist/models/model_definition.h"
#include "engine/netlist/models/model_lookup.h"
#include "engine/netlist/nodes/node_name_table.h"
#include "engine/netlist/solver_globals.h"
#include "engine/netlist/subckt/hier_names.h"

#include <string>

namespace tarvex {

// A slot holding all ones has no model yet. The first call creates one and stores its handle;
// later calls return that handle and ignore `deviceType` and `name`, so a slot must serve one
// device type only.
template <class T>
ModelHandle DefaultCardModel(CKTcircuit<T>* ckt, ParseTables<T>& tables, std::size_t slot,
                             std::int32_t deviceType, const wchar_t* name) {
    std::uint64_t& remembered = tables.defaultModels[slot];
    if (remembered == ~std::uint64_t{0}) {
        std::wstring modelName = LookupHierName(OwnerOf(ckt), L"", name);
        remembered = CKTmodCrt(ckt, deviceType, modelName, kNoModel);
    }
    return static_cast<ModelHandle>(remembered);
}

// The two failures end differently. A model of the wrong type gives kNoModel, which the caller
// must test for; a name that is not found gives the default model, created only if this path is
// reached. Both add to the card's message.
template <class T>
ModelHandle CardModelByName(CKTcircuit<T>* ckt, ParseTables<T>& tables, Card* card, const wchar_t** cur,
                            std::int32_t deviceType,
                            ModelHandle (*defaultModel)(CKTcircuit<T>*, ParseTables<T>&)) {
    std::wstring modelName;
    NextCardToken(&modelName, cur, true, nullptr);
    // Any type: a model of another device is reported on the card, not as missing.
    ModelLookupResult found = LookupInstanceModel(ckt, modelName, tables, nullptr, 0.0, 0.0);
    if (found.definition && found.definition->deviceType != static_cast<std::uint32_t>(deviceType)) {
        card->message = INPerrCat(card->message, L"incorrect model type");
        return kNoModel;
    }
    if (found.definition) return static_cast<ModelHandle>(found.definition->modelHandle);
    card->message = INPerrCat(card->message, found.Message());
    return defaultModel(ckt, tables);
}

// Tries the wanted types first, then any type, so the caller can tell a wrong type from a missing
// model and must check the definition's type itself. Only when both fail does the last call repeat
// the typed lookup, and its result is returned.
template <class T>
ModelLookupResult LookupCardModel(CKTcircuit<T>* ckt, ParseTables<T>& tables, std::wstring_view modelName,
                                  const std::int32_t* types) {
    ModelLookupResult found = LookupInstanceModelQuiet(ckt, modelName, tables, types, 0.0, 0.0);
    if (found.definition) return found;
    ModelLookupResult other = LookupInstanceModelQuiet(ckt, modelName, tables, nullptr, 0.0, 0.0);
    if (other.definition) return other;
    return LookupInstanceModel(ckt, modelName, tables, types, 0.0, 0.0);
}

template <class T>
void LookUpCardTerminal(CKTcircuit<T>* ckt, ParseTables<T>& tables, bool hidden, CardTerminal<T>& t) {
    // The note is taken first because the token is overwritten with the node's canonical name
    // below.
    t.note = SplitAnnotatedName(t.token);
    auto [node, canonical] = FindOrCreateNode(ckt, t.token.data(), t.token.size(), tables, hidden, nullptr);
    t.node = node;
    t.token.assign(canonical);
}

template <class T>
void ReadCardTerminal(CKTcircuit<T>* ckt, ParseTables<T>& tables, const wchar_t** cur, bool hidden,
                      const wchar_t* missing, const std::wstring& name, CardTerminal<T>& t) {
    NextCardToken(&t.token, cur, true, nullptr);
    // Checked before the lookup, which creates a node for a name it does not find.
    RequireCardToken(t.token, missing, name);
    LookUpCardTerminal(ckt, tables, hidden, t);
}

template <class T>
void BindCardTerminals(CKTcircuit<T>* ckt, GENinstance* instance, const CardTerminal<T>* terminals,
                       std::size_t count) {
    // Terminal parameters are numbered from 1: with three terminals, entries 0, 1 and 2 set
    // parameters 1, 2 and 3. The array must therefore follow the device's terminal order.
    for (std::size_t k = 0; k < count; ++k)
        SetRecordStringParm(OwnerOf(ckt), instance, static_cast<std::int32_t>(k + 1), terminals[k].node,
                            terminals[k].note.data(), terminals[k].note.size());
}

template <class T>
void ReadParamsWithArea(CKTcircuit<T>* ckt, ParseTables<T>& tables, Card* card, const wchar_t* cur,
                        std::int32_t deviceType, GENinstance* instance, const std::wstring& name) {
    // Rebuilds the cursor as a writable pointer from its offset, so `cur` must point into this
    // card's own text, not into a copy.
    wchar_t* params = card->text + (cur - card->text);
    RealOf<T> leading = 0;
    bool given = false;
    const std::wstring message =
        ParseInstanceParams(&params, ckt, deviceType, instance, &leading, &given, tables, name);
    if (!message.empty()) card->message = INPerrCat(card->message, message);
    // A bare number ahead of the named parameters is the area: a leading 2 acts like "area=2". It
    // is applied after the parameter text has been parsed.
    if (given) {
        ParamVariant<T> area = leading;
        INPpName(ckt, L"area", 4, &area, deviceType, instance, card->message);
    }
}

// Lists the templates defined above once for both number types. A new one used from other source
// files has to be added here, or linking fails.
#define TARVEX_CARD_MODEL(T)                                                                                 \
    template ModelHandle DefaultCardModel(CKTcircuit<T>*, ParseTables<T>&, std::size_t, std::int32_t,        \
                                          const wchar_t*);                                                   \
    template ModelHandle CardModelByName(CKTcircuit<T>*, ParseTables<T>&, Card*, const wchar_t**,            \
                                         std::int32_t, ModelHandle (*)(CKTcircuit<T>*, ParseTables<T>&));    \
    template ModelLookupResult LookupCardModel(CKTcircuit<T>*, ParseTables<T>&, std::wstring_view,           \
                                               const std::int32_t*);                                         \
    template void LookUpCardTerminal(CKTcircuit<T>*, ParseTables<T>&, bool, CardTerminal<T>&);               \
    template void ReadCardTerminal(CKTcircuit<T>*, ParseTables<T>&, const wchar_t**, bool, const wchar_t*,   \
                                   const std::wstring&, CardTerminal<T>&);                                   \
    template void BindCardTerminals(CKTcircuit<T>*, GENinstance*, const CardTerminal<T>*, std::size_t);      \
    template void ReadParamsWithArea(CKTcircuit<T>*, ParseTables<T>&, Card*, const wchar_t*, std::int32_t,   \
                                     GENinstance*, const std::wstring&);
TARVEX_CARD_MODEL(solver_traits::Binary64T)
TARVEX_CARD_MODEL(solver_traits::Binary80T)
#undef TARVEX_CARD_MODEL

} // namespace tarvex

// The element-card pieces every device's card reader is made of: name, terminals,
// model choice, parameters, and the whole readers of the forms several kinds share.
#include "engine/devices/scaffold/element_card.h"

#include "engine/circuit/circuit.h"
#include "engine/core/raise_format.h"
#include "engine/core/string_utils.h"
#include "engine/core/text_cursor.h"
#include "engine/devices/registry/param_by_name.h"
#include "engine/expr/card_value.h"
#include "engine/netlist/cards/card.h"
#include "engine/netlist/cards/card_value_helpers.h"
#include "engine/netlist/elements/instance_params.h"
#include "engine/netlist/models/model_definition.h"
#include "engine/netlist/nodes/node_name_table.h"
#include "engine/netlist/solver_globals.h"
#include "engine/netlist/subckt/hier_names.h"

namespace tarvex {

namespace {

// The message is held apart from the leading value because the callers put the two on the card in
// different orders. ReadElementParams appends the message before the value is stored;
// ReadTrailingParams stores the value first.
template <class T> struct ParsedParams {
    LeadingValue<T> leading;
    std::wstring message; // the reader's first complaint, empty when all was read
};

// The parameter reader wants a writable cursor, while card readers carry a const one. Rebuilding
// the pointer as card->text plus an offset gives it without a cast, so `cur` must point into this
// card's own text. `cur` is passed by value, so the caller's cursor does not move.
template <class T>
ParsedParams<T> ParseParams(CKTcircuit<T>* ckt, ParseTables<T>& tables, Card* card, const wchar_t* cur,
                            std::int32_t type, GENinstance* instance, std::wstring_view name) {
    wchar_t* params = card->text + (cur - card->text);
    ParsedParams<T> parsed;
    parsed.message = ParseInstanceParams(&params, ckt, type, instance, &parsed.leading.value,
                                         &parsed.leading.given, tables, name);
    return parsed;
}

} // namespace

// Walks the list with a one-entry look-ahead: after a mismatch, a following -1 ends the search.
// For {5, 7, -1} and type 7, 5 differs and the next entry is 7, so the walk goes on and 7 matches;
// type 9 stops at 7 because -1 follows. The list therefore needs at least one entry ahead of its
// -1.
bool IsAllowedModelType(std::uint32_t type, const std::int32_t* list) {
    if (!list) return false;
    for (const std::int32_t* p = list;; ++p) {
        if (static_cast<std::uint32_t>(*p) == type) return true;
        if (p[1] == -1) return false;
    }
}

template <class T>
ModelHandle CardDefaultModel(CKTcircuit<T>* ckt, ParseTables<T>& tables, const DefaultModelForm& form) {
    // A real slot goes through DefaultCardModel, which is handed the slot to keep the model in.
    // Without one, the hierarchical name is built and handed to CKTmodCrt again at each call.
    if (form.slot != kDefaultModelByName)
        return DefaultCardModel(ckt, tables, form.slot, form.type, form.name);
    std::wstring name = LookupHierName(OwnerOf(ckt), L"", form.name);
    return CKTmodCrt(ckt, form.type, name, kNoModel);
}

template <class T>
std::wstring ReadElementName(CKTcircuit<T>* ckt, ParseTables<T>&, const Card* card,
                             const wchar_t** cur) {
    std::wstring name;
    NextCardToken(&name, cur, true, nullptr);
    // A nonzero origin marks a card of a library or subcircuit; the same test decides the `hidden`
    // flag given to its nodes.
    if (card->origin != 0) AddToSaveList(OwnerOf(ckt), name.data(), name.size());
    return name;
}

template <class T>
void ReadElementTerminals(CKTcircuit<T>* ckt, ParseTables<T>& tables, const Card* card, const wchar_t** cur,
                          std::span<CardTerminal<T>> terminals, const std::wstring& name,
                          const wchar_t* missing) {
    // All words are read before any is checked. Words come off the card in order, so testing the
    // last one is enough: with four terminals and the nodes "a b c", the fourth token stays empty
    // and the error is raised before a node is made. The span must not be empty, since back() is
    // taken from it.
    for (CardTerminal<T>& t : terminals)
        NextCardToken(&t.token, cur, true, nullptr);
    if (missing)
        RequireCardToken(terminals.back().token, missing, name);
    else
        CheckNodesPresent(terminals.back().token, name);
    // The node is found by the word cut at its annotation; the word is not kept.
    const bool hidden = card->origin != 0;
    for (CardTerminal<T>& t : terminals) {
        // The split has to come before the node look-up: it cuts the annotation off t.token in
        // place, and the node must be found by the bare word.
        t.note = SplitAnnotatedName(t.token);
        t.node = FindOrCreateNode(ckt, t.token.data(), t.token.size(), tables, hidden, nullptr).first;
    }
}

// Used where each terminal has its own message, in contrast to ReadElementTerminals, which tests
// the last word alone. `missing` is indexed alongside `terminals` and must be at least as long.
template <class T>
void ReadRequiredTerminals(CKTcircuit<T>* ckt, ParseTables<T>& tables, const Card* card, const wchar_t** cur,
                           std::span<CardTerminal<T>> terminals, std::span<const wchar_t* const> missing,
                           const std::wstring& name) {
    for (std::size_t k = 0; k < terminals.size(); ++k)
        ReadCardTerminal(ckt, tables, cur, card->origin != 0, missing[k], name, terminals[k]);
}

// The type must be that of the instance's model, because the keyword is resolved for that type.
template <class T>
void SetCardParam(CKTcircuit<T>* ckt, Card* card, std::wstring_view keyword, ParamVariant<T> value,
                  std::int32_t type, GENinstance* instance) {
    INPpName(ckt, keyword.data(), keyword.size(), &value, type, instance, card->message);
}

template <class T>
LeadingValue<T> ReadElementParams(CKTcircuit<T>* ckt, ParseTables<T>& tables, Card* card, const wchar_t* cur,
                                  std::int32_t type, GENinstance* instance, std::wstring_view name) {
    const ParsedParams<T> parsed = ParseParams(ckt, tables, card, cur, type, instance, name);
    // Appended to what the card already holds, so a message left by the model look-up survives.
    if (!parsed.message.empty()) card->message = INPerrCat(card->message, parsed.message);
    return parsed.leading;
}

// Since the inner call has already appended the reader's complaints, a refusal of the leading
// value comes after them in the card's messages.
template <class T>
void ReadElementParams(CKTcircuit<T>* ckt, ParseTables<T>& tables, Card* card, const wchar_t* cur,
                       std::int32_t type, GENinstance* instance, std::wstring_view name,
                       std::wstring_view leadingParam) {
    const LeadingValue<T> leading = ReadElementParams(ckt, tables, card, cur, type, instance, name);
    if (leading.given) SetCardParam(ckt, card, leadingParam, ParamVariant<T>(leading.value), type, instance);
}

// Here the leading value is stored first, so a refusal of it stands ahead of the reader's
// complaints. Swapping the two steps would change the order of the messages the user sees.
template <class T>
void ReadTrailingParams(CKTcircuit<T>* ckt, ParseTables<T>& tables, Card* card, const wchar_t* cur,
                        std::int32_t type, GENinstance* instance, std::wstring_view name,
                        std::wstring_view leadingParam) {
    const ParsedParams<T> parsed = ParseParams(ckt, tables, card, cur, type, instance, name);
    if (parsed.leading.given)
        SetCardParam(ckt, card, leadingParam, ParamVariant<T>(parsed.leading.value), type, instance);
    if (!parsed.message.empty()) card->message = INPerrCat(card->message, parsed.message);
}

// Leaves *cur behind the model name, where the parameters begin. The {:s} in the message is filled
// with the element's name, not the model's.
template <class T>
std::wstring ReadModelName(ParseTables<T>&, const wchar_t** cur, const std::wstring& name) {
    std::wstring modelName;
    NextCardToken(&modelName, cur, true, nullptr);
    RequireCardToken(modelName, L"Missing model value for {:s}", name);
    return modelName;
}

// Settles the model before an instance exists, so that a refusal leaves nothing to undo. The three
// results are the default model when no definition is found, a refusal with kNoModel, or the found
// model with its own device type.
template <class T>
CardModelChoice ChooseCardModel(CKTcircuit<T>* ckt, ParseTables<T>& tables, Card* card,
                                std::wstring_view modelName, const CardModelForm& form) {
    const bool ownTypesFirst = form.lookup == CardModelLookup::OwnTypesFirst;
    const ModelLookupResult found = ownTypesFirst
                                        ? LookupCardModel(ckt, tables, modelName, form.types)
                                        : LookupInstanceModel(ckt, modelName, tables, form.types, 0.0, 0.0);
    // This assignment replaces the card's messages, while the parameter readers append to them.
    // The model must therefore be chosen before parameters are read, or their complaints would be
    // lost.
    card->message = found.Message();
    if (!found.definition) return {form.defaultModel.type, CardDefaultModel(ckt, tables, form.defaultModel)};
    const std::uint32_t type = found.definition->deviceType;
    // The check is needed for OwnTypesFirst alone, whose look-up can answer a model of another
    // type. With the noun "diode", a model mx of type 9 outside the list gives "Incorrect model
    // type: mx(9) for a diode", appended to the look-up's message.
    if (ownTypesFirst && !IsAllowedModelType(type, form.types)) {
        card->message =
            INPerrCat(card->message, form.noun ? FormatWide(L"Incorrect model type: {:s}({:d}) for a {:s}",
                                                            modelName, type, form.noun)
                                               : std::wstring(L"incorrect model type"));
        return {form.defaultModel.type, kNoModel, true};
    }
    // The type comes from the definition, as the list may allow several types and the instance's
    // parameters must be read against the right one.
    return {static_cast<std::int32_t>(type), static_cast<ModelHandle>(found.definition->modelHandle)};
}

template <class T>
InstanceHandle ReadModelCard(CKTcircuit<T>* ckt, ParseTables<T>& tables, Card* card,
                             const ModelCardForm& form) {
    const wchar_t* cur = card->text;
    const std::wstring name = ReadElementName(ckt, tables, card, &cur);
    // Four is the upper limit for form.missingTerminals: its size sets the number of terminals,
    // and `used` is a view of that many entries of this array.
    std::array<CardTerminal<T>, 4> terminals{};
    const std::span<CardTerminal<T>> used(terminals.data(), form.missingTerminals.size());
    ReadRequiredTerminals(ckt, tables, card, &cur, used, form.missingTerminals, name);

    const std::wstring modelName = ReadModelName(tables, &cur, name);
    const CardModelChoice choice = ChooseCardModel(ckt, tables, card, modelName, form.model);
    // Left before CKTcrtElt, so a refused card makes no instance; the reason is already in
    // card->message.
    if (choice.refused) return kNoInstance;

    auto [instance, handle] = CKTcrtElt(ckt, choice.model, name.data(), name.size());
    BindCardTerminals(ckt, instance, used.data(), used.size());
    // choice.type is passed instead of the form's default type, because the named model may be of
    // another allowed type.
    ReadParamsWithArea(ckt, tables, card, cur, choice.type, instance, name);
    return handle;
}

template <class T>
CardValueOrModel<T> ReadValueOrModel(CKTcircuit<T>* ckt, ParseTables<T>& tables, Card* card,
                                     const wchar_t** cur, const std::wstring& name,
                                     const ValueCardForm<T>& form) {
    *cur = SkipBlanksTabs(*cur);
    // The element name is shown with its first letter in upper case: for r12 the message starts
    // with "R12: Missing". The name must not be empty, since substr(1) on an empty view throws.
    if (**cur == 0)
        RaiseTarvexErrorArgs(L"{:c}{:s}: Missing {:s} value.", ToUpperLatin1(name[0]),
                             std::wstring_view(name).substr(1), form.valueParam);

    CardValueOrModel<T> choice;
    int error = 0;
    // The number is tried on a copy of the cursor. If the text is no value, *cur still stands at
    // the start of the word, and the same word can be read as a model name.
    const wchar_t* afterValue = *cur;
    const RealOf<T> value = ParseCardValue(OwnerOf(ckt), &afterValue, &error, true, false);
    if (!error) {
        choice.model = form.defaultModel(ckt, tables);
        *cur = afterValue;
        // The value is handed back instead of being stored, because no instance exists yet;
        // MakeValueCardInstance stores it.
        choice.valueRead = true;
        choice.value = value;
    } else if (form.defaultWithoutValue && form.defaultWithoutValue(*cur)) {
        // The cursor stays where it is, so the text that led here is read again as parameters.
        choice.model = form.defaultModel(ckt, tables);
    } else {
        choice.model = CardModelByName(ckt, tables, card, cur, form.type, form.defaultModel);
    }
    return choice;
}

// The caller must have ruled out kNoModel in `choice`, as the instance is created here without a
// test.
template <class T>
InstanceHandle MakeValueCardInstance(CKTcircuit<T>* ckt, ParseTables<T>& tables, Card* card,
                                     const wchar_t* cur, const ElementHead<T, 2>& head, std::int32_t type,
                                     const CardValueOrModel<T>& choice, std::wstring_view valueParam) {
    auto [instance, handle] = CKTcrtElt(ckt, choice.model, head.name.data(), head.name.size());
    // Stored ahead of the remaining parameters, so one that sets the same quantity further along
    // the card is applied later.
    if (choice.valueRead) SetCardParam(ckt, card, valueParam, ParamVariant<T>(choice.value), type, instance);
    BindElementHead(ckt, instance, head);
    // valueParam is passed again for cards that name a model first: in "r1 a b rmod 5" the word
    // rmod picks the model, and 5 is then the leading value, stored under valueParam.
    ReadTrailingParams(ckt, tables, card, cur, type, instance, head.name, valueParam);
    return handle;
}

template <class T>
void ReadLineCard(CKTcircuit<T>* ckt, ParseTables<T>& tables, Card* card, const LineCardKind<T>& kind) {
    const wchar_t* cur = card->text;
    const std::wstring name = ReadElementName(ckt, tables, card, &cur);
    std::array<CardTerminal<T>, 4> terminals;
    const std::span<CardTerminal<T>> used(terminals.data(), kind.terminalCount);
    ReadElementTerminals(ckt, tables, card, &cur, used, name, kind.missingNodes);
    // When the kind names no model, the cursor is not moved and the text after the terminals is
    // read as parameters.
    const ModelHandle model = kind.namesModel
                                  ? CardModelByName(ckt, tables, card, &cur, kind.type, kind.defaultModel)
                                  : kind.defaultModel(ckt, tables);
    if (model == kNoModel) return;

    GENinstance* instance = CKTcrtElt(ckt, model, name.data(), name.size()).first;
    BindCardTerminals(ckt, instance, used.data(), used.size());
    // The returned leading value is dropped, as these kinds give it no meaning.
    ReadElementParams(ckt, tables, card, cur, kind.type, instance, name);
}

// The header only declares these templates, so their bodies must be instantiated here for both
// number types. A function template added to this file for other sources needs a line in this
// list, or its callers fail to link.
#define TARVEX_ELEMENT_CARD(T)                                                                               \
    template ModelHandle CardDefaultModel(CKTcircuit<T>*, ParseTables<T>&, const DefaultModelForm&);         \
    template std::wstring ReadElementName(CKTcircuit<T>*, ParseTables<T>&, const Card*, const wchar_t**);    \
    template void ReadElementTerminals(CKTcircuit<T>*, ParseTables<T>&, const Card*, const wchar_t**,        \
                                       std::span<CardTerminal<T>>, const std::wstring&, const wchar_t*);     \
    template void ReadRequiredTerminals(CKTcircuit<T>*, ParseTables<T>&, const Card*, const wchar_t**,       \
                                        std::span<CardTerminal<T>>, std::span<const wchar_t* const>,         \
                                        const std::wstring&);                                                \
    template void SetCardParam(CKTcircuit<T>*, Card*, std::wstring_view, ParamVariant<T>, std::int32_t,      \
                               GENinstance*);                                                                \
    template LeadingValue<T> ReadElementParams(CKTcircuit<T>*, ParseTables<T>&, Card*, const wchar_t*,       \
                                               std::int32_t, GENinstance*, std::wstring_view);               \
    template void ReadElementParams(CKTcircuit<T>*, ParseTables<T>&, Card*, const wchar_t*, std::int32_t,    \
                                    GENinstance*, std::wstring_view, std::wstring_view);                     \
    template void ReadTrailingParams(CKTcircuit<T>*, ParseTables<T>&, Card*, const wchar_t*, std::int32_t,   \
                                     GENinstance*, std::wstring_view, std::wstring_view);                    \
    template std::wstring ReadModelName(ParseTables<T>&, const wchar_t**, const std::wstring&);              \
    template CardModelChoice ChooseCardModel(CKTcircuit<T>*, ParseTables<T>&, Card*, std::wstring_view,      \
                                             const CardModelForm&);                                          \
    template InstanceHandle ReadModelCard(CKTcircuit<T>*, ParseTables<T>&, Card*, const ModelCardForm&);     \
    template CardValueOrModel<T> ReadValueOrModel(CKTcircuit<T>*, ParseTables<T>&, Card*, const wchar_t**,   \
                                                  const std::wstring&, const ValueCardForm<T>&);             \
    template InstanceHandle MakeValueCardInstance(CKTcircuit<T>*, ParseTables<T>&, Card*, const wchar_t*,    \
                                                  const ElementHead<T, 2>&, std::int32_t,                    \
                                                  const CardValueOrModel<T>&, std::wstring_view);            \
    template void ReadLineCard(CKTcircuit<T>*, ParseTables<T>&, Card*, const LineCardKind<T>&);
TARVEX_ELEMENT_CARD(solver_traits::Binary64T)
TARVEX_ELEMENT_CARD(solver_traits::Binary80T)
#undef TARVEX_ELEMENT_CARD

} // namespace tarvex

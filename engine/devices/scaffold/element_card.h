// What the element cards of every device read alike: the element name, the
// terminals (node names with their pin annotations), the model (the kind's
// default model of the parse, or the one the card names) and the name=value
// parameters, with the bare value some cards allow before them.
#pragma once

#include "engine/circuit/device_handles.h"
#include "engine/core/solver_traits.h"
#include "engine/expr/param_variant.h"
#include "engine/netlist/elements/card_model.h"
#include "engine/netlist/solver_globals_fwd.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace tarvex {

class Card;
class GENinstance;
template <class T> struct ParseTables;

// A card reader as the dispatcher calls it, and the form that answers the
// instance it made (kNoInstance when the card names another type's model).
template <class T> using CardReaderSlot = void(CKTcircuit<T>* ckt, ParseTables<T>& tables, Card* card);
template <class T>
using InstanceCardReaderSlot = InstanceHandle(CKTcircuit<T>* ckt, ParseTables<T>& tables, Card* card);

// Reads the element name at *cur: remembered in the parse tables and, for a
// card of a library or subcircuit, put on the save list.
template <class T>
std::wstring ReadElementName(CKTcircuit<T>* ckt, ParseTables<T>& tables, const Card* card,
                             const wchar_t** cur);

// Reads one word per terminal, raises `missing` formatted with the element
// name (null: "{:s}: Missing node(s).") when the last is absent, then finds or
// makes the nodes, each cut at its annotation (the terminals keep the node and
// the annotation; their token is the word without it).
template <class T>
void ReadElementTerminals(CKTcircuit<T>* ckt, ParseTables<T>& tables, const Card* card, const wchar_t** cur,
                          std::span<CardTerminal<T>> terminals, const std::wstring& name,
                          const wchar_t* missing);

// Reads the terminals one by one, each raising its own `missing[k]` when absent.
template <class T>
void ReadRequiredTerminals(CKTcircuit<T>* ckt, ParseTables<T>& tables, const Card* card, const wchar_t** cur,
                           std::span<CardTerminal<T>> terminals, std::span<const wchar_t* const> missing,
                           const std::wstring& name);

// The element name and the N terminals at the front of a card.
template <class T, std::size_t N> struct ElementHead {
    std::wstring name;
    std::array<CardTerminal<T>, N> terminals{};
};

template <class T, std::size_t N>
ElementHead<T, N> ReadElementHead(CKTcircuit<T>* ckt, ParseTables<T>& tables, const Card* card,
                                  const wchar_t** cur, const wchar_t* missing = nullptr) {
    ElementHead<T, N> head;
    head.name = ReadElementName(ckt, tables, card, cur);
    ReadElementTerminals<T>(ckt, tables, card, cur, head.terminals, head.name, missing);
    return head;
}

// Binds the head's terminals to the instance's terminals 1..N, annotations as leg texts.
template <class T, std::size_t N>
void BindElementHead(CKTcircuit<T>* ckt, GENinstance* instance, const ElementHead<T, N>& head) {
    BindCardTerminals(ckt, instance, head.terminals.data(), N);
}

// Sets the instance parameter `keyword` from a value the card reader read
// itself; a refusal is appended to the card's messages.
template <class T>
void SetCardParam(CKTcircuit<T>* ckt, Card* card, std::wstring_view keyword, ParamVariant<T> value,
                  std::int32_t type, GENinstance* instance);

// A bare value before the name=value parameters.
template <class T> struct LeadingValue {
    bool given = false;
    RealOf<T> value = 0;
};

// Reads the parameters from `cur` to the end of the card against the type's
// instance table; the reader's complaints are appended to the card's messages.
// A leading bare value is returned for the caller to give its meaning.
template <class T>
LeadingValue<T> ReadElementParams(CKTcircuit<T>* ckt, ParseTables<T>& tables, Card* card, const wchar_t* cur,
                                  std::int32_t type, GENinstance* instance, std::wstring_view name);

// The same, with the leading value stored as `leadingParam` after the
// reader's complaints (the gain of a controlled source).
template <class T>
void ReadElementParams(CKTcircuit<T>* ckt, ParseTables<T>& tables, Card* card, const wchar_t* cur,
                       std::int32_t type, GENinstance* instance, std::wstring_view name,
                       std::wstring_view leadingParam);

// The two-terminal form: the leading value is stored as `leadingParam` before
// the reader's complaints are appended (R, C, L, F, H).
template <class T>
void ReadTrailingParams(CKTcircuit<T>* ckt, ParseTables<T>& tables, Card* card, const wchar_t* cur,
                        std::int32_t type, GENinstance* instance, std::wstring_view name,
                        std::wstring_view leadingParam);

// A kind's default model of the parse: the model `name` under the hierarchy
// prefix, made by the first card that wants it and kept in parse-table slot `slot`.
struct DefaultModelForm {
    std::int32_t type;
    std::size_t slot;
    const wchar_t* name;
};

// No slot: the default model is looked up by its name at every card.
inline constexpr std::size_t kDefaultModelByName = ~std::size_t{0};

template <class T>
ModelHandle CardDefaultModel(CKTcircuit<T>* ckt, ParseTables<T>& tables, const DefaultModelForm& form);

// The default model of a form fixed at compile time, as the function that the
// netlist floor's CardModelByName calls when the named model is missing.
template <class T, const DefaultModelForm& Form>
ModelHandle DefaultModelOf(CKTcircuit<T>* ckt, ParseTables<T>& tables) {
    return CardDefaultModel(ckt, tables, Form);
}

// How a card chooses among the models it may name.
enum class CardModelLookup : std::uint8_t {
    // A model of the card's types, else a same-named model of another type
    // (refused on the card), else the look-up that prompts for a missing model.
    OwnTypesFirst,
    // Only models of the card's types: the prompting look-up answers any other name.
    OwnTypesOnly,
};

struct CardModelForm {
    const std::int32_t* types; // ended by -1; the first is the default model's type
    DefaultModelForm defaultModel;
    CardModelLookup lookup = CardModelLookup::OwnTypesFirst;
    // The card's device in the refusal "Incorrect model type: <model>(<type>)
    // for a <noun>"; null: the refusal is "incorrect model type".
    const wchar_t* noun = nullptr;
};

// Whether `type` is one of the list's entries before the terminating -1 (false
// for a null list; the first entry is read before the terminator test).
bool IsAllowedModelType(std::uint32_t type, const std::int32_t* list);

// The device type of the new instance and its model; `refused` when the card
// names a model of a type it does not make (the refusal is on the card).
struct CardModelChoice {
    std::int32_t type = 0;
    ModelHandle model = kNoModel;
    bool refused = false;
};

// Reads the model name at *cur; raises "Missing model value for <name>" when absent.
template <class T>
std::wstring ReadModelName(ParseTables<T>& tables, const wchar_t** cur, const std::wstring& name);

// The model `modelName` of a card of the form: its look-up message becomes the
// card's messages; a name without a definition takes the default model.
template <class T>
CardModelChoice ChooseCardModel(CKTcircuit<T>* ckt, ParseTables<T>& tables, Card* card,
                                std::wstring_view modelName, const CardModelForm& form);

// The card of a semiconductor (D, J, Z): the element name, the terminals each
// with its own message when absent, a model name, then the parameters with the
// area as their leading value.
struct ModelCardForm {
    std::span<const wchar_t* const> missingTerminals;
    CardModelForm model;
};

// Reads the card and makes its instance; kNoInstance when the card names a
// model of a type it does not make.
template <class T>
InstanceHandle ReadModelCard(CKTcircuit<T>* ckt, ParseTables<T>& tables, Card* card,
                             const ModelCardForm& form);

// The R and C cards: after the nodes, a value (stored as `valueParam`, under
// the default model) or the name of a model; raises "<Name>: Missing
// <valueParam> value." when nothing follows the nodes.
template <class T> struct ValueCardForm {
    std::int32_t type;
    ModelHandle (*defaultModel)(CKTcircuit<T>*, ParseTables<T>&);
    const wchar_t* valueParam;
    // A card text (after the nodes) that has no value and still takes the
    // default model; null: none does.
    bool (*defaultWithoutValue)(const wchar_t* text) = nullptr;
};

template <class T> struct CardValueOrModel {
    ModelHandle model = kNoModel; // kNoModel: the named model was refused
    bool valueRead = false;
    RealOf<T> value = 0;
};

template <class T>
CardValueOrModel<T> ReadValueOrModel(CKTcircuit<T>* ckt, ParseTables<T>& tables, Card* card,
                                     const wchar_t** cur, const std::wstring& name,
                                     const ValueCardForm<T>& form);

// The instance of an R or C card: its value (when the card gave one), its
// terminals, then the rest of the card's parameters.
template <class T>
InstanceHandle MakeValueCardInstance(CKTcircuit<T>* ckt, ParseTables<T>& tables, Card* card,
                                     const wchar_t* cur, const ElementHead<T, 2>& head, std::int32_t type,
                                     const CardValueOrModel<T>& choice, std::wstring_view valueParam);

// The cards of the lines (T, O, U): the terminals, for some kinds a model name,
// then the parameters (no leading value). A kind without a model name, or whose
// model is not found, uses its default model.
template <class T> struct LineCardKind {
    std::int32_t type;
    std::size_t terminalCount;   // at most 4
    const wchar_t* missingNodes; // raised without the last terminal; null: "{:s}: Missing node(s)."
    bool namesModel;             // a model name follows the terminals
    ModelHandle (*defaultModel)(CKTcircuit<T>*, ParseTables<T>&);
};

// A model of another type leaves "incorrect model type" on the card and makes no instance.
template <class T>
void ReadLineCard(CKTcircuit<T>* ckt, ParseTables<T>& tables, Card* card, const LineCardKind<T>& kind);

} // namespace tarvex

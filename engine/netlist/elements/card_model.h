// The model an element card names by its next word: a model of the card's own
// device type is used; a missing one is reported on the card and the default
// model takes its place; a model of another device is an error of the card.
#pragma once

#include "engine/circuit/device_handles.h"
#include "engine/netlist/models/model_lookup.h"
#include "engine/netlist/solver_globals_fwd.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tarvex {

struct Card;
class GENinstance;
template <class T> struct CKTnode;
template <class T> struct ParseTables;

// The type's default model of this parse: the model `name` under the hierarchy
// prefix, found or made on first use and then remembered in the parse tables'
// default-model slot `slot`.
template <class T>
ModelHandle DefaultCardModel(CKTcircuit<T>* ckt, ParseTables<T>& tables, std::size_t slot,
                             std::int32_t deviceType, const wchar_t* name);

// Reads the model name at `*cur` (and moves past it). kNoModel after "incorrect
// model type" was appended to the card's messages.
template <class T>
ModelHandle CardModelByName(CKTcircuit<T>* ckt, ParseTables<T>& tables, Card* card, const wchar_t** cur,
                            std::int32_t deviceType,
                            ModelHandle (*defaultModel)(CKTcircuit<T>*, ParseTables<T>&));

// The model an element card names, for a card of the device types `types`
// (ended by -1): a model of those types wins over a same-named model of another
// device, which is returned only when none exists (the card then reports the
// wrong type); with neither, the reader's prompting look-up of `types`.
template <class T>
ModelLookupResult LookupCardModel(CKTcircuit<T>* ckt, ParseTables<T>& tables, std::wstring_view modelName,
                                  const std::int32_t* types);

// One terminal of an element card: the node name as written (the canonical name
// once looked up), its annotation and its node.
template <class T> struct CardTerminal {
    std::wstring token;
    std::wstring note;
    CKTnode<T>* node = nullptr;
};

// Splits the annotation off t.token and finds or makes its node.
template <class T>
void LookUpCardTerminal(CKTcircuit<T>* ckt, ParseTables<T>& tables, bool hidden, CardTerminal<T>& t);
// Reads the next word at *cur as a terminal; an empty one stops the run with
// `missing` formatted with the element name.
template <class T>
void ReadCardTerminal(CKTcircuit<T>* ckt, ParseTables<T>& tables, const wchar_t** cur, bool hidden,
                      const wchar_t* missing, const std::wstring& name, CardTerminal<T>& t);

// Binds the first `count` terminals to the instance's terminals 1, 2, ... with
// their annotations as leg texts.
template <class T>
void BindCardTerminals(CKTcircuit<T>* ckt, GENinstance* instance, const CardTerminal<T>* terminals,
                       std::size_t count);

// Reads the card's instance parameters from `cur` on into the new instance; a
// leading bare number is its area. Problems are appended to the card's messages.
template <class T>
void ReadParamsWithArea(CKTcircuit<T>* ckt, ParseTables<T>& tables, Card* card, const wchar_t* cur,
                        std::int32_t deviceType, GENinstance* instance, const std::wstring& name);

} // namespace tarvex

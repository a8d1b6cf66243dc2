// Reading a C card: name, two nodes, the x<n> multiplier shorthand, then a
// capacitance or a model name, then name=value parameters. Cards without a
// model share one default model "C" per parse.
#include "engine/circuit/circuit.h"
#include "engine/core/raise_format.h"
#include "engine/core/sized_alloc.h"
#include "engine/core/string_utils.h"
#include "engine/core/text_cursor.h"
#include "engine/netlist/elements/card_model.h"
#include "engine/devices/passive/cap/cap_device.h"
#include "engine/devices/passive/two_terminal_card.h"
#include "engine/devices/passive/nlc/nlc_device.h"
#include "engine/devices/registry/param_by_name.h"
#include "engine/expr/card_value.h"
#include "engine/netlist/cards/card.h"
#include "engine/netlist/cards/card_value_helpers.h"
#include "engine/netlist/elements/element_dispatch_readers.h"
#include "engine/netlist/elements/instance_params.h"
#include "engine/netlist/nodes/node_name_table.h"
#include "engine/netlist/solver_globals.h"
#include "engine/netlist/subckt/hier_names.h"

#include <array>
#include <cwctype>
#include <string>

namespace tarvex {

namespace {

template <class T> ModelHandle DefaultCapacitorModel(CKTcircuit<T>* ckt, ParseTables<T>& tables) {
    std::uint64_t& slot = tables.defaultModels[kCapacitorDefaultModelSlot];
    if (slot == ~std::uint64_t{0}) {
        std::wstring name = LookupHierName(OwnerOf(ckt), L"", L"C");
        slot = CKTmodCrt(ckt, kCapacitorDeviceType, name, kNoModel);
    }
    return static_cast<ModelHandle>(slot);
}

// Digits (none included) from `at`, then a blank, a tab or the end of the text.
bool DigitsThenBreak(const std::wstring& text, std::size_t at) {
    while (at < text.size() && text[at] >= L'0' && text[at] <= L'9')
        ++at;
    return at >= text.size() || text[at] == L' ' || text[at] == L'\t';
}

// Rewrites a word x<n> of the text after the nodes as m=<n>; true when it did.
bool ExpandMultiplierShorthand(std::wstring& rest) {
    const std::size_t at = rest.find(L" x");
    if (at != std::wstring::npos) {
        if (!DigitsThenBreak(rest, at + 2)) return false;
        rest.replace(at, 2, L" m=");
        return true;
    }
    if (rest.empty() || rest[0] != L'x') return false;
    if (!DigitsThenBreak(rest, rest.size() > 1 ? 2 : 1)) return false;
    rest.replace(0, 1, L"m=");
    return true;
}

bool IsWordBreak(wchar_t c) { return c == L' ' || c == L'\t' || c == L'='; }

bool IsInstanceRow(std::wstring_view word) {
    for (const ParameterRow& row : CAPinstanceParams)
        if (word == row.name) return true;
    return false;
}

} // namespace

bool CapacitorParamName(std::wstring_view text) {
    std::size_t at = 0;
    const auto nextWord = [&]() -> std::wstring_view {
        while (at < text.size() && IsWordBreak(text[at]))
            ++at;
        const std::size_t start = at;
        while (at < text.size() && !IsWordBreak(text[at]))
            ++at;
        return text.substr(start, at - start);
    };
    for (;;) {
        const std::wstring_view word = nextWord();
        if (word.empty()) return false;
        if (word == L"q") return true;
        if (!IsInstanceRow(word)) return false;
        if (word != L"noiseless") nextWord();
    }
}

template <class T> InstanceHandle ReadCapacitorCard(CKTcircuit<T>* ckt, ParseTables<T>& tables, Card* card) {
    using R = RealOf<T>;
    SolverGlobals<T>& g = OwnerOf(ckt);
    const wchar_t* cur = card->text;
    const TwoTerminalHead<T> head = ReadTwoTerminalHead(ckt, tables, card, &cur);
    const std::wstring& name = head.name;

    const std::size_t restAt = static_cast<std::size_t>(cur - card->text);
    std::wstring rest(cur);
    if (ExpandMultiplierShorthand(rest)) {
        std::wstring text(card->text, restAt);
        text += rest;
        ReplaceCardText(card, SizedWcsdup(text.c_str()));
    }
    cur = card->text + restAt;

    ModelHandle model = kNoModel;
    std::int32_t type = kCapacitorDeviceType;
    R value = 0;
    bool valueRead = false;
    if (CapacitorParamName(rest)) {
        // A charge expression: the instance reads all of the rest as parameters.
        model = NLCdefaultModel(ckt, tables);
        type = kNLCDeviceType;
    } else {
        cur = SkipBlanksTabs(cur);
        if (*cur == 0)
            RaiseTarvexErrorArgs(L"{:c}{:s}: Missing capacitance value.", ToUpperLatin1(name[0]),
                                 std::wstring_view(name).substr(1));

        int error = 0;
        const wchar_t* afterValue = cur;
        value = ParseCardValue(g, &afterValue, &error, true, false);
        if (!error) {
            model = DefaultCapacitorModel(ckt, tables);
            cur = afterValue;
            valueRead = true;
        } else {
            model = CardModelByName(ckt, tables, card, &cur, kCapacitorDeviceType, &DefaultCapacitorModel<T>);
            if (model == kNoModel) return kNoInstance;
        }
    }

    auto [instance, handle] = CKTcrtElt(ckt, model, name.data(), name.size());
    if (valueRead) {
        ParamVariant<T> capacitance = value;
        INPpName(ckt, L"capacitance", 11, &capacitance, kCapacitorDeviceType, instance, card->message);
    }
    BindTwoTerminals(ckt, instance, head);
    ReadTrailingParams(ckt, tables, card, cur, type, instance, name, L"capacitance");
    return handle;
}

template <class T> void ParseCapacitorCard(CKTcircuit<T>* ckt, ParseTables<T>& tables, Card* card) {
    ReadCapacitorCard(ckt, tables, card);
}

#define TARVEX_CAP_CARD_INSTANTIATE(T)                                                                       \
    template InstanceHandle ReadCapacitorCard<T>(CKTcircuit<T>*, ParseTables<T>&, Card*);                    \
    template void ParseCapacitorCard<T>(CKTcircuit<T>*, ParseTables<T>&, Card*);

TARVEX_CAP_CARD_INSTANTIATE(solver_traits::Binary64T)
TARVEX_CAP_CARD_INSTANTIATE(solver_traits::Binary80T)

} // namespace tarvex

// Reading a C card: name, two nodes, the x<n> multiplier shorthand, then a
// capacitance or a model name, then name=value parameters. Cards without a
// model share one default model "C" per parse.
#include "engine/circuit/circuit.h"
#include "engine/core/sized_alloc.h"
#include "engine/devices/passive/cap/cap_device.h"
#include "engine/devices/passive/nlc/nlc_device.h"
#include "engine/devices/scaffold/element_card.h"
#include "engine/netlist/cards/card.h"
#include "engine/netlist/elements/element_dispatch_readers.h"

#include <string>

namespace tarvex {

namespace {

constexpr DefaultModelForm kCapacitorModel{kCapacitorDeviceType, kCapacitorDefaultModelSlot, L"C"};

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
    static constexpr ValueCardForm<T> kForm{kCapacitorDeviceType, &DefaultModelOf<T, kCapacitorModel>,
                                            L"capacitance"};
    const wchar_t* cur = card->text;
    const ElementHead<T, 2> head = ReadElementHead<T, 2>(ckt, tables, card, &cur);

    const std::size_t restAt = static_cast<std::size_t>(cur - card->text);
    std::wstring rest(cur);
    if (ExpandMultiplierShorthand(rest)) {
        std::wstring text(card->text, restAt);
        text += rest;
        ReplaceCardText(card, SizedWcsdup(text.c_str()));
    }
    cur = card->text + restAt;

    std::int32_t type = kCapacitorDeviceType;
    CardValueOrModel<T> choice;
    if (CapacitorParamName(rest)) {
        // A charge expression: the instance reads all of the rest as parameters.
        choice.model = NLCdefaultModel(ckt, tables);
        type = kNLCDeviceType;
    } else {
        choice = ReadValueOrModel(ckt, tables, card, &cur, head.name, kForm);
        if (choice.model == kNoModel) return kNoInstance;
    }
    return MakeValueCardInstance(ckt, tables, card, cur, head, type, choice, kForm.valueParam);
}

template <class T> void ParseCapacitorCard(CKTcircuit<T>* ckt, ParseTables<T>& tables, Card* card) {
    ReadCapacitorCard(ckt, tables, card);
}

TARVEX_INSTANTIATE_SLOT(InstanceCardReaderSlot, ReadCapacitorCard)
TARVEX_INSTANTIATE_SLOT(CardReaderSlot, ParseCapacitorCard)

} // namespace tarvex

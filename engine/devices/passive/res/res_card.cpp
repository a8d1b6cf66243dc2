// Reading an R card: name, two nodes, then a resistance, or a model name,
// then name=value parameters. Cards without a model share one default model
// "R" per parse.
#include "engine/core/text_cursor.h"
#include "engine/devices/passive/res/res_device.h"
#include "engine/devices/scaffold/element_card.h"
#include "engine/netlist/cards/card.h"
#include "engine/netlist/elements/element_dispatch_readers.h"

namespace tarvex {

namespace {

constexpr DefaultModelForm kResistorModel{kResistorType, kResistorDefaultModelSlot, L"R"};

// 'r' then, after blanks or tabs, '='.
bool IsResistanceAssignment(const wchar_t* p) {
    if (*p != L'r') return false;
    return *SkipBlanksTabs(p + 1) == L'=';
}

} // namespace

template <class T> InstanceHandle ReadResistorCard(CKTcircuit<T>* ckt, ParseTables<T>& tables, Card* card) {
    static constexpr ValueCardForm<T> kForm{kResistorType, &DefaultModelOf<T, kResistorModel>, L"resistance",
                                            &IsResistanceAssignment};
    const wchar_t* cur = card->text;
    const ElementHead<T, 2> head = ReadElementHead<T, 2>(ckt, tables, card, &cur);
    const CardValueOrModel<T> choice = ReadValueOrModel(ckt, tables, card, &cur, head.name, kForm);
    if (choice.model == kNoModel) return kNoInstance;
    return MakeValueCardInstance(ckt, tables, card, cur, head, kResistorType, choice, kForm.valueParam);
}

template <class T> void ParseResistorCard(CKTcircuit<T>* ckt, ParseTables<T>& tables, Card* card) {
    ReadResistorCard(ckt, tables, card);
}

TARVEX_INSTANTIATE_SLOT(InstanceCardReaderSlot, ReadResistorCard)
TARVEX_INSTANTIATE_SLOT(CardReaderSlot, ParseResistorCard)

} // namespace tarvex

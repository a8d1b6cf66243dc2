// The S card: S<name> <n1> <n2> <nc+> <nc-> <model> [on|off|mtol=<x>|off].
// The model decides the device: a voltage-controlled switch, or the second
// switch model for a model of level 2. A model name without a definition takes
// the deck's default switch model "S"; a model of another device type makes no
// instance.
#include "engine/devices/scaffold/element_card.h"
#include "engine/devices/special/sw/sw_device.h"
#include "engine/netlist/cards/card.h"
#include "engine/netlist/elements/element_dispatch_readers.h"
#include "engine/netlist/models/model_types.h"
#include "engine/netlist/subckt/hier_names.h"

namespace tarvex {

namespace {

constexpr std::int32_t kSwitchCardTypes[] = {kSwType, kSw2Type, -1};
constexpr CardModelForm kSwitchModels{kSwitchCardTypes, {kSwType, kDefaultModelByName, L"S"}};

} // namespace

template <class T> void ParseVoltageSwitchCard(CKTcircuit<T>* ckt, ParseTables<T>& tables, Card* card) {
    const wchar_t* cur = card->text;
    ElementHead<T, 4> head = ReadElementHead<T, 4>(ckt, tables, card, &cur);
    // The control terminals keep no pin annotation.
    head.terminals[2].note.clear();
    head.terminals[3].note.clear();

    const std::wstring modelName = ReadModelName(tables, &cur, head.name);
    const CardModelChoice choice = ChooseCardModel(ckt, tables, card, modelName, kSwitchModels);
    if (choice.refused) return;

    GENinstance* instance = CKTcrtElt(ckt, choice.model, head.name.data(), head.name.size()).first;
    BindElementHead(ckt, instance, head);
    ReadElementParams(ckt, tables, card, cur, choice.type, instance, head.name);
}

TARVEX_INSTANTIATE_SLOT(CardReaderSlot, ParseVoltageSwitchCard)

} // namespace tarvex

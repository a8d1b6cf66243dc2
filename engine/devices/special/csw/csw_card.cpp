// The W card: W<name> <n1> <n2> <controlling element> [<model>] [on|off].
// Without a model of the current-controlled switch's type the deck's default
// model "W" is taken; a model of another device type makes no instance.
#include "engine/core/text_cursor.h"
#include "engine/devices/scaffold/element_card.h"
#include "engine/devices/special/csw/csw_device.h"
#include "engine/netlist/cards/card.h"
#include "engine/netlist/elements/element_dispatch_readers.h"
#include "engine/netlist/models/model_types.h"
#include "engine/netlist/nodes/node_name_table.h"
#include "engine/netlist/subckt/hier_names.h"

#include <string>
#include <utility>

namespace tarvex {

namespace {

constexpr std::int32_t kCurrentSwitchCardTypes[] = {kCswType, -1};
constexpr CardModelForm kCurrentSwitchModels{kCurrentSwitchCardTypes, {kCswType, kDefaultModelByName, L"W"}};

} // namespace

template <class T> void ParseCurrentSwitchCard(CKTcircuit<T>* ckt, ParseTables<T>& tables, Card* card) {
    const wchar_t* cur = card->text;
    const ElementHead<T, 2> head = ReadElementHead<T, 2>(ckt, tables, card, &cur);

    std::wstring control;
    NextCardToken(&control, &cur, true, nullptr);

    // The model name is optional.
    std::wstring modelName;
    NextCardToken(&modelName, &cur, true, nullptr);
    ModelHandle model = kNoModel;
    if (modelName.empty()) {
        model = CardDefaultModel(ckt, tables, kCurrentSwitchModels.defaultModel);
    } else {
        const CardModelChoice choice = ChooseCardModel(ckt, tables, card, modelName, kCurrentSwitchModels);
        if (choice.refused) return;
        model = choice.model;
    }

    GENinstance* instance = CKTcrtElt(ckt, model, head.name.data(), head.name.size()).first;
    SetCardParam(ckt, card, L"control", ParamVariant<T>(std::move(control)), kCswType, instance);
    BindElementHead(ckt, instance, head);
    ReadElementParams(ckt, tables, card, cur, kCswType, instance, head.name);
}

TARVEX_INSTANTIATE_SLOT(CardReaderSlot, ParseCurrentSwitchCard)

} // namespace tarvex

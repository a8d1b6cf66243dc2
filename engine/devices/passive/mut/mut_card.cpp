// Reading a K card: name, the two coupled inductors, then the coefficient as a
// leading value or as k=/coefficient=. Cards naming more than two inductors were
// split into pairs by the deck reader, so exactly two names stand here. All K
// cards share one default model "K" per parse.
#include "engine/core/text_cursor.h"
#include "engine/devices/passive/mut/mut_device.h"
#include "engine/devices/scaffold/element_card.h"
#include "engine/netlist/cards/card.h"
#include "engine/netlist/elements/element_dispatch_readers.h"
#include "engine/netlist/subckt/hier_names.h"

#include <string>

namespace tarvex {

template <class T> void ParseMutualInductanceCard(CKTcircuit<T>* ckt, ParseTables<T>& tables, Card* card) {
    const wchar_t* cur = card->text;
    const std::wstring name = ReadElementName(ckt, tables, card, &cur);
    const ModelHandle model =
        DefaultCardModel(ckt, tables, kMutualDefaultModelSlot, kMutualInductanceType, L"K");
    GENinstance* instance = CKTcrtElt(ckt, model, name.data(), name.size()).first;

    for (const wchar_t* param : {L"inductor1", L"inductor2"}) {
        std::wstring inductor;
        NextCardToken(&inductor, &cur, true, nullptr);
        SetCardParam(ckt, card, param, ParamVariant<T>(std::move(inductor)), kMutualInductanceType, instance);
    }
    ReadTrailingParams(ckt, tables, card, cur, kMutualInductanceType, instance, name, L"coefficient");
}

TARVEX_INSTANTIATE_SLOT(CardReaderSlot, ParseMutualInductanceCard)

} // namespace tarvex

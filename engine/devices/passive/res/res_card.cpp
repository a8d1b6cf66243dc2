// Reading an R card: name, two nodes, then a resistance, or a model name,
// then name=value parameters. Cards without a model share one default model
// "R" per parse.
#include "engine/circuit/circuit.h"
#include "engine/core/raise_format.h"
#include "engine/core/string_utils.h"
#include "engine/core/text_cursor.h"
#include "engine/netlist/elements/card_model.h"
#include "engine/devices/passive/res/res_device.h"
#include "engine/devices/passive/two_terminal_card.h"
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

namespace tarvex {

namespace {

template <class T> ModelHandle DefaultResistorModel(CKTcircuit<T>* ckt, ParseTables<T>& tables) {
    std::uint64_t& slot = tables.defaultModels[kResistorDefaultModelSlot];
    if (slot == ~std::uint64_t{0}) {
        std::wstring name = LookupHierName(OwnerOf(ckt), L"", L"R");
        slot = CKTmodCrt(ckt, kResistorType, name, kNoModel);
    }
    return static_cast<ModelHandle>(slot);
}

// 'r' then, after blanks or tabs, '='.
bool IsResistanceAssignment(const wchar_t* p) {
    if (*p != L'r') return false;
    return *SkipBlanksTabs(p + 1) == L'=';
}

} // namespace

template <class T> InstanceHandle ReadResistorCard(CKTcircuit<T>* ckt, ParseTables<T>& tables, Card* card) {
    using R = RealOf<T>;
    SolverGlobals<T>& g = OwnerOf(ckt);
    const wchar_t* cur = card->text;
    const TwoTerminalHead<T> head = ReadTwoTerminalHead(ckt, tables, card, &cur);
    const std::wstring& name = head.name;

    cur = SkipBlanksTabs(cur);
    if (*cur == 0)
        RaiseTarvexErrorArgs(L"{:c}{:s}: Missing resistance value.", ToUpperLatin1(name[0]),
                             std::wstring_view(name).substr(1));

    ModelHandle model = kNoModel;
    int error = 0;
    const wchar_t* afterValue = cur;
    const R value = ParseCardValue(g, &afterValue, &error, true, false);
    bool valueRead = false;
    if (!error) {
        model = DefaultResistorModel(ckt, tables);
        cur = afterValue;
        valueRead = true;
    } else if (IsResistanceAssignment(cur)) {
        model = DefaultResistorModel(ckt, tables);
    } else {
        model = CardModelByName(ckt, tables, card, &cur, kResistorType, &DefaultResistorModel<T>);
        if (model == kNoModel) return kNoInstance;
    }

    auto [instance, handle] = CKTcrtElt(ckt, model, name.data(), name.size());
    if (valueRead) {
        ParamVariant<T> resistance = value;
        INPpName(ckt, L"resistance", 10, &resistance, kResistorType, instance, card->message);
    }
    BindTwoTerminals(ckt, instance, head);
    ReadTrailingParams(ckt, tables, card, cur, kResistorType, instance, name, L"resistance");
    return handle;
}

template <class T> void ParseResistorCard(CKTcircuit<T>* ckt, ParseTables<T>& tables, Card* card) {
    ReadResistorCard(ckt, tables, card);
}

#define TARVEX_RES_CARD_INSTANTIATE(T)                                                                       \
    template InstanceHandle ReadResistorCard<T>(CKTcircuit<T>*, ParseTables<T>&, Card*);                     \
    template void ParseResistorCard<T>(CKTcircuit<T>*, ParseTables<T>&, Card*);

TARVEX_RES_CARD_INSTANTIATE(solver_traits::Binary64T)
TARVEX_RES_CARD_INSTANTIATE(solver_traits::Binary80T)

} // namespace tarvex

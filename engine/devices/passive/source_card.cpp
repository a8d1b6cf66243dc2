#include "engine/devices/passive/source_card.h"
#include "engine/devices/passive/two_terminal_card.h"

#include "engine/circuit/circuit.h"
#include "engine/netlist/elements/card_model.h"
#include "engine/core/text_cursor.h"
#include "engine/devices/registry/param_by_name.h"
#include "engine/netlist/cards/card.h"
#include "engine/netlist/cards/card_value_helpers.h"
#include "engine/netlist/elements/element_dispatch_readers.h"
#include "engine/netlist/elements/instance_params.h"
#include "engine/netlist/nodes/node_name_table.h"
#include "engine/netlist/solver_globals.h"
#include "engine/netlist/subckt/hier_names.h"

#include <array>

namespace tarvex {

template <class T>
InstanceHandle ReadSourceCard(CKTcircuit<T>* ckt, ParseTables<T>& tables, Card* card, const SourceCardKind& kind) {
    const wchar_t* cur = card->text;
    const TwoTerminalHead<T> head = ReadTwoTerminalHead(ckt, tables, card, &cur);
    const std::wstring& name = head.name;

    const ModelHandle model = DefaultCardModel(ckt, tables, kind.defaultModelSlot, kind.type, kind.defaultModel);
    auto [instance, handle] = CKTcrtElt(ckt, model, name.data(), name.size());
    BindTwoTerminals(ckt, instance, head);

    wchar_t* params = card->text + (cur - card->text);
    RealOf<T> leading = 0;
    bool given = false;
    const std::wstring message = ParseInstanceParams(&params, ckt, kind.type, instance, &leading, &given, tables, name);
    if (!message.empty()) card->message = INPerrCat(card->message, message);
    if (given && !kind.dcGiven(*instance)) {
        ParamVariant<T> dc = leading;
        INPpName(ckt, L"dc", 2, &dc, kind.type, instance, card->message);
    }
    return handle;
}

template InstanceHandle ReadSourceCard(CKTcircuit<solver_traits::Binary64T>*, ParseTables<solver_traits::Binary64T>&,
                                       Card*, const SourceCardKind&);
template InstanceHandle ReadSourceCard(CKTcircuit<solver_traits::Binary80T>*, ParseTables<solver_traits::Binary80T>&,
                                       Card*, const SourceCardKind&);

} // namespace tarvex

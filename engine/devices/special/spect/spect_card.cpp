// The @ card: @<name> <pos> <neg> [<amplitude>] [<keyword>=<value> ...]. All
// FRA sources of a circuit share the model "@"; a bare number after the nodes
// is a constant peak-to-peak amplitude. The element name is kept for the FRA
// post-processing, which names the source by it.
#include "engine/circuit/circuit.h"
#include "engine/core/text_cursor.h"
#include "engine/devices/scaffold/element_card.h"
#include "engine/devices/special/spect/spect_device.h"
#include "engine/netlist/cards/card.h"
#include "engine/netlist/cards/card_value_helpers.h"
#include "engine/netlist/elements/card_model.h"
#include "engine/netlist/elements/element_dispatch_readers.h"
#include "engine/netlist/models/model_types.h"
#include "engine/netlist/nodes/node_name_table.h"
#include "engine/netlist/solver_globals.h"
#include "engine/netlist/subckt/hier_names.h"

#include <array>
#include <string>
#include <vector>

namespace tarvex {

template <class T> void ParseAtSignCard(CKTcircuit<T>* ckt, ParseTables<T>& tables, Card* card) {
    SolverGlobals<T>& g = OwnerOf(ckt);
    const bool hidden = card->origin != 0;
    const wchar_t* cur = card->text;
    const std::wstring name = ReadElementName(ckt, tables, card, &cur);

    std::array<CardTerminal<T>, 2> t{};
    for (CardTerminal<T>& terminal : t) NextCardToken(&terminal.token, &cur, true, nullptr);
    for (CardTerminal<T>& terminal : t)
        if (!terminal.token.empty()) LookUpCardTerminal(ckt, tables, hidden, terminal);
    CheckNodesPresent(t[1].token, name);

    std::wstring modelName(L"@");
    const ModelHandle model = CKTmodCrt(ckt, kSpectType, modelName, kNoModel);
    auto [instance, handle] = CKTcrtElt(ckt, model, name.data(), name.size());
    BindCardTerminals(ckt, instance, t.data(), t.size());

    const LeadingValue<T> leading = ReadElementParams(ckt, tables, card, cur, kSpectType, instance, name);
    if (leading.given)
        SetCardParam(ckt, card, L"pp", ParamVariant<T>(std::vector<RealOf<T>>{leading.value}), kSpectType,
                     instance);
    g.fra.instanceNames[handle] = name;
}

TARVEX_INSTANTIATE_SLOT(CardReaderSlot, ParseAtSignCard)

} // namespace tarvex

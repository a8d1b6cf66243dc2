// The co-simulation card: the element name (first letter U+00C5), 32 node
// names and the name of a built-in chip model; anything after the model name
// is ignored. Cards of one model name share one model. Which chip the name
// stands for is settled at set-up, so a card naming no built-in chip is
// refused there with the element and the model named.
#include "engine/core/solver_traits.h"
#include "engine/core/tarvex_error.h"
#include "engine/core/text_cursor.h"
#include "engine/devices/registry/circuit_store.h"
#include "engine/devices/registry/device_table.h"
#include "engine/devices/scaffold/element_card.h"
#include "engine/devices/special/cosim/cosim_device.h"
#include "engine/netlist/cards/card.h"
#include "engine/netlist/elements/element_dispatch_readers.h"
#include "engine/netlist/nodes/node_name_table.h"
#include "engine/netlist/solver_globals.h"
#include "engine/netlist/subckt/hier_names.h"

#include <string>

namespace tarvex {

template <class T> void ParseCosimCard(CKTcircuit<T>* ckt, ParseTables<T>& tables, Card* card) {
    SolverGlobals<T>& g = OwnerOf(ckt);
    const wchar_t* cur = card->text;
    const ElementHead<T, 32> head = ReadElementHead<T, 32>(ckt, tables, card, &cur);

    std::wstring modelName;
    NextCardToken(&modelName, &cur, true, nullptr);
    if (modelName.empty())
        RaiseTarvexErrorStr(L"{:s}: Missing chip model name: the card takes 32 nodes, then the model name.",
                            head.name);
    std::wstring registered = LookupHierName(g, L"", modelName);
    const ModelHandle model = CKTmodCrt(ckt, kCosimType, registered, kNoModel);

    auto& here =
        static_cast<COSIMinstance<T>&>(*CKTcrtElt(ckt, model, head.name.data(), head.name.size()).first);
    for (std::size_t k = 0; k < 32; ++k) {
        const CKTnode<T>* node = head.terminals[k].node;
        if (node->number == 0 && !g.groundConnected) g.groundConnected = 1;
        here.nodes[k] = static_cast<std::int32_t>(node->number);
    }
}

TARVEX_INSTANTIATE_SLOT(CardReaderSlot, ParseCosimCard)

} // namespace tarvex

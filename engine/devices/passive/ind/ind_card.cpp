// Reading an L card: name, two nodes, an optional leading inductance, then
// name=value parameters (a flux= expression last). All L cards of a parse are
// instances of one default model "L".
#include "engine/circuit/circuit.h"
#include "engine/core/text_cursor.h"
#include "engine/devices/passive/ind/ind_device.h"
#include "engine/devices/passive/two_terminal_card.h"
#include "engine/devices/registry/param_by_name.h"
#include "engine/netlist/cards/card.h"
#include "engine/netlist/cards/card_value_helpers.h"
#include "engine/netlist/elements/element_dispatch_readers.h"
#include "engine/netlist/elements/instance_params.h"
#include "engine/netlist/nodes/node_name_table.h"
#include "engine/netlist/solver_globals.h"
#include "engine/netlist/subckt/hier_names.h"

#include <array>
#include <string>

namespace tarvex {

namespace {

template <class T> ModelHandle DefaultInductorModel(CKTcircuit<T>* ckt, ParseTables<T>& tables) {
    std::uint64_t& slot = tables.defaultModels[kInductorDefaultModelSlot];
    if (slot == ~std::uint64_t{0}) {
        std::wstring name = LookupHierName(OwnerOf(ckt), L"", L"L");
        slot = CKTmodCrt(ckt, kInductorType, name, kNoModel);
    }
    return static_cast<ModelHandle>(slot);
}

} // namespace

template <class T> void ParseInductorCard(CKTcircuit<T>* ckt, ParseTables<T>& tables, Card* card) {
    const wchar_t* cur = card->text;
    const TwoTerminalHead<T> head = ReadTwoTerminalHead(ckt, tables, card, &cur);
    const ModelHandle model = DefaultInductorModel(ckt, tables);
    GENinstance* instance = CKTcrtElt(ckt, model, head.name.data(), head.name.size()).first;
    BindTwoTerminals(ckt, instance, head);
    ReadTrailingParams(ckt, tables, card, cur, kInductorType, instance, head.name, L"inductance");
}

template void ParseInductorCard(CKTcircuit<solver_traits::Binary64T>*, ParseTables<solver_traits::Binary64T>&,
                                Card*);
template void ParseInductorCard(CKTcircuit<solver_traits::Binary80T>*, ParseTables<solver_traits::Binary80T>&,
                                Card*);

} // namespace tarvex

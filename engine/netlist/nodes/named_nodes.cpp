// Nodes that devices make under their own hierarchical names during set-up. The
// names are entered in the current parse's name table, so these live with it.
#include "engine/netlist/nodes/named_nodes.h"

#include "engine/circuit/circuit.h"
#include "engine/netlist/solver_globals.h"
#include "engine/netlist/subckt/hier_names.h"

namespace tarvex {

// Creates circuit nodes for devices and enters their owner and suffix names in the name table of
// the circuit's owner. CKTnewNode appends a current node on every call, while CKTmkVolt looks for
// a node to reuse before it appends a voltage node. Both ensure ground exists before appending.
template <class T>
CKTnode<T>* CKTnewNode(CKTcircuit<T>* ckt, std::wstring_view owner, std::wstring_view suffix) {
    CKTensureGround(ckt);
    CKTnode<T>& node = ckt->CKTnodes.emplace_back();
    // The record is appended first because registration takes its address.
    std::wstring joined = RegisterHierNodeName(OwnerOf(ckt), owner, suffix, &node).second;
    node.name = std::move(joined);
    node.flags = kNodeKindCurrent;
    // The number is the record's index: the second record gets 1.
    node.number = static_cast<std::uint32_t>(ckt->CKTnodes.size() - 1);
    return &node;
}

template <class T>
CKTnode<T>* CKTmkVolt(CKTcircuit<T>* ckt, std::wstring_view owner, std::wstring_view suffix) {
    auto [existing, joined] = RegisterHierNodeName<T>(OwnerOf(ckt), owner, suffix, nullptr);
    // A match numbered 0 is not reused; control goes on to append a node.
    if (existing && existing->number != 0) return existing;
    CKTensureGround(ckt);
    CKTnode<T>& node = CKTappendNode(ckt);
    node.name = std::move(joined);
    node.flags = kNodeKindVoltage;
    return &node;
}

#define TARVEX_NAMED_NODES(T)                                                                                \
    template CKTnode<T>* CKTnewNode(CKTcircuit<T>*, std::wstring_view, std::wstring_view);                   \
    template CKTnode<T>* CKTmkVolt(CKTcircuit<T>*, std::wstring_view, std::wstring_view);
// The template bodies live in this source file, so each number type needs an instantiation here to
// link.
TARVEX_NAMED_NODES(solver_traits::Binary64T)
TARVEX_NAMED_NODES(solver_traits::Binary80T)
#undef TARVEX_NAMED_NODES

} // namespace tarvex

// Renumbering for a new frame of reference: node 0 and the chosen record's
// number trade places on every terminal of every live instance, from the type's
// last terminal down to the first, and in the node variables of every
// expression compiled for the circuit, which name nodes by their numbers too.
#include "engine/devices/registry/circuit_store.h"
#include "engine/netlist/nodes/node_name_table.h"

#include "engine/circuit/circuit.h"
#include "engine/core/solver_traits.h"
#include "engine/devices/registry/device_record_bases.h"
#include "engine/devices/registry/device_table.h"
#include "engine/expr/expr_kinds.h"
#include "engine/expr/param_variant.h"
#include "engine/expr/parse_tree.h"
#include "engine/netlist/solver_globals.h"

namespace tarvex {

namespace {

template <class T> void RenumberExpressionNodes(CKTcircuit<T>* ckt, std::uint32_t r) {
    if (!ckt->owner) return;
    for (const auto& [expression, circuit] : OwnerOf(ckt).liveExpressions->entries) {
        if (circuit != ckt) continue;
        for (std::size_t k = 0; k < expression->vars.size(); ++k) {
            if (expression->varKinds[k] != VAR_NODE || !HasNode(expression->vars[k])) continue;
            std::uint32_t& node = std::get<kValueNode>(expression->vars[k]);
            if (node == 0)
                node = r;
            else if (node == r)
                node = 0;
        }
    }
}

} // namespace

template <class T> void CKTrenumberReference(CKTcircuit<T>* ckt) {
    if (!ckt->referenceRecord) return;
    const auto r = static_cast<std::int32_t>(ckt->referenceRecord->number);
    RenumberExpressionNodes(ckt, static_cast<std::uint32_t>(r));
    if (!ckt->models) return;
    for (std::int32_t type = 0; type < kDeviceTypeCount; ++type) {
        const auto terminals = static_cast<std::int32_t>(DeviceNodeCount<T>(type));
        if (terminals == 0) continue;
        for (const DevicePair& pair : ckt->models->GatherPairs(&type, 1)) {
            for (std::int32_t k = terminals; k >= 1; --k) {
                std::int32_t& node = *pair.instance->Terminal(k);
                if (node == 0)
                    node = r;
                else if (node == r)
                    node = 0;
            }
        }
    }
}

template void CKTrenumberReference(CKTcircuit<solver_traits::Binary64T>*);
template void CKTrenumberReference(CKTcircuit<solver_traits::Binary80T>*);

} // namespace tarvex

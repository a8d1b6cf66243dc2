// What the circuit set-up, the topology checks and the operating point ask of
// the behavioural sources as a whole: display names, dangling current
// sources, nodes and devices their expressions refer to, the largest variable
// count and whether any source gives a value with the circuit at rest.
#include "engine/circuit/circuit.h"
#include "engine/circuit/hier_display_names.h"
#include "engine/core/raise_format.h"
#include "engine/core/tarvex_error.h"
#include "engine/devices/passive/asrc/asrc_device.h"
#include "engine/devices/passive/asrc/asrc_load_support.h"
#include "engine/devices/registry/device_refs.h"
#include "engine/expr/expr_kinds.h"
#include "engine/expr/parse_tree.h"
#include "engine/expr/parse_tree_eval.h"
#include "engine/expr/source_derivatives.h"
#include "engine/netlist/solver_globals.h"
#include "engine/sparse/sparse_matrix.h"

#include <algorithm>
#include <string>
#include <vector>

namespace tarvex {

namespace {

constexpr wchar_t kSectionMark = 0x00A7;

template <class T, class Visit> void ForEachLive(CKTcircuit<T>* circuit, Visit&& visit) {
    for (auto& entry : ASRCmodels(circuit))
        for (ASRCinstance<T>& here : entry.instances)
            if (here.IsLive()) visit(here);
}

} // namespace

template <class T> void ASRCmaxTerms(CKTcircuit<T>* circuit) {
    std::int32_t& largest = OwnerOf(circuit).maxExpressionTerms;
    largest = 0;
    ForEachLive(circuit, [&](ASRCinstance<T>& here) {
        if (here.expression)
            largest = std::max(largest, static_cast<std::int32_t>(here.expression->vars.size()));
    });
}

template <class T> bool ASRChasOffset(CKTcircuit<T>* circuit) {
    using R = typename T::Real;
    SolverGlobals<T>& g = OwnerOf(circuit);
    std::vector<R> values;
    bool offset = false;
    ForEachLive(circuit, [&](ASRCinstance<T>& here) {
        CompiledExpression<T>* e = here.expression.get();
        if (offset || e == nullptr) return;
        // The circuit at rest: no voltage, no current, time 0; only the temperature is real.
        values.assign(e->vars.size(), R(0));
        for (std::size_t k = 0; k < e->vars.size(); ++k) {
            const std::int32_t kind = e->varKinds[k];
            if (kind == VAR_NODE || kind == VAR_CURRENT || kind == kTermDeviceQuantity) continue;
            if (kind != VAR_NAME) RaiseInternalError(9);
            const std::wstring& name = AsText(e->vars[k]);
            if (name == L"temp") {
                values[k] = static_cast<R>(circuit->temp) - R(273.15);
            } else if (name != L"time") {
                RaiseTarvexErrorStrStr(L"{:s}: Unknown quantity in expression: {:s}",
                                       AsrcDisplayName(here.name), name);
            }
        }
        RefreshCachedNodes(g, e, values.data());
        offset = EvaluateParseTree(g, e->root, values.data()) != R(0);
    });
    return offset;
}

// A terminal node that nothing gave a matrix row (the source's own current only
// reaches the right-hand side there). The row map is asked rather than the
// matrix size: such a node keeps its equation number, which can lie below the
// size when the nodes numbered after it have rows.
template <class T> void ASRCcheckDangling(CKTcircuit<T>* circuit) {
    if (!circuit->matrix) return;
    const MatrixFrame<T>& matrix = *circuit->matrix;
    const auto rowless = [&](std::int32_t node) { return node > 0 && !spHasRow(matrix, node); };
    ForEachLive(circuit, [&](ASRCinstance<T>& here) {
        if (here.kind == kAsrcCurrent && (rowless(here.nodes[0]) || rowless(here.nodes[1])))
            RaiseTarvexErrorStr(L"Dangling arbitrary current source: {:s}\n", AsrcDisplayName(here.name));
    });
}

template <class T> void ASRCdisplayNames(CKTcircuit<T>* circuit) {
    ForEachLive(circuit, [](ASRCinstance<T>& here) {
        if (here.name.find(kSectionMark) == std::wstring::npos) return;
        std::wstring shown;
        HierNodeName(shown, here.name);
        here.name = std::move(shown);
    });
}

template <class T> bool ASRCnodeUnreferenced(CKTcircuit<T>* circuit, std::int32_t node) {
    if (node < 0) return true;
    bool referenced = false;
    ForEachLive(circuit, [&](ASRCinstance<T>& here) {
        referenced = referenced || DevRefUsesNode(here.expression.get(), static_cast<std::uint32_t>(node));
    });
    return !referenced;
}

template <class T> void ASRCdetachDevice(CKTcircuit<T>* circuit, InstanceHandle device) {
    ForEachLive(circuit, [&](ASRCinstance<T>& here) { DevRefDetach(here.expression.get(), device); });
}

template <class T> std::wstring_view ASRCcurrentSourceAtNode(CKTcircuit<T>* circuit, std::uint32_t node) {
    const auto at = static_cast<std::int32_t>(node);
    for (auto& entry : ASRCmodels(circuit))
        for (ASRCinstance<T>& here : entry.instances)
            if (here.IsLive() && here.kind == kAsrcCurrent && (here.nodes[0] == at || here.nodes[1] == at))
                return here.name;
    return {};
}

#define TARVEX_ASRC_CIRCUIT_OPS_INSTANTIATE(T)                                                               \
    template bool ASRCnodeUnreferenced<T>(CKTcircuit<T>*, std::int32_t);                                     \
    template void ASRCdetachDevice<T>(CKTcircuit<T>*, InstanceHandle);                                       \
    template std::wstring_view ASRCcurrentSourceAtNode<T>(CKTcircuit<T>*, std::uint32_t);

TARVEX_ASRC_CIRCUIT_OPS_INSTANTIATE(solver_traits::Binary64T)
TARVEX_ASRC_CIRCUIT_OPS_INSTANTIATE(solver_traits::Binary80T)
TARVEX_INSTANTIATE_SLOT(CircuitSlot, ASRCmaxTerms)
TARVEX_INSTANTIATE_SLOT(CircuitQuerySlot, ASRChasOffset)
TARVEX_INSTANTIATE_SLOT(CircuitSlot, ASRCcheckDangling)
TARVEX_INSTANTIATE_SLOT(CircuitSlot, ASRCdisplayNames)

} // namespace tarvex

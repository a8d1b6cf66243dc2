// TXL set-up: the branch currents and matrix elements of every line, its two line states and
// the end nodes it shares with the other lines naming the same node; a line with little
// loss per inductance and little conductance is taken as lossless, any other has its
// responses fitted; a small-signal analysis, for which the line has no load, is refused
// naming the line. The circuit load runs the lines' passes from the list of evaluations
// made before the device loads.
#include "engine/circuit/circuit.h"
#include "engine/circuit/hier_display_names.h"
#include "engine/circuit/node_table.h"
#include "engine/core/raise_format.h"
#include "engine/core/run_log.h"
#include "engine/devices/lines/line_small_signal.h"
#include "engine/devices/lines/txl/txl_device.h"
#include "engine/devices/registry/circuit_store.h"
#include "engine/devices/registry/device_table.h"
#include "engine/netlist/nodes/floating_node.h"
#include "engine/netlist/nodes/named_nodes.h"
#include "engine/netlist/solver_globals.h"
#include "engine/sparse/sparse_matrix.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <string>

namespace tarvex {

template <class T> void TXLsetup(MatrixFrame<T>* matrix, CKTcircuit<T>* circuit, int*) {
    using R = typename T::Real;
    SolverGlobals<T>& g = OwnerOf(circuit);
    std::map<std::wstring, std::shared_ptr<TxlEndNode<R>>> ends;
    const auto endNode = [&](std::int32_t number) {
        const std::wstring& name = CKTnodeNameRefByNumber(circuit, static_cast<std::uint32_t>(number));
        auto& slot = ends[name];
        if (!slot) slot = std::make_shared<TxlEndNode<R>>(TxlEndNode<R>{name, 0, 0});
        return slot;
    };
    bool any = false;
    const auto weights = std::make_shared<TxlWeightTables<R>>();
    for (auto& entry : TXLmodels(circuit)) {
        TXLmodel<T>& model = entry.model;
        if (!(model.length > 0)) model.length = 1.0;
        for (TXLinstance<T>& here : entry.instances) {
            if (!here.IsLive()) continue;
            any = true;
            RefuseSmallSignalLine(circuit, here.name, L"TXL lossy transmission line");
            if (here.branch1 == 0)
                here.branch1 = static_cast<std::int32_t>(CKTnewNode(circuit, here.name, L"branch1")->number);
            if (here.branch2 == 0)
                here.branch2 = static_cast<std::int32_t>(CKTnewNode(circuit, here.name, L"branch2")->number);
            const std::int32_t p = here.nodes[0], n = here.nodes[1], b1 = here.branch1, b2 = here.branch2;
            // The conductor carries DC from one end to the other, so a node reached only
            // through lines is not floating.
            CKTconnectNodes(g, p, n);
            MatrixFrame<T>& m = *matrix;
            here.posPos = spGetElement(m, p, p);
            here.posNeg = spGetElement(m, p, n);
            here.negPos = spGetElement(m, n, p);
            here.negNeg = spGetElement(m, n, n);
            here.b1Pos = spGetElement(m, b1, p);
            here.b2Neg = spGetElement(m, b2, n);
            here.negB2 = spGetElement(m, n, b2);
            here.posB1 = spGetElement(m, p, b1);
            here.b1b1 = spGetElement(m, b1, b1);
            here.b2b2 = spGetElement(m, b2, b2);
            here.b1Neg = spGetElement(m, b1, n);
            here.b2Pos = spGetElement(m, b2, p);
            here.b1B2 = spGetElement(m, b1, b2);
            here.b2B1 = spGetElement(m, b2, b1);

            here.accepted = std::make_unique<TxlLine<R>>();
            here.working = std::make_unique<TxlLine<R>>();
            here.end1 = endNode(p);
            here.end2 = endNode(n);
            here.history.clear();
            here.weights = weights;
            here.loadedTime = -1;
            here.flags = static_cast<std::uint8_t>(here.flags & ~kTxlHistoryStarted);

            const R len = (here.flags & kTxlLengthGiven) ? here.length : model.length;
            if (len == 0) RaiseTarvexErrorArgs(L"TXL: transmission line of zero length");
            const R l = std::max(model.l, R(1e-12)); // a NaN counts as smaller
            TxlLine<R>& line = *here.accepted;
            if (model.r / l < R(500000) && model.g < R(0.01)) {
                line.lossless = true;
                line.delay = std::sqrt(l * model.c) * len * R(1e12);
                line.admittanceDirect = line.voltageTransferDirect = std::sqrt(model.c / l);
                line.currentTransferDirect = 1;
                line.admittanceSum = 0;
            } else if (TXLfitLine(model.r, l, model.g, model.c, len, line)) {
                LogWriteNotice(g, L"WARNING: KSPICE device has two Imaginary Roots.\n");
            }
        }
    }
    if (!any) return;
    for (const auto& e : g.preLoadEvaluations)
        if (e.function == &TXLloadLines<T>) return;
    g.preLoadEvaluations.push_back({&TXLloadLines<T>, nullptr, nullptr});
}

template <class T> double TXLminDelay(CKTcircuit<T>* circuit) {
    if (TXLmodels(circuit).empty()) return 0;
    double least = 1e308;
    for (auto& entry : TXLmodels(circuit))
        for (TXLinstance<T>& here : entry.instances)
            if (here.IsLive() && here.accepted) least = std::min(least, static_cast<double>(here.accepted->delay));
    const double whole = least >= 2147483647.0 ? 2147483647.0 : std::trunc(least);
    return std::max(1.0, whole) * 1e-12;
}

#define TARVEX_TXL_SETUP_INSTANTIATE(T)                                                                      \
    template void TXLsetup<T>(MatrixFrame<T>*, CKTcircuit<T>*, int*);                                        \
    template double TXLminDelay<T>(CKTcircuit<T>*);

TARVEX_TXL_SETUP_INSTANTIATE(solver_traits::Binary64T)
TARVEX_TXL_SETUP_INSTANTIATE(solver_traits::Binary80T)

} // namespace tarvex

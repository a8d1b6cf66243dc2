// Coupled-line set-up: the branch variables of every conductor at both ends, the end nodes by
// name, the matrix elements, the two line states with the modal responses, and the DC
// two-port. A line whose conductor count or per-length vectors cannot describe it is refused
// naming its model, and a small-signal analysis, for which the line has no load, naming the
// line. The circuit load runs the lines' passes from the list of evaluations made before the
// device loads.
#include "engine/circuit/circuit.h"
#include "engine/circuit/node_table.h"
#include "engine/core/raise_format.h"
#include "engine/devices/lines/cpl/cpl_device.h"
#include "engine/devices/lines/line_small_signal.h"
#include "engine/devices/registry/circuit_store.h"
#include "engine/devices/registry/device_table.h"
#include "engine/netlist/nodes/floating_node.h"
#include "engine/netlist/nodes/named_nodes.h"
#include "engine/netlist/solver_globals.h"
#include "engine/sparse/sparse_matrix.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <map>
#include <memory>
#include <string>
#include <utility>

namespace tarvex {

// Prepares the live coupled lines in one pass over the models: sizes are checked, branch unknowns
// made or reused, node names resolved to numbers, matrix elements taken, then the accepted state
// and the DC tables filled. Node and branch numbers come first because they are the rows and
// columns of the matrix elements. Lines share end nodes by name, one table of step weights, and
// responses by model and length. The load pass is registered once a live line was seen. The
// minimum delay is read from the accepted states, so it depends on set-up having run.
template <class T> void CPLsetup(MatrixFrame<T>* matrix, CKTcircuit<T>* circuit, int*) {
    using R = typename T::Real;
    SolverGlobals<T>& g = OwnerOf(circuit);
    // Lines that meet at one node name get the same end node object. The map lives for this call
    // only; the instances' shared pointers keep the nodes alive afterwards.
    std::map<std::wstring, std::shared_ptr<TxlEndNode<R>>> ends;
    const auto endNode = [&](const std::wstring& name) {
        auto& slot = ends[name];
        if (!slot) slot = std::make_shared<TxlEndNode<R>>(TxlEndNode<R>{name, 0, 0});
        return slot;
    };
    bool any = false;
    std::map<std::pair<const CPLmodel<T>*, R>, const CPLinstance<T>*> built;
    const auto weights =
        std::make_shared<LineStepWeights<R, std::complex<R>, std::array<std::complex<R>, 3>>>();
    for (auto& entry : CPLmodels(circuit)) {
        CPLmodel<T>& model = entry.model;
        if (model.r.empty())
            RaiseTarvexErrorArgs(L"Missing resistance per length of coupled transmission line model \"{:s}\"",
                                 std::wstring_view(model.name));
        // Written as a negated test so that NaN is replaced by 1 along with zero and negative
        // lengths.
        if (!(model.length > 0)) model.length = 1;
        for (CPLinstance<T>& here : entry.instances) {
            if (!here.IsLive()) continue;
            any = true;
            RefuseSmallSignalLine(circuit, here.name, L"CPL coupled transmission line");
            const int n = here.dimension;
            // A negative count is clamped before the cast, which would otherwise make it a huge
            // size; the test below still refuses it through n. The vectors hold an upper triangle
            // with its diagonal: 3 conductors need 3 * 4 / 2 = 6 values.
            const auto nn = static_cast<std::size_t>(std::max(n, 0));
            const std::size_t packed = nn * (nn + 1) / 2;
            if (n < 1 || n > kCplMaxConductors || here.posNodeNames.size() < nn || here.negNodeNames.size() < nn)
                RaiseTarvexErrorArgs(L"Coupled transmission line of model \"{:s}\": {:d} conductors cannot be built",
                                     std::wstring_view(model.name), n);
            if (model.r.size() < packed || model.l.size() < packed || model.c.size() < packed ||
                (!model.g.empty() && model.g.size() < packed))
                RaiseTarvexErrorArgs(L"Coupled transmission line model \"{:s}\" gives fewer than {:d} values of r, l, "
                                     L"c or g for {:d} conductors",
                                     std::wstring_view(model.name), static_cast<int>(packed), n);
            // On a repeated set-up with the same count, resize keeps the branch numbers already
            // made, which the flags below then leave alone.
            here.posNumbers.resize(nn);
            here.negNumbers.resize(nn);
            here.branch1Numbers.resize(nn);
            here.branch2Numbers.resize(nn);
            if (!(here.flags & kCplBranch1Made)) {
                for (int i = 0; i < n; ++i)
                    here.branch1Numbers[static_cast<std::size_t>(i)] = static_cast<std::int32_t>(
                        CKTnewNode(circuit, here.name, FormatWide(L"branch1_{:d}", i))->number);
                here.flags |= kCplBranch1Made;
            }
            if (!(here.flags & kCplBranch2Made)) {
                for (int i = 0; i < n; ++i)
                    here.branch2Numbers[static_cast<std::size_t>(i)] = static_cast<std::int32_t>(
                        CKTnewNode(circuit, here.name, FormatWide(L"branch2_{:d}", i))->number);
                here.flags |= kCplBranch2Made;
            }
            // The two name tests are independent, so a conductor with both ends on one node gets
            // that number twice. A name that matches no node leaves its number unchanged, which is
            // 0 on a first set-up.
            for (const CKTnode<T>& node : circuit->CKTnodes)
                for (std::size_t i = 0; i < nn; ++i) {
                    if (node.name == here.posNodeNames[i]) here.posNumbers[i] = static_cast<std::int32_t>(node.number);
                    if (node.name == here.negNodeNames[i]) here.negNumbers[i] = static_cast<std::int32_t>(node.number);
                }
            for (auto* table : {&here.b1b1, &here.b2b2, &here.posB1, &here.negB2, &here.posPos, &here.negNeg,
                                &here.negPos, &here.posNeg})
                table->assign(nn, nullptr);
            for (auto* table : {&here.b1Pos, &here.b2Neg, &here.b1Neg, &here.b2Pos, &here.b1B2, &here.b2B1})
                table->assign(nn * nn, nullptr);
            MatrixFrame<T>& m = *matrix;
            for (std::size_t i = 0; i < nn; ++i) {
                const std::int32_t p = here.posNumbers[i], q = here.negNumbers[i];
                const std::int32_t b1 = here.branch1Numbers[i], b2 = here.branch2Numbers[i];
                // Each conductor carries DC from its input to its output end.
                CKTconnectNodes(g, p, q);
                here.b1b1[i] = spGetElement(m, b1, b1);
                here.b2b2[i] = spGetElement(m, b2, b2);
                here.posB1[i] = spGetElement(m, p, b1);
                here.negB2[i] = spGetElement(m, q, b2);
                here.posPos[i] = spGetElement(m, p, p);
                here.negNeg[i] = spGetElement(m, q, q);
                here.negPos[i] = spGetElement(m, q, p);
                here.posNeg[i] = spGetElement(m, p, q);
                for (std::size_t j = 0; j < nn; ++j) {
                    // Row i, column j of an n by n table: with 3 conductors, i = 1 and j = 2 give
                    // 5.
                    const std::size_t ij = i * nn + j;
                    const std::int32_t pj = here.posNumbers[j], qj = here.negNumbers[j];
                    here.b1Pos[ij] = spGetElement(m, b1, pj);
                    here.b2Neg[ij] = spGetElement(m, b2, qj);
                    here.b1Neg[ij] = spGetElement(m, b1, qj);
                    here.b2Pos[ij] = spGetElement(m, b2, pj);
                    here.b1B2[ij] = spGetElement(m, b1, here.branch2Numbers[j]);
                    here.b2B1[ij] = spGetElement(m, b2, here.branch1Numbers[j]);
                }
            }

            here.accepted = std::make_unique<CplLine<R>>();
            here.working = std::make_unique<CplLine<R>>();
            here.end1.clear();
            here.end2.clear();
            for (std::size_t i = 0; i < nn; ++i) here.end1.push_back(endNode(here.posNodeNames[i]));
            for (std::size_t i = 0; i < nn; ++i) here.end2.push_back(endNode(here.negNodeNames[i]));
            // A line set up again starts without a past: no history, the started flag cleared, and
            // a time and step of -1, which no transient point has.
            here.history.clear();
            here.weights = weights;
            here.loadedTime = -1;
            here.admittanceDelta = -1;
            here.flags = static_cast<std::uint8_t>(here.flags & ~kCplHistoryStarted);
            CplMatrix<R> rm{}, lm{}, gm{}, cm{};
            std::size_t t = 0;
            // t walks the packed upper triangle row by row; for n = 3 its values 0 to 5 are (0,0),
            // (0,1), (0,2), (1,1), (1,2), (2,2). Each value is mirrored, so the full matrices are
            // symmetric.
            for (int i = 0; i < n; ++i)
                for (int j = i; j < n; ++j, ++t) {
                    // The floor is stored back in the model and covers mutual terms too: an r of 0
                    // becomes 1e-4 for every line of the model.
                    model.r[t] = std::max(model.r[t], R(1e-4));
                    rm[i][j] = rm[j][i] = model.r[t];
                    gm[i][j] = gm[j][i] = model.g.empty() ? R(0) : model.g[t];
                    lm[i][j] = lm[j][i] = model.l[t];
                    cm[i][j] = cm[j][i] = model.c[t];
                }
            const R len = (here.flags & kCplLengthGiven) ? here.length : model.length;
            // Lines of one model and length have the same responses: they are built once.
            const CPLinstance<T>* twin = nullptr;
            // NaN has no place in the map's order and would break its lookups, so such a line gets
            // no twin and is built by itself.
            if (!std::isnan(len)) {
                const CPLinstance<T>*& slot = built[{&model, len}];
                // The slot holds the latest line built with this key, and a different conductor
                // count replaces it. Counts of 2, 3, 2 at one length therefore build three times,
                // while 2, 2, 3 build twice.
                if (!slot || slot->dimension != n) slot = &here;
                twin = slot;
            }
            // The twin came earlier in this loop, so its responses and DC tables are already
            // complete when they are copied.
            if (twin != &here && twin) {
                *here.accepted = *twin->accepted;
                here.dcVoltage = twin->dcVoltage;
                here.dcDrop = twin->dcDrop;
                here.dcReturned = twin->dcReturned;
                here.dcLeak = twin->dcLeak;
                continue;
            }
            CPLbuildResponses(n, rm, lm, gm, cm, len, *here.accepted);
            const CplDcTwoPort<R> dc = CPLdcTwoPort(n, rm, gm, len);
            const auto flat = [n](const CplMatrix<R>& a, std::vector<R>& out) {
                out.clear();
                for (int i = 0; i < n; ++i)
                    for (int j = 0; j < n; ++j) out.push_back(a[i][j]);
            };
            flat(dc.voltage, here.dcVoltage);
            flat(dc.drop, here.dcDrop);
            flat(dc.returned, here.dcReturned);
            flat(dc.leak, here.dcLeak);
        }
    }
    if (!any) return;
    // A repeated set-up finds the pass already listed and must not add it again, or the list would
    // hold it twice.
    for (const auto& e : g.preLoadEvaluations)
        if (e.function == &CPLloadLines<T>) return;
    g.preLoadEvaluations.push_back({&CPLloadLines<T>, nullptr, nullptr});
}

// Takes the shortest modal delay of the live, built lines, cuts it to a whole number of at least 1
// and scales it by 1e-12. A shortest delay of 3.7 gives 3e-12, and 0.4 gives 1e-12. Without models
// the result is 0.
template <class T> double CPLminDelay(CKTcircuit<T>* circuit) {
    if (CPLmodels(circuit).empty()) return 0;
    double least = 1e308;
    for (auto& entry : CPLmodels(circuit))
        for (CPLinstance<T>& here : entry.instances)
            if (here.IsLive() && here.accepted)
                for (int k = 0; k < here.accepted->n; ++k)
                    least = std::min(least, static_cast<double>(here.accepted->modeDelay[k]));
    // Models without a live, built line leave 1e308 here; the cap turns it into 2147483647, so the
    // result is about 2.147e-3.
    const double whole = least >= 2147483647.0 ? 2147483647.0 : std::trunc(least);
    return std::max(1.0, whole) * 1e-12;
}

#define TARVEX_CPL_SETUP_INSTANTIATE(T)                                                                      \
    template void CPLsetup<T>(MatrixFrame<T>*, CKTcircuit<T>*, int*);                                        \
    template double CPLminDelay<T>(CKTcircuit<T>*);

TARVEX_CPL_SETUP_INSTANTIATE(solver_traits::Binary64T)
TARVEX_CPL_SETUP_INSTANTIATE(solver_traits::Binary80T)

} // namespace tarvex

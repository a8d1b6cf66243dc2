// Lossless line set-up and temperature: the two branch currents and internal nodes, the
// matrix elements, defaults of the parameters not given, and the delay (td, or nl/f) with
// the admittance 1/z0. A line without a positive z0 has no meaning and is refused; a
// transient cannot run a line without a positive delay.
#include "engine/circuit/circuit.h"
#include "engine/circuit/hier_display_names.h"
#include "engine/core/raise_format.h"
#include "engine/devices/lines/tra/tra_device.h"
#include "engine/devices/registry/circuit_store.h"
#include "engine/devices/registry/device_table.h"
#include "engine/netlist/nodes/floating_node.h"
#include "engine/netlist/nodes/named_nodes.h"
#include "engine/netlist/solver_globals.h"
#include "engine/sparse/sparse_matrix.h"

#include <string>
#include <string_view>

namespace tarvex {

namespace {

// Prepares the live lossless lines for solving and finds the shortest delay that matters to a
// transient. TRAsetup creates the extra unknowns, clears the wave history, fetches the matrix
// elements and settles the parameters; TRAtemp then derives td and y0 from them. TRAtemp has to
// follow TRAsetup, because it divides by the z0 checked and the f defaulted there, and TRAminDelay
// has to follow TRAtemp, because it reads td. The results pass from one to the next in the
// TRAinstance records.
template <class T>
std::int32_t TraVariable(CKTcircuit<T>* circuit, const TRAinstance<T>& here, std::wstring_view suffix) {
    return static_cast<std::int32_t>(CKTmkVolt(circuit, here.name, suffix)->number);
}

// A port current is a branch unknown, not a node: the node shunts of the options
// (gshunt, cshunt, cshuntintern) and the nodesets act on voltage nodes only.
template <class T>
std::int32_t TraBranch(CKTcircuit<T>* circuit, const TRAinstance<T>& here, std::wstring_view suffix) {
    return static_cast<std::int32_t>(CKTnewNode(circuit, here.name, suffix)->number);
}

} // namespace

template <class T> void TRAsetup(MatrixFrame<T>* matrix, CKTcircuit<T>* circuit, int*) {
    SolverGlobals<T>& g = OwnerOf(circuit);
    for (auto& entry : TRAmodels(circuit)) {
        for (TRAinstance<T>& here : entry.instances) {
            if (!here.IsLive()) continue;
            const std::int32_t n1 = here.nodes[0];
            const std::int32_t n2 = here.nodes[1];
            const std::int32_t n3 = here.nodes[2];
            const std::int32_t n4 = here.nodes[3];
            // The terminals are joined within each port; no connection between the two ports is
            // declared here.
            CKTconnectNodes(g, n1, n2);
            CKTconnectNodes(g, n3, n4);
            // Zero stands for not yet created, so a repeated set-up keeps the unknowns it already
            // has instead of adding a second set.
            if (here.branch1 == 0) here.branch1 = TraBranch(circuit, here, L"i1");
            if (here.branch2 == 0) here.branch2 = TraBranch(circuit, here, L"i2");
            if (here.nodes[4] == 0) here.nodes[4] = TraVariable(circuit, here, L"int1");
            if (here.nodes[5] == 0) here.nodes[5] = TraVariable(circuit, here, L"int2");
            // Room for 5 triples of 3 values: the first one and the 4 that historyCapacity counts.
            // Size and capacity must change together.
            here.history.assign(15, 0);
            here.historyCapacity = 4;
            here.lastPoint = 0;

            const std::int32_t b1 = here.branch1;
            const std::int32_t b2 = here.branch2;
            const std::int32_t i1 = here.nodes[4];
            const std::int32_t i2 = here.nodes[5];
            MatrixFrame<T>& m = *matrix;
            // Element names give the row, then the column. Besides its own port's int1 and neg1,
            // row b1 takes columns n3, n4 and b2, the unknowns from which TraWaveFromPort2 forms
            // the wave that drives port 1; row b2 mirrors this.
            here.br1Br2 = spGetElement(m, b1, b2);
            here.br1Int1 = spGetElement(m, b1, i1);
            here.br1Neg1 = spGetElement(m, b1, n2);
            here.br1Neg2 = spGetElement(m, b1, n4);
            here.br1Pos2 = spGetElement(m, b1, n3);
            here.br2Br1 = spGetElement(m, b2, b1);
            here.br2Int2 = spGetElement(m, b2, i2);
            here.br2Neg1 = spGetElement(m, b2, n2);
            here.br2Neg2 = spGetElement(m, b2, n4);
            here.br2Pos1 = spGetElement(m, b2, n1);
            here.int1Br1 = spGetElement(m, i1, b1);
            here.int1Int1 = spGetElement(m, i1, i1);
            here.int1Pos1 = spGetElement(m, i1, n1);
            here.int2Br2 = spGetElement(m, i2, b2);
            here.int2Int2 = spGetElement(m, i2, i2);
            here.int2Pos2 = spGetElement(m, i2, n3);
            here.neg1Br1 = spGetElement(m, n2, b1);
            here.neg2Br2 = spGetElement(m, n4, b2);
            here.pos1Int1 = spGetElement(m, n1, i1);
            here.pos1Pos1 = spGetElement(m, n1, n1);
            here.pos2Int2 = spGetElement(m, n3, i2);
            here.pos2Pos2 = spGetElement(m, n3, n3);

            if (!(here.given & kTraGivenNl)) here.nl = 0.25;
            if (!(here.given & kTraGivenF)) here.f = 1e9;
            if (!(here.given & kTraGivenRel)) here.relTol = 1;
            if (!(here.given & kTraGivenAbs)) here.absTol = 1;
            // Written as a negated comparison so that a NaN is refused along with zero and
            // negative values. A z0 that was not given gets its own message first.
            if (!(here.given & kTraGivenZ0) || !(here.z0 > 0)) {
                std::wstring display;
                HierVarNameCap(display, here.name);
                if (!(here.given & kTraGivenZ0))
                    RaiseTarvexErrorArgs(L"{:s}: transmission line Z0 must be given", display);
                RaiseTarvexErrorArgs(L"{:s}: transmission line Z0 must be positive", display);
            }
        }
    }
}

template <class T> void TRAtemp(CKTcircuit<T>* circuit) {
    // Compares the first five characters, so a longer name that starts with .tran counts as a
    // transient too.
    const bool transient = std::wstring_view(circuit->analysisName).substr(0, 5) == L".tran";
    for (auto& entry : TRAmodels(circuit)) {
        for (TRAinstance<T>& here : entry.instances) {
            if (!here.IsLive()) continue;
            // A given td wins over nl and f. With both defaults the delay is 0.25 / 1e9 = 0.25 ns.
            // The given bit stays clear, so the next run derives td afresh from the current nl and
            // f.
            if (!(here.given & kTraGivenTd)) here.td = here.nl / here.f;
            here.y0 = 1 / here.z0;
            if (transient && !(here.td > 0)) {
                std::wstring display;
                HierVarNameCap(display, here.name);
                RaiseTarvexErrorArgs(L"{:s}: Td must be positive definite in a transient analysis.", display);
            }
        }
    }
}

template <class T> double TRAminDelay(CKTcircuit<T>* circuit) {
    double least = 1e300;
    // Delays up to a millionth of the final time are left out, so a very short line does not set
    // the result: with a final time of 1 ms the floor is 1 ns, and a 0.25 ns line is passed over.
    const double floor = 1e-6 * circuit->CKTfinalTime;
    for (auto& entry : TRAmodels(circuit))
        for (TRAinstance<T>& here : entry.instances) {
            const double td = static_cast<double>(here.td);
            if (here.IsLive() && td > floor && td < least) least = td;
        }
    // Stays at 1e300 when no live line has a delay above the floor, so callers see a huge delay
    // and not zero.
    return least;
}

#define TARVEX_TRA_SETUP_INSTANTIATE(T)                                                                      \
    template void TRAsetup<T>(MatrixFrame<T>*, CKTcircuit<T>*, int*);                                        \
    template void TRAtemp<T>(CKTcircuit<T>*);                                                                \
    template double TRAminDelay<T>(CKTcircuit<T>*);

TARVEX_TRA_SETUP_INSTANTIATE(solver_traits::Binary64T)
TARVEX_TRA_SETUP_INSTANTIATE(solver_traits::Binary80T)

} // namespace tarvex

// The voltage source's small-signal stamps. Matrix element addresses name the
// real part of a complex entry; the imaginary part is the next value. While the
// two-port analysis loads its matrix the sources add no excitation, and its
// input source (Norton form) leaves its conductance to the port termination.
#include "engine/circuit/circuit.h"
#include "engine/devices/passive/vsrc/vsrc_device.h"
#include "engine/netlist/solver_globals.h"

namespace tarvex {

template <class T> void VSRCacLoad(GENmodel*, GENinstance* instance, CKTcircuit<T>* circuit) {
    using R = typename T::Real;
    auto& here = static_cast<VSRCinstance<T>&>(*instance);
    if (here.m == R(0)) return;
    SolverGlobals<T>& g = OwnerOf(circuit);
    const bool suppress = g.netSolving != 0;
    const auto p = static_cast<std::size_t>(here.nodes[0]);
    const auto n = static_cast<std::size_t>(here.nodes[1]);
    const R omega = static_cast<R>(circuit->CKTomega);
    std::vector<R>& rhs = circuit->rhs;
    std::vector<R>& irhs = circuit->CKTirhs;

    if (here.norton) {
        if (!(suppress && here.name == g.netSourceName)) {
            const R gs = here.m / here.rser;
            *here.e1 += gs;
            *here.e2 += gs;
            *here.e3 -= gs;
            *here.e4 -= gs;
            if (!suppress) {
                rhs[p] += gs * here.acReal;
                rhs[n] -= gs * here.acReal;
                irhs[p] += gs * here.acImag;
                irhs[n] -= gs * here.acImag;
            }
        }
        if (here.cpar != R(0)) {
            const R x = here.cpar * omega * here.m;
            here.e1[1] += x;
            here.e2[1] += x;
            here.e3[1] -= x;
            here.e4[1] -= x;
        }
        return;
    }

    if (here.rser != R(0)) {
        const R r = here.rser / here.m;
        if (here.cpar == R(0) || omega == R(0)) {
            here.branchBranch[0] -= r;
        } else {
            // R in parallel with the capacitance m cpar: reactance a, impedance (a c, R c).
            const R a = R(-1) / (here.m * here.cpar * omega);
            const R c = r * a / (a * a + r * r);
            here.branchBranch[0] -= a * c;
            here.branchBranch[1] -= r * c;
        }
    }
    *here.posBranch += R(1);
    *here.negBranch -= R(1);
    *here.branchPos += R(1);
    *here.branchNeg -= R(1);
    if (here.branchBranch) {
        const double limit = g.floatthevlim != 0 && p != 0 && n != 0 ? g.floatthevlim : g.thevlim;
        if (limit != 0) here.branchBranch[0] -= static_cast<R>(limit);
    }
    if (!suppress) {
        const auto b = static_cast<std::size_t>(here.branch);
        rhs[b] += here.acReal;
        irhs[b] += here.acImag;
    }
}

TARVEX_INSTANTIATE_SLOT(InstanceSlot, VSRCacLoad)

} // namespace tarvex

// E parallel load. The branch row (V(n+) - V(n-) - a*Vc - R*I = rhs) is this
// instance's alone and is written directly; the branch column goes through the
// deferred stamps. a is the plain gain times the source-stepping gain factor,
// the table's slope at Vc (its offset on the right-hand side), or for a Laplace
// expression the DC gain or, in a transient, the convolution's instantaneous
// coefficient with the history term on the right-hand side.
#include "engine/circuit/analysis_modes.h"
#include "engine/circuit/circuit.h"
#include "engine/devices/passive/vcvs/source_table_eval.h"
#include "engine/devices/passive/vcvs/vcvs_device.h"
#include "engine/devices/passive/transfer/convolution.h"
#include "engine/devices/scaffold/device_load.h"
#include "engine/netlist/solver_globals.h"

namespace tarvex {

// The most stamps of one instance: its branch row is its own, written at once.
constexpr std::size_t kMostStampsPerVcvs = 7;

template <class T>
void VCVSload(const std::vector<DevicePair>* pairs, CKTcircuit<T>* circuit, SolverWorker<T>* worker) {
    using R = typename T::Real;
    using Stamps = DeferredStamps<T>;
    SolverGlobals<T>& g = OwnerOf(circuit);
    const bool tranOp = (circuit->mode & MODETRANOP) != 0;
    const R gainFactor = static_cast<R>(circuit->CKTgainFact);
    std::vector<R>& rhs = circuit->rhs;
    const std::vector<R>& old = circuit->CKTrhsOld;

    const auto stamp = [&](Stamps& stamps, const VCVSmodel<T>&, VCVSinstance<T>& here) {
        const std::int32_t p = here.nodes[0];
        const std::int32_t n = here.nodes[1];
        const std::int32_t cp = here.nodes[2];
        const std::int32_t cn = here.nodes[3];
        const auto b = static_cast<std::size_t>(here.branch);
        const R vc = old[static_cast<std::size_t>(cp)] - old[static_cast<std::size_t>(cn)];

        stamps.AddIf(p != 0, here.posBranch, R(1), n != 0, here.negBranch, R(-1));
        Stamps::Own(p != 0, here.branchPos, R(1));
        Stamps::Own(n != 0, here.branchNeg, R(-1));
        if (here.branchBranch) {
            const double limit = g.floatthevlim != 0 && p != 0 && n != 0 ? g.floatthevlim : g.thevlim;
            if (limit != 0) Stamps::Own(true, here.branchBranch, -static_cast<R>(limit));
        }

        R a = 0;
        TransferFunctionFields<T>& f = here.transfer;
        if (!f.laplace) {
            if (here.table.empty()) {
                a = gainFactor * here.gain;
            } else {
                R slope = 0;
                const R y = SourceTableEval<T>(here.table, here.tableCursor, vc, slope);
                here.gain = slope;
                a = slope;
                Stamps::Own(true, &rhs[b], y - slope * vc);
            }
        } else if (tranOp) {
            a = static_cast<R>(f.dcGain);
            if (!f.response.empty()) {
                ResetHistory(f.conv.history, static_cast<double>(vc));
                f.conv.committed = 0;
                f.conv.lastT = f.conv.nextT = f.conv.tEval = -1;
            }
        } else if (f.response.empty()) {
            a = static_cast<R>(f.dcGain);
        } else {
            a = static_cast<R>(
                ConvolutionLoad(f.conv, f.response, f.cache, circuit->CKTtime, circuit->CKTdelta));
            Stamps::Own(true, &rhs[b], static_cast<R>(f.conv.out));
        }
        Stamps::Own(cp != 0, here.branchCtrlPos, -a);
        Stamps::Own(cn != 0, here.branchCtrlNeg, a);
    };
    StampEachInstance<VCVSmodel<T>>(pairs, circuit, worker, StampRoom{kMostStampsPerVcvs, kMostStampsPerVcvs},
                                    stamp);
}

TARVEX_INSTANTIATE_SLOT(PairsSlot, VCVSload)

} // namespace tarvex

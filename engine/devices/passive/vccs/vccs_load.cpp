// G parallel load. The output current a*Vc (+ history term) leaves n+ and
// enters n-: a is the plain gain times the source-stepping gain factor, the
// slope of the table or square law at Vc (the rest of its current on the
// right-hand side), or for a Laplace expression the DC gain or, in a transient,
// the convolution's instantaneous coefficient with the history term on the
// right-hand side. With gmincurrents the present gmin shunts the output.
#include "engine/circuit/analysis_modes.h"
#include "engine/circuit/circuit.h"
#include "engine/devices/passive/transfer/convolution.h"
#include "engine/devices/passive/vccs/vccs_device.h"
#include "engine/devices/passive/vcvs/source_table_eval.h"
#include "engine/devices/scaffold/device_load.h"
#include "engine/netlist/solver_globals.h"

namespace tarvex {

// The most stamps of one instance.
constexpr std::size_t kMostStampsPerVccs = 10;

template <class T>
typename T::Real VCCStableCurrent(VCCSinstance<T>& here, typename T::Real vc, typename T::Real& gm) {
    using R = typename T::Real;
    if (here.dir == 0) return SourceTableEval<T>(here.table, here.tableCursor, vc, gm);
    const R k = here.table.front();
    const R d = vc - here.vto;
    if (here.dir > 0 && d > R(0)) {
        gm = R(2) * k * d;
        return k * d * d;
    }
    if (here.dir < 0 && vc < here.vto) {
        gm = R(-2) * k * d;
        return -k * d * d;
    }
    gm = 0;
    return 0;
}

template <class T>
void VCCSload(const std::vector<DevicePair>* pairs, CKTcircuit<T>* circuit, SolverWorker<T>* worker) {
    using R = typename T::Real;
    const bool tranOp = (circuit->mode & MODETRANOP) != 0;
    const bool gminCurrents = (circuit->CKToptFlags & kCktGminCurrents) != 0;
    const R gmin = static_cast<R>(circuit->CKTgmin);
    const R gainFactor = static_cast<R>(circuit->CKTgainFact);
    const double t = circuit->CKTtime;
    std::vector<R>& rhs = circuit->rhs;
    const std::vector<R>& old = circuit->CKTrhsOld;

    const auto stamp = [&](DeferredStamps<T>& stamps, const VCCSmodel<T>&, VCCSinstance<T>& here) {
        const std::int32_t p = here.nodes[0];
        const std::int32_t n = here.nodes[1];
        const std::int32_t cp = here.nodes[2];
        const std::int32_t cn = here.nodes[3];
        const R vc = old[static_cast<std::size_t>(cp)] - old[static_cast<std::size_t>(cn)];

        if (gminCurrents && here.posPos) {
            stamps.AddIf(p != 0, here.posPos, gmin, n != 0, here.negNeg, gmin);
            stamps.AddIf(p != 0 && n != 0, here.posNeg, -gmin, p != 0 && n != 0, here.negPos, -gmin);
        }

        R a = 0;
        R offset = 0; // current leaving n+ that does not scale with Vc
        TransferFunctionFields<T>& f = here.transfer;
        if (!f.laplace) {
            if (here.table.empty()) {
                a = gainFactor * here.gain;
            } else {
                R gm = 0;
                const R current = VCCStableCurrent(here, vc, gm);
                here.gain = gm;
                here.lastCurrent = current;
                a = gm;
                offset = current - gm * vc;
            }
        } else if (tranOp) {
            a = static_cast<R>(f.dcGain);
            if (!f.response.empty()) {
                ResetHistory(f.conv.history, static_cast<double>(vc));
                f.conv.committed = 0;
                f.conv.out = ConvolveHistory(f.response, f.conv.history, f.conv.committed, t);
                f.conv.lastT = f.conv.nextT = f.conv.tEval = t;
            }
        } else if (f.response.empty()) {
            a = static_cast<R>(f.dcGain);
        } else {
            a = static_cast<R>(ConvolutionLoad(f.conv, f.response, f.cache, t, circuit->CKTdelta));
            offset = static_cast<R>(f.conv.out);
        }
        if (f.laplace) f.loadGain = static_cast<double>(a);
        stamps.AddIf(p != 0 && cp != 0, here.posCtrlPos, a, p != 0 && cn != 0, here.posCtrlNeg, -a);
        stamps.AddIf(n != 0 && cp != 0, here.negCtrlPos, -a, n != 0 && cn != 0, here.negCtrlNeg, a);
        if (offset != R(0))
            stamps.AddIf(p != 0, &rhs[static_cast<std::size_t>(p)], -offset, n != 0,
                         &rhs[static_cast<std::size_t>(n)], offset);
    };
    StampEachInstance<VCCSmodel<T>>(pairs, circuit, worker, StampRoom{kMostStampsPerVccs, kMostStampsPerVccs},
                                    stamp);
}

#define TARVEX_VCCS_LOAD_INSTANTIATE(T)                                                                      \
    template typename T::Real VCCStableCurrent<T>(VCCSinstance<T>&, typename T::Real, typename T::Real&);

TARVEX_VCCS_LOAD_INSTANTIATE(solver_traits::Binary64T)
TARVEX_VCCS_LOAD_INSTANTIATE(solver_traits::Binary80T)
TARVEX_INSTANTIATE_SLOT(PairsSlot, VCCSload)

} // namespace tarvex

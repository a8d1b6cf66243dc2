// F-N diode load on the solver threads, truncation error and initial conditions. The
// junction voltage v = vd/n is neither limited nor bypassed: the tunnelling law is
// smooth and bounded by exp(0). The oxide charge capOx*v is kept in state entry 0 and
// integrated in a transient; in the operating point that precedes one it is only stored.
#include "engine/circuit/analysis_modes.h"
#include "engine/circuit/circuit.h"
#include "engine/circuit/truncation_integration.h"
#include "engine/devices/bipolar/fnd/fnd_device.h"
#include "engine/devices/scaffold/device_load.h"
#include "engine/netlist/solver_globals.h"

#include <cmath>

namespace tarvex {

namespace {

// An instance adds at most six entries to its thread's list.
constexpr std::size_t kFndStampReserve = 6;

// Whether the load takes the terminal voltage from the instance's `ic`.
bool VoltageFromIc(std::uint32_t mode) {
    return ((mode & MODEINITJCT) && (mode & (MODEDCOP | MODETRANOP | MODEDCTRANCURVE))) ||
           ((mode & MODEINITTRAN) && (mode & MODEUIC));
}

} // namespace

// With the field E = v/tox: I = m area j E^2 exp(-e/E), its mirror with jr, er for v < 0.
template <class T>
std::pair<typename T::Real, typename T::Real> FNDtunnelCurrent(const FNDmodel<T>& model, const FNDinstance<T>& here,
                                                               typename T::Real v) {
    using R = typename T::Real;
    const R t = model.tox;
    if (v > 0) {
        const R a = model.jf * here.fnScale;
        const R e = std::exp(-model.ef * t / v);
        return {a * v * v * e, a * e * (R(2) * v + model.ef * t)};
    }
    if (v < 0) {
        const R a = model.jr * here.fnScale;
        const R x = model.er * t / v;
        const R e = std::exp(x);
        // Far below the critical field nothing flows; the slope's factor (2 - x) may
        // have overflowed there and must not turn 0 into NaN.
        if (e == R(0)) return {R(0), R(0)};
        return {-a * v * v * e, -a * v * e * (R(2) - x)};
    }
    return {R(0), R(0)};
}

template <class T>
void FNDload(const std::vector<DevicePair>* pairs, CKTcircuit<T>* circuit, SolverWorker<T>* worker) {
    using R = typename T::Real;
    const std::uint32_t mode = circuit->mode;
    const bool fromIc = VoltageFromIc(mode);
    const bool charge = (mode & (MODETRAN | MODEAC | MODETRANOP)) != 0;
    const bool integrate = (mode & (MODETRAN | MODEAC)) != 0;
    const bool pred = (mode & MODEINITPRED) != 0;
    const bool initTran = (mode & MODEINITTRAN) != 0;
    std::vector<R>& rhs = circuit->rhs;
    const std::vector<R>& old = circuit->CKTrhsOld;
    std::vector<R>& s0 = circuit->states[0];
    std::vector<R>& s1 = circuit->states[1];

    const auto stamp = [&](DeferredStamps<T>& stamps, const FNDmodel<T>& model, FNDinstance<T>& here) {
        if (here.m == R(0)) return;
        const std::int32_t p = here.PosNode();
        const std::int32_t n = here.NegNode();
        const R vd = fromIc ? here.ic : old[static_cast<std::size_t>(p)] - old[static_cast<std::size_t>(n)];
        const R v = vd / here.n;

        const auto [current, conductance] = FNDtunnelCurrent(model, here, v);
        R geq = conductance / here.n;
        R ceq = current - geq * vd;
        here.id = current;
        here.gd = conductance;

        if (charge) {
            const std::size_t s = here.stateBase;
            if (!integrate) {
                s0[s] = here.capOx * v;
            } else {
                if (pred) {
                    s0[s] = s1[s];
                } else {
                    s0[s] = here.capOx * v;
                    if (initTran) s1[s] = s0[s];
                }
                R geqc = 0;
                R ceqc = 0;
                NIintegrate(circuit, &geqc, &ceqc, here.capOx, static_cast<int>(s));
                geqc /= here.n;
                if (initTran) s1[s + 1] = s0[s + 1];
                geq += geqc;
                ceq += ceqc;
            }
        }

        // Both parts share the four elements: their sum is stamped once.
        stamps.AddIf(p != 0, here.posPos, geq, n != 0, here.negNeg, geq);
        stamps.AddIf(p != 0 && n != 0, here.posNeg, -geq, p != 0 && n != 0, here.negPos, -geq);
        stamps.AddIf(p != 0, &rhs[static_cast<std::size_t>(p)], -ceq, n != 0, &rhs[static_cast<std::size_t>(n)],
                     ceq);
        here.ceqTotal = ceq;
        here.geqTotal = geq;
    };
    StampEachInstance<FNDmodel<T>>(pairs, circuit, worker, StampRoom{kFndStampReserve, kFndStampReserve},
                                   stamp);
}

template <class T>
void FNDtrunc(GENmodel*, GENinstance* instance, CKTcircuit<T>* circuit, SolverWorker<T>* worker) {
    const auto& here = static_cast<const FNDinstance<T>&>(*instance);
    CKTterr(static_cast<int>(here.stateBase), circuit, &worker->truncationStep);
}

template <class T> void FNDic(CKTcircuit<T>* circuit) {
    const auto& v = circuit->rhs;
    for (auto& entry : FNDmodels(circuit))
        for (FNDinstance<T>& here : entry.instances) {
            if (!here.IsLive() || here.Has(kFndIcGiven)) continue;
            here.ic = v[static_cast<std::size_t>(here.PosNode())] - v[static_cast<std::size_t>(here.NegNode())];
        }
}

#define TARVEX_FND_LOAD_INSTANTIATE(T)                                                                       \
    template std::pair<typename T::Real, typename T::Real> FNDtunnelCurrent<T>(                              \
        const FNDmodel<T>&, const FNDinstance<T>&, typename T::Real);

TARVEX_FND_LOAD_INSTANTIATE(solver_traits::Binary64T)
TARVEX_FND_LOAD_INSTANTIATE(solver_traits::Binary80T)
TARVEX_INSTANTIATE_SLOT(PairsSlot, FNDload)
TARVEX_INSTANTIATE_SLOT(TruncationSlot, FNDtrunc)
TARVEX_INSTANTIATE_SLOT(CircuitSlot, FNDic)

} // namespace tarvex

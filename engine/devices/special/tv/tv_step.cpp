// The special-function device in the time-step control: the truncation-error
// slot keeps the next step from jumping over a logic output's crossing of the
// middle of its swing and over a delayed edge, and tests the output
// capacitors' charges; the convergence test refuses a point in which a logic
// output switched over a step too long to resolve the switching.
#include "engine/circuit/analysis_modes.h"
#include "engine/circuit/circuit.h"
#include "engine/circuit/truncation_integration.h"
#include "engine/devices/scaffold/device_load.h"
#include "engine/devices/special/tv/tv_device.h"

#include <cmath>

namespace tarvex {

namespace {

constexpr std::uint32_t kBandFunctions = kTvAnd | kTvOr | kTvSchmitt | kTvXor | kTvSrFlop | kTvDFlop |
                                         kTvOnTime | kTvSwitchyard | kTvExtOsc | kTvPulseCount | kTvCounter;
constexpr std::uint32_t kEdgeFunctions =
    kTvAnd | kTvOr | kTvSchmitt | kTvXor | kTvSrFlop | kTvDFlop | kTvOnTime;
constexpr std::uint32_t kSwitchingFunctions =
    kTvAnd | kTvOr | kTvSchmitt | kTvXor | kTvSrFlop | kTvDFlop | kTvOnTime | kTvExtOsc | kTvPulseCount;
// Functions whose own step rules stand in for the generic capacitor test.
constexpr std::uint32_t kOwnStepRules =
    kTvSrFlop | kTvAmp | kTvOnTime | kTvExtOsc | kTvPulseCount | kTvModulator;

void Lower(double* limit, double t) {
    if (*limit > t) *limit = t;
}

} // namespace

template <class T>
void TVtrunc(GENmodel* model, GENinstance* instance, CKTcircuit<T>* circuit, SolverWorker<T>* worker) {
    using R = typename T::Real;
    const auto& mod = static_cast<const TVmodel<T>&>(*model);
    const auto& here = static_cast<const TVinstance<T>&>(*instance);
    const std::uint32_t code = mod.functionType;
    double* limit = &worker->truncationStep;
    const std::vector<R>& old = circuit->CKTrhsOld;
    const int st = here.stateBase;

    if ((code & kBandFunctions) && here.tripdt < R(1e308)) {
        const int o = here.Connected(7) ? 7 : here.Connected(6) ? 6 : 0;
        if (o != 0) {
            const R d = R(0.1) * (here.vhigh - here.vlow);
            const R v = old[static_cast<std::size_t>(here.Node(o))];
            if (here.vlow + d < v && v < here.vhigh - d) Lower(limit, static_cast<double>(here.tripdt));
        }
    }
    if ((code & kEdgeFunctions) && here.td != R(0) && here.working.edgeTime > R(0)) {
        const R t = here.working.edgeTime + here.td - static_cast<R>(circuit->CKTtime);
        if (t > R(0.001) * here.td) Lower(limit, static_cast<double>(t));
    }
    if (code == kTvAmp) {
        if (here.cout != R(0)) CKTterr(st + 2, circuit, limit);
        return;
    }
    if (code & kOwnStepRules) return;
    if (here.cout == R(0)) return;
    const double a = static_cast<double>(R(4e-6) * here.vSwing);
    const double b = static_cast<double>(R(4e-6) * here.qSwing);
    if (here.Connected(6)) StateTruncErrorStep(st, circuit, limit, 0.002, a, b);
    if (here.Connected(7)) StateTruncErrorStep(st + 2, circuit, limit, 0.002, a, b);
}

template <class T>
void TVconvTest(const std::vector<DevicePair>* pairs, CKTcircuit<T>* circuit, SolverWorker<T>* worker) {
    using R = typename T::Real;
    if (circuit->mode & (MODEDCOP | MODETRANOP | MODEDCTRANCURVE | MODEINITJCT)) return;
    const double h = circuit->CKTdeltaOld[0];
    const std::vector<R>& s0 = circuit->states[0];
    const std::vector<R>& s1 = circuit->states[1];
    const auto [first, last] = WorkerPairRange(*worker, pairs->size());
    for (std::size_t i = first; i < last; ++i) {
        if (circuit->nonConvergence.load() != 0) return;
        const auto& model = static_cast<const TVmodel<T>&>(*(*pairs)[i].model);
        const auto& here = static_cast<const TVinstance<T>&>(*(*pairs)[i].instance);
        const std::uint32_t code = model.functionType;
        const std::size_t st = static_cast<std::size_t>(here.stateBase);
        const R a = s0[st + 4];
        const R b = s1[st + 4];
        const bool changed = (a > R(0.5)) != (b > R(0.5));
        bool fail = false;
        if (code == kTvPhaseDet) {
            fail = a != b && h > static_cast<double>(here.tripdt);
        } else if (code & kSwitchingFunctions) {
            if (code == kTvOnTime && changed && std::fabs(s0[st + 6] - s1[st + 6]) > here.ttol) fail = true;
            if (changed && ((here.td != R(0) && h > 1.8 * static_cast<double>(here.td)) ||
                            h > static_cast<double>(here.tripdt)))
                fail = true;
        }
        if (fail) {
            TVflagNotConverged(circuit, here);
            return;
        }
    }
}

#define TARVEX_TV_STEP(T)                                                                                    \
    template void TVtrunc<T>(GENmodel*, GENinstance*, CKTcircuit<T>*, SolverWorker<T>*);                     \
    template void TVconvTest<T>(const std::vector<DevicePair>*, CKTcircuit<T>*, SolverWorker<T>*);
TARVEX_TV_STEP(solver_traits::Binary64T)
TARVEX_TV_STEP(solver_traits::Binary80T)
#undef TARVEX_TV_STEP

} // namespace tarvex

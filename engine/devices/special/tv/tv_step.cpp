// The special-function device in the time-step control: the truncation-error
// slot keeps the next step from jumping over a logic output's crossing of the
// middle of its swing, a delayed edge, a timing ramp reaching its threshold,
// an on or off time running out or a modulator's phase moving too far, and
// tests the output capacitors' charges; the convergence test refuses a point in which a logic
// output switched over a step too long to resolve the switching.
#include "engine/circuit/analysis_modes.h"
#include "engine/circuit/circuit.h"
#include "engine/circuit/truncation_integration.h"
#include "engine/devices/scaffold/device_load.h"
#include "engine/devices/special/tv/tv_device.h"

#include <cmath>
#include <limits>
#include <vector>

namespace tarvex {

namespace {

// These masks are tested with &, so they work only while each function code has a bit of its own.
// Functions in this one get the mid-swing limit of TVtrunc.
constexpr std::uint32_t kBandFunctions = kTvAnd | kTvOr | kTvSchmitt | kTvXor | kTvSrFlop | kTvDFlop |
                                         kTvOnTime | kTvSwitchyard | kTvExtOsc | kTvPulseCount | kTvCounter;
// Functions whose output edge can be delayed by td.
constexpr std::uint32_t kEdgeFunctions =
    kTvAnd | kTvOr | kTvSchmitt | kTvXor | kTvSrFlop | kTvDFlop | kTvOnTime;
// Functions whose switching TVconvTest checks against td and tripdt: the edge functions plus the
// oscillator and the pulse counter.
constexpr std::uint32_t kSwitchingFunctions =
    kTvAnd | kTvOr | kTvSchmitt | kTvXor | kTvSrFlop | kTvDFlop | kTvOnTime | kTvExtOsc | kTvPulseCount;

// Limits can only shrink, so the rules may run in any order. A NaN compares false and leaves the
// limit alone, as does an infinite t.
void Lower(double* limit, double t) {
    if (*limit > t) *limit = t;
}

// What the per-function rules read: the instance, its slots of state0, the
// present time and the limit they lower.
template <class T> struct StepContext {
    using R = typename T::Real;
    // Holds references and pointers only and lives for one TVtrunc call.
    const TVinstance<T>& here;
    CKTcircuit<T>* circuit;
    double* limit;
    R time;
    R Slot(int k) const { return circuit->states[0][static_cast<std::size_t>(here.stateBase + k)]; }
    R V(int terminal) const { return circuit->CKTrhsOld[static_cast<std::size_t>(here.Node(terminal))]; }
    R Vntol() const { return static_cast<R>(circuit->CKTvoltTol); }
    void LowerTo(R t) const { Lower(limit, static_cast<double>(t)); }
    // True when the last three accepted points share one latch state. A slope taken across a
    // switching would mix two phases and predict a false crossing.
    bool LatchesEqual() const {
        return here.accepted.latch == here.oneBack.latch && here.oneBack.latch == here.twoBack.latch;
    }
    bool LatchesSet() const { return here.accepted.latch && here.oneBack.latch && here.twoBack.latch; }
    // The charge test of the output capacitors with the circuit's tolerances.
    void CapacitorTest() const {
        // Without capacitance there are no charges to test. The state of terminal 6's capacitor
        // starts at slot 0 of the instance, that of terminal 7 at slot 2.
        if (here.cout == R(0)) return;
        const double abstol = circuit->CKTabstol;
        const double chgtol = circuit->CKTchgtol;
        if (here.Connected(6)) StateTruncErrorStep(here.stateBase, circuit, limit, 0.002, abstol, chgtol);
        if (here.Connected(7)) StateTruncErrorStep(here.stateBase + 2, circuit, limit, 0.002, abstol, chgtol);
    }
};

// An srflop with asynchronous reset: the time at which slot 7 reaches 0 at its present rate.
template <class T> void SrFlopStep(const StepContext<T>& c) {
    using R = typename T::Real;
    const TVinstance<T>& here = c.here;
    // Applies only while the output state in slot 4 is high. A zero val1 two points back is
    // treated as no history to take a slope from.
    if (!here.Has(kTvAReset) || !(c.Slot(4) > R(0.5)) || !here.Connected(2) || here.twoBack.val1 == R(0))
        return;
    const R d = c.Slot(7) - here.twoBack.val2;
    const R e = c.Slot(6) - here.twoBack.val1;
    if (!(d > R(1e-4) && e > R(1e-8))) return;
    // Linear extrapolation: time per unit of slot 7 multiplied by the distance left. If slot 7
    // went from -3 to -2 in 1e-6 s, 2e-6 s remain. The test below also drops negative results,
    // where slot 7 is already past 0.
    const R t = e / d * (-c.Slot(7));
    if (t > R(1e-9)) c.LowerTo(t);
}

// The on-time controller: its capacitor, the end of the on time (minimum,
// maximum, or the ramp of slot 7 reaching 0), the off time, and the burst threshold.
template <class T> void OnTimeStep(const StepContext<T>& c) {
    using R = typename T::Real;
    const TVinstance<T>& here = c.here;
    const R inf = std::numeric_limits<R>::infinity();
    const R vntol = c.Vntol();
    if (here.cout != R(0) && here.Connected(7))
        StateTruncErrorStep(here.stateBase + 2, c.circuit, c.limit, 0.002, c.circuit->CKTabstol,
                            c.circuit->CKTchgtol);
    if (c.Slot(4) > R(0.5)) {
        // What is left of the minimum on time, counted from the accepted mark. With minon 1e-6,
        // mark 10e-6 and time 10.4e-6 it is 0.6e-6; a negative value means it has run out.
        const R tOn = here.minon > R(0) && here.minon < inf ? here.minon + here.accepted.mark - c.time : R(0);
        R tEnd = inf;
        if (here.Connected(3) && c.LatchesSet() && here.twoBack.val1 != R(0)) {
            // Below zero the ramp's arrival is extrapolated from its inverse slope. At or above
            // zero the ramp has already arrived and just the minimum on time can hold the pulse,
            // so the step aims at its end.
            if (c.Slot(7) < -vntol) {
                const R r = (c.Slot(6) - here.twoBack.val1) / (c.Slot(7) - here.twoBack.val2);
                const R t = r * (-c.Slot(7));
                if (r > R(0) && t > R(1e-9) && t < inf) tEnd = t;
            } else if (tOn > R(1e-9)) {
                c.LowerTo(tOn);
            }
        }
        if (here.maxon > R(0) && here.maxon < inf) {
            // Keeps at least about ten steps within the longest on time, whatever the ramp
            // predicts.
            c.LowerTo(R(0.1) * here.maxon);
            const R tMax = here.maxon + here.accepted.mark - c.time;
            if (tMax > R(1e-9) && tEnd > tMax) tEnd = tMax;
        }
        // An end predicted before the minimum on time is over is ignored, since the pulse cannot
        // end there. With no prediction tEnd is infinite and the limit stands.
        if (R(*c.limit) > tEnd && tEnd > tOn) *c.limit = static_cast<double>(tEnd);
    } else {
        // Terminal 2, when connected, supplies the off time in place of minoff.
        R off = here.Connected(2) ? here.offTime : here.minoff;
        if (here.expressions[kTvFreqMult]) off *= here.freqFactor;
        const bool timed = off > R(0) && off < inf;
        // The enable input is compared with vtgo above terminal 8. Without kTvInvGo the off time
        // is blocked while the input is not above the threshold; with it, while the input is
        // above.
        const bool gated = here.Connected(1) && ((c.V(1) > c.V(8) + here.vtgo) == here.Has(kTvInvGo));
        const bool held = here.Connected(4) && c.Slot(9) < R(0.5);
        if (timed && !gated && !held) {
            // Two limits: a tenth of the off time throughout, and the time left near the end. For
            // off 5e-6 and mark 20e-6, at 23e-6 the tenth (0.5e-6) decides; at 24.8e-6 the
            // remaining 0.2e-6 does.
            c.LowerTo(R(0.1) * off);
            const R t = off + here.accepted.mark - c.time;
            if (t > R(1e-9)) c.LowerTo(t);
        }
    }
    // Runs in both the on and the off phase, as long as slot 9 is low and three points of one
    // latch state give a slope for slot 8.
    if (!here.Connected(4) || !c.LatchesEqual() || here.twoBack.val1 == R(0) || !(c.Slot(9) < R(0.5))) return;
    const R r = (c.Slot(6) - here.twoBack.val1) / (c.Slot(8) - here.twoBack.val3);
    // Two unchanged values give 0/0. A zero change in slot 8 alone gives infinity, which lowers
    // nothing.
    if (std::isnan(r)) return;
    R d;
    if (here.Has(kTvInvBurst)) {
        // Inverted, the threshold is vt - vh and is met from above, so d and r are both negative
        // and their product is a positive time.
        d = here.vt - here.vh - c.Slot(8);
        if (!(r < R(0) && -d > vntol)) return;
    } else {
        // Met from below. With vt 1, vh 0.1, slot 8 at 0.9 and r 2e-5 s per unit, d is 0.2 and the
        // crossing is 4e-6 s away.
        d = here.vt + here.vh - c.Slot(8);
        if (!(r > R(0) && d > vntol)) return;
    }
    const R t = r * d;
    if (t > R(1e-9)) c.LowerTo(t);
}

// The external oscillator: the timing capacitor (slot 7) reaching its next threshold.
template <class T> void ExtOscStep(const StepContext<T>& c) {
    using R = typename T::Real;
    const TVinstance<T>& here = c.here;
    if (c.LatchesEqual() && here.twoBack.val1 != R(0)) {
        // The slope comes from accepted points only, while the distance to the threshold below
        // uses the present slot 7.
        const R r = (here.accepted.val1 - here.twoBack.val1) / (here.accepted.val2 - here.twoBack.val2);
        if (!std::isnan(r)) {
            // Stays negative when no crossing lies ahead, which fails the test at the end.
            R t = -1;
            // A set latch waits for a fall to vcapLow, a clear one for a rise to vcapHigh. With
            // vcapHigh 2, slot 7 at 1.5 and r 4e-6, the step is held to 2e-6.
            if (here.accepted.latch && r < R(0)) {
                const R d = here.vcapLow - c.Slot(7);
                if (-d > c.Vntol()) t = r * d;
            } else if (!here.accepted.latch && r > R(0)) {
                const R d = here.vcapHigh - c.Slot(7);
                if (d > c.Vntol()) t = r * d;
            }
            if (t > R(2e-10)) c.LowerTo(t);
        }
    }
    c.CapacitorTest();
}

// The pulse-counting controller: slot 7 reaching 0 once the minimum on time is over.
template <class T> void PulseCountStep(const StepContext<T>& c) {
    using R = typename T::Real;
    const TVinstance<T>& here = c.here;
    // Before the minimum on time is over a crossing could not end the pulse, so it is not aimed
    // at.
    if (c.LatchesSet() && here.twoBack.val1 != R(0) && here.minon < c.time - here.accepted.mark &&
        c.Slot(7) < R(0)) {
        const R r = (here.twoBack.val1 - here.accepted.val1) / (here.twoBack.val2 - here.accepted.val2);
        // Also false for NaN, so two identical points need no test of their own.
        if (r > R(0)) {
            const R t = r * (-c.Slot(7));
            if (t > R(2e-10)) c.LowerTo(t);
        }
    }
    c.CapacitorTest();
}

// The modulator: a fifth of a radian of phase per step, more where its output moves slowly.
template <class T> void ModulatorStep(const StepContext<T>& c) {
    using R = typename T::Real;
    const TVinstance<T>& here = c.here;
    const R w = std::fabs(R(0.2) / here.modOmega);
    // The phase at the present time, carried forward from the last accepted point.
    const R x = here.accepted.phase + here.modOmega * (c.time - here.accepted.time);
    const bool cosine = here.Connected(7);
    const bool sine = here.Connected(6);
    // With both outputs in use one is steep whenever the other is flat, so the step is not
    // stretched.
    if (cosine && sine) {
        if (w > R(1e-10)) c.LowerTo(w);
    } else if (cosine || sine) {
        // Up to four times w at the crest, where the output is flat, and w at the zero crossing.
        // For modOmega 1e6 that is 8e-7 against 2e-7.
        const R t = w * (R(1) + R(3) * std::fabs(cosine ? std::cos(x) : std::sin(x)));
        if (t > R(1e-12)) c.LowerTo(t);
    }
}

} // namespace

// The two general rules, mid-swing and delayed edge, come first and hold for their masks whatever
// the function; the switch then adds the function's own rule. A case that returns bypasses the
// swing-scaled charge test at the end.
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
            // The inner 80 percent of the swing counts as switching: for levels 0 and 5 this is
            // 0.5 to 4.5. Outside it the output may take longer steps.
            const R d = R(0.1) * (here.vhigh - here.vlow);
            const R v = old[static_cast<std::size_t>(here.Node(o))];
            if (here.vlow + d < v && v < here.vhigh - d) Lower(limit, static_cast<double>(here.tripdt));
        }
    }
    if ((code & kEdgeFunctions) && here.td != R(0) && here.working.edgeTime > R(0)) {
        // Aims the step at the moment the delayed edge is due. With td 1e-7, an edge at 1e-6 and
        // time 1.04e-6 the limit is 6e-8. The last thousandth of td is left out, so that steps do
        // not shrink towards zero.
        const R t = here.working.edgeTime + here.td - static_cast<R>(circuit->CKTtime);
        if (t > R(0.001) * here.td) Lower(limit, static_cast<double>(t));
    }
    const StepContext<T> c{here, circuit, limit, static_cast<R>(circuit->CKTtime)};
    switch (code) {
    case kTvSrFlop:
        SrFlopStep(c);
        return;
    case kTvAmp:
        if (here.cout != R(0)) CKTterr(st + 2, circuit, limit);
        return;
    case kTvOnTime:
        OnTimeStep(c);
        return;
    case kTvExtOsc:
        ExtOscStep(c);
        return;
    case kTvPulseCount:
        PulseCountStep(c);
        return;
    case kTvModulator:
        ModulatorStep(c);
        return;
    default:
        break;
    }
    if (here.cout == R(0)) return;
    // Tolerances follow the size of the output, in place of the circuit-wide ones that
    // CapacitorTest uses: a 5 V swing on 1e-7 F gives 2e-5 and 2e-12.
    const double a = static_cast<double>(R(4e-6) * here.vSwing);
    const double b = static_cast<double>(R(4e-6) * here.qSwing);
    if (here.Connected(6)) StateTruncErrorStep(st, circuit, limit, 0.002, a, b);
    if (here.Connected(7)) StateTruncErrorStep(st + 2, circuit, limit, 0.002, a, b);
}

// Refuses a point at which the output state in slot 4 changed during a step too long to place the
// change. The stop function flags the instance itself and reports true.
template <class T>
void TVconvTest(const std::vector<DevicePair>* pairs, CKTcircuit<T>* circuit, SolverWorker<T>* worker) {
    using R = typename T::Real;
    // In these modes there is no time step whose length could be judged.
    if (circuit->mode & (MODEDCOP | MODETRANOP | MODEDCTRANCURVE | MODEINITJCT)) return;
    const double h = circuit->CKTdeltaOld[0];
    const std::vector<R>& s0 = circuit->states[0];
    const std::vector<R>& s1 = circuit->states[1];
    const auto stop = [&](const TVmodel<T>& model, const TVinstance<T>& here) {
        const std::uint32_t code = model.functionType;
        const std::size_t st = static_cast<std::size_t>(here.stateBase);
        const R a = s0[st + 4];
        const R b = s1[st + 4];
        const bool changed = (a > R(0.5)) != (b > R(0.5));
        bool fail = false;
        if (code == kTvPhaseDet) {
            // Here slot 4 is compared exactly and not around 0.5, so any change of its value
            // counts.
            fail = a != b && h > static_cast<double>(here.tripdt);
        } else if (code & kSwitchingFunctions) {
            // A limit on top of the step tests below: slot 6 may not have moved by more than ttol
            // across the switching. It never applies with the infinite default from set-up.
            if (code == kTvOnTime && changed && std::fabs(s0[st + 6] - s1[st + 6]) > here.ttol) fail = true;
            // A step may span at most 1.8 delays when the output switches, so with td 1e-7 one of
            // 2e-7 is refused. The tripdt test holds with or without a delay.
            if (changed && ((here.td != R(0) && h > 1.8 * static_cast<double>(here.td)) ||
                            h > static_cast<double>(here.tripdt)))
                fail = true;
        }
        if (fail) {
            TVflagNotConverged(circuit, here);
            return true;
        }
        return false;
    };
    TestEachInstance<TVmodel<T>>(pairs, circuit, worker, stop);
}

TARVEX_INSTANTIATE_SLOT(TruncationSlot, TVtrunc)
TARVEX_INSTANTIATE_SLOT(PairsSlot, TVconvTest)

} // namespace tarvex

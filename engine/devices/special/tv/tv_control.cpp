// The switching-controller functions of the special-function device: an
// on-time controller under minimum on, off and maximum on times with its
// timing ramp, an oscillator that charges and discharges an external timing
// capacitor between two thresholds, and a clocked pulse-counting controller
// with minimum on-time, forced or full duty and pulse skipping. Switching
// instants are committed only at accept; minimum times count from there.
#include "engine/circuit/analysis_modes.h"
#include "engine/devices/scaffold/expression_values.h"
#include "engine/devices/special/tv/tv_device.h"
#include "engine/devices/special/tv/tv_functions.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace tarvex {

namespace {

constexpr int kPulseCyclesError = 15;
constexpr int kOnTimeFreqMultError = 16;
constexpr int kFoldbackError = 18;
constexpr int kOscFreqMultError = 19;
constexpr int kPulseSlopeError = 89;
constexpr int kVerrError = 90;

// The values are distinct bits, but PulseCount stores one at a time and compares them with ==, so
// they must not be combined.
enum TvPulseCause : int {
    kPulseHold = 2,
    kPulseSkipped = 8,
    kPulseStarted = 0x10,
    kPulseEnded = 0x20,
    kPulseMinOn = 0x400,
};

// Terminal access shared by the three controllers. Rel measures against T8, while High compares
// the absolute node potential with the logic threshold and reads an unconnected terminal as low.
template <class T> struct ControlIo {
    const TvLoadContext<T>& c;
    DeferredStamps<T>& s;
    using R = typename T::Real;
    std::vector<R>& s0() const { return c.circuit->states[0]; }
    std::size_t St() const { return static_cast<std::size_t>(c.here.stateBase); }
    R V(int k) const { return c.circuit->CKTrhsOld[static_cast<std::size_t>(c.here.Node(k))]; }
    R Rel(int k) const { return V(k) - V(8); }
    bool High(int k) const { return c.here.Connected(k) && V(k) >= c.vth; }
    R Time() const { return static_cast<R>(c.circuit->CKTtime); }
    R Expression(TvExpression e, int error) const {
        return EvaluateDeviceExpression(*c.here.expressions[e], c.circuit, Time(), c.here.name, error);
    }
    // A hysteresis comparator kept in a slot: in the band it keeps the previous iteration's state.
    bool Compare(std::size_t slot, R x, R threshold, R hysteresis, bool inverted) const {
        // With threshold 1 and hysteresis 0.1, x up to 0.9 clears the state, x from 1.1 sets it
        // and anything between leaves it; inverted swaps the two results. The slot must therefore
        // belong to one comparator alone.
        R& state = s0()[St() + slot];
        if (x <= threshold - hysteresis) state = inverted ? R(1) : R(0);
        else if (x >= threshold + hysteresis) state = inverted ? R(0) : R(1);
        return state > R(0.5);
    }
    void Current(int k, R i) const {
        std::vector<R>& rhs = c.circuit->rhs;
        const std::int32_t n = c.here.Node(k), n8 = c.here.Node(8);
        s.AddIf(n != 0, &rhs[static_cast<std::size_t>(n)], i, n8 != 0, &rhs[static_cast<std::size_t>(n8)], -i);
    }
    // The result through the edge delay onto the two outputs.
    TvLevels<R> Delayed(bool u) const {
        // Slot 4 keeps the result before the delay; the two returned levels are complementary and
        // follow the delayed one.
        s0()[St() + 4] = u ? R(1) : R(0);
        const bool r = TVdelayEdge<T>(c.here.td, u, c.here, c.circuit, c.mode, c.p);
        return {r ? R(1) : R(0), r ? R(0) : R(1)};
    }
};

// Decides from the accepted state whether the switch may change now, writes the outcome to the
// working state and derives the ramp from it. The accepted state is read but not written, so
// repeated iterations of one time point start from the same latch and mark.
template <class T> TvLevels<typename T::Real> OnTime(const ControlIo<T>& io) {
    using R = typename T::Real;
    TVinstance<T>& here = io.c.here;
    const R time = io.Time();
    R fm = 1;
    // A frequency multiplier shortens all the times: a value of 2 gives fm = 0.5, which halves
    // minimum on, minimum off and maximum on.
    if (here.expressions[kTvFreqMult]) fm = R(1) / io.Expression(kTvFreqMult, kOnTimeFreqMultError);
    here.freqFactor = fm;
    R off = fm * here.minoff;
    if (here.Connected(2)) {
        // T2 sets the off time, through the table or inversely to its voltage. With minoff = 1 us,
        // 0.5 V gives 2 us; the 1 mV floor caps the result at 1 ms when the pin is at zero.
        const R x = std::max(std::fabs(io.Rel(2)), R(0.001));
        off = here.Has(kTvTableGiven) ? fm * here.minoff * TvPwl(here.table, std::fabs(io.Rel(2))).y
                                      : fm * here.minoff / x;
    }
    here.offTime = off;
    const TVfunctionState<T>& a = here.accepted;
    TVfunctionState<T>& w = here.working;
    const R required = a.latch ? fm * here.minon : off;
    // A change is taken to happen halfway between the last accepted point and now. With points at
    // 10 and 12 us and a mark at 8 us, mid is 11 us and elapsed 3 us.
    const R mid = (time + a.time) / R(2);
    const R elapsed = mid - a.mark;
    const R e = io.Rel(3) - here.ref;
    w.val2 = io.s0()[io.St() + 7] = e;
    w.val1 = io.s0()[io.St() + 6] = time;
    bool u = a.latch != 0;
    // Until the minimum time of the present state has passed, the latch is held and no input is
    // consulted.
    if (elapsed >= required) {
        // The maximum on time ends the pulse before the comparators are looked at; a maxon of zero
        // means no limit.
        if (u && here.maxon > R(0) && elapsed > fm * here.maxon) {
            u = false;
            w.mark = mid;
        } else {
            const bool go = !here.Connected(1) ||
                            io.Compare(10, io.Rel(1), here.vtgo, here.vhgo, here.Has(kTvInvGo));
            bool burst = true;
            if (here.Connected(4)) {
                const R x = io.Rel(4);
                w.val3 = io.s0()[io.St() + 8] = x;
                burst = io.Compare(9, x, here.vt, here.vh, here.Has(kTvInvBurst));
            }
            const bool stop = !go || (here.Connected(3) && e > R(0));
            // Stop wins over everything. Burst can permit a new pulse but does not cut short one
            // that is already on.
            const bool next = stop ? false : (u || burst);
            // The mark moves when the state changes, since the next minimum and maximum times are
            // counted from it.
            if (next != u) w.mark = mid;
            u = next;
        }
    }
    if ((io.c.mode & MODEINITFLOAT) && u != io.c.p) TVflagNotConverged(io.c.circuit, here);
    w.latch = u ? 1 : 0;
    TvLevels<R> levels = io.Delayed(u);
    if (here.maxon != R(0) && off != R(0)) {
        // The ramp climbs from -1 to 1 over the maximum on time and falls back over the off time.
        // At 2.5 us into a 10 us maximum it is 5/10 - 1 = -0.5. Both times divide, hence the test
        // for zero, and the clamp holds it at the end value if a phase lasts longer.
        const R span = R(2) * (time - w.mark);
        R ramp = u ? span / (fm * here.maxon) - R(1) : R(1) - span / off;
        ramp = std::min(ramp, R(1));
        levels.level6 = ramp < R(-1) ? R(-1) : ramp;
    }
    return levels;
}

// Steers a current into the capacitor on T1 according to its voltage and reports the charging or
// discharging phase as two complementary levels.
template <class T> TvLevels<typename T::Real> ExtOsc(const ControlIo<T>& io) {
    using R = typename T::Real;
    TVinstance<T>& here = io.c.here;
    CKTcircuit<T>* circuit = io.c.circuit;
    const std::size_t st = io.St();
    const bool l8 = here.Node(8) != 0;
    // A conductance between terminal k and T8, leaving out whatever would fall on ground.
    const auto conductance = [&](int k, R* kk, R* k8, R* e8k, R g) {
        const bool lk = here.Node(k) != 0;
        io.s.AddIf(lk, kk, g, l8, here.diag[7], g);
        io.s.AddIf(lk && l8, k8, -g, lk && l8, e8k, -g);
    };
    // A capacitor is open at DC, so a small conductance gives T1 a path that keeps the matrix
    // solvable.
    if ((io.c.mode & MODEDC) && here.Connected(1))
        conductance(1, here.diag[0], here.n1n8, here.n8n1, R(10 * circuit->CKTgmin));
    bool hold = false;
    if (here.Connected(4))
        hold = !io.Compare(9, io.Rel(4), here.vt, here.vh, here.Has(kTvInvBurst));
    else
        io.s0()[st + 9] = 1;
    const bool go = !here.Connected(5) || io.Compare(10, io.Rel(5), here.vtgo, here.vhgo, here.Has(kTvInvGo));
    if (!go) {
        // Clearing slot 9 makes the T4 comparator restart from hold: when T5 allows running again
        // and T4 lies inside its band, the oscillator stays held until T4 leaves the band.
        io.s0()[st + 9] = 0;
        hold = true;
    }
    const bool foldback = static_cast<bool>(here.expressions[kTvFoldback]);
    here.foldbackValue = foldback ? io.Expression(kTvFoldback, kFoldbackError) : R(1);
    if (here.expressions[kTvFreqMult])
        here.freqFactor = io.Expression(kTvFreqMult, kOscFreqMultError);
    else if (!here.Connected(3))
        here.freqFactor = 1;
    else if (here.Has(kTvTableGiven))
        here.freqFactor = TvPwl(here.table, io.Rel(3)).y;
    R k = 1;
    if (here.Connected(2)) {
        // The timing-resistor pin: vextres behind 100 Ohm.
        conductance(2, here.diag[1], here.n2n8, here.n8n2, R(0.01));
        io.Current(2, R(0.01) * here.vextres);
        // The current drawn from the pin, which then scales both capacitor currents: vextres = 2
        // with the pin at 1.5 V gives 5 mA. Without T2 the scale is 1.
        k = R(0.01) * (here.vextres - io.Rel(2));
    }
    const R vc = io.Rel(1);
    const R amps = std::fabs(here.freqFactor * k);
    bool u = false;
    R i = 0;
    // The operating point leaves the capacitor current at zero, so the oscillator does not disturb
    // the DC solution.
    if (!(io.c.mode & kTvOpModes)) {
        if (!hold) {
            // Reaching the upper threshold discharges, reaching the lower one charges; the
            // thresholds themselves belong to these two cases.
            u = vc >= here.vcapHigh ? true : vc <= here.vcapLow ? false : io.c.p;
            i = u ? -amps * std::fabs(here.idischarge) : amps * std::fabs(here.icharge);
        } else {
            u = true;
            // While held, the discharge current shrinks in proportion to the height above the
            // lower threshold, so the capacitor settles there. With thresholds 1 and 3 and vc = 2,
            // half the current flows. The thresholds must differ.
            i = vc > here.vcapLow
                    ? -amps * std::fabs(here.idischarge) * (vc - here.vcapLow) / (here.vcapHigh - here.vcapLow)
                    : R(0);
        }
        if (foldback) {
            // The sign of the foldback value picks the phase: 0.25 leaves a quarter of the
            // charging current, -0.5 half of the discharging current, and 0 changes neither.
            if (here.foldbackValue > R(0) && i > R(0)) i *= here.foldbackValue;
            if (here.foldbackValue < R(0) && i < R(0)) i *= -here.foldbackValue;
        }
    }
    here.ctCurrent = i;
    here.working.latch = u ? 1 : 0;
    here.working.val2 = io.s0()[st + 7] = vc;
    here.working.val1 = io.s0()[st + 6] = io.Time();
    if (here.Connected(1)) io.Current(1, i);
    io.s0()[st + 4] = u ? R(1) : R(0);
    return {u ? R(0) : R(1), u ? R(1) : R(0)};
}

// Starts a pulse on a clock edge, ends it when the error sum e reaches zero and respects the
// minimum on-time. Expressions, where given, replace the T4 and T5 voltages in that sum.
template <class T> TvLevels<typename T::Real> PulseCount(const ControlIo<T>& io) {
    using R = typename T::Real;
    TVinstance<T>& here = io.c.here;
    const R time = io.Time();
    const TVfunctionState<T>& a = here.accepted;
    TVfunctionState<T>& w = here.working;
    if (here.expressions[kTvClkOffset]) here.slopeLevel = io.Expression(kTvClkOffset, kPulseSlopeError);
    const R slope = here.expressions[kTvClkOffset] ? here.slopeLevel : io.Rel(4);
    if (here.expressions[kTvVerr]) here.verrValue = io.Expression(kTvVerr, kVerrError);
    const R verr = here.expressions[kTvVerr] ? here.verrValue : io.Rel(5);
    const R e = slope + io.V(2) - io.V(3) - verr - here.vt;
    w.val2 = io.s0()[io.St() + 7] = e;
    w.val1 = io.s0()[io.St() + 6] = time;
    const bool clock = io.High(1);
    w.aux2 = clock ? 1 : 0;
    // The edge is taken against the clock of the last accepted point, so all iterations of one
    // time point see the same edge.
    const bool edge = a.aux2 == 0 && clock;
    const bool started = edge && (e <= R(0) || here.Has(kTvForceOn));
    // The rest of the minimum on-time, positive while a pulse is still too young to end: 200 ns
    // with 50 ns elapsed leaves 150 ns.
    const R m = a.latch ? here.minon - (time - a.mark) : R(0);
    bool skipped = !clock;
    if (here.expressions[kTvCycles]) {
        here.cyclesN = static_cast<int>(io.Expression(kTvCycles, kPulseCyclesError));
        here.counterReset = e > R(0);
        here.countEnable = edge;
        // With a cycle limit of 3, a low clock counts as skipped once the counter reaches 3; a
        // limit of -1 turns the limit off.
        skipped = here.cyclesN <= here.cycleCount && here.cyclesN != -1 && !clock;
    }
    bool clockPresent = true;
    bool r = false;
    int cause = kPulseSkipped;
    if (skipped) clockPresent = false;
    if (!skipped || (here.Has(kTvFullDuty) && e <= R(0))) {
        if (m <= R(0)) {
            // Start is tested before end, so a forced start works even with e above zero, and e =
            // 0 on an edge starts a pulse.
            if (started) {
                r = true;
                cause = kPulseStarted;
                w.mark = io.s0()[io.St() + 5] = time;
            } else if (e >= R(0)) {
                r = false;
                cause = kPulseEnded;
            } else {
                r = io.c.p;
                cause = kPulseHold;
            }
        } else {
            r = a.latch != 0;
            cause = kPulseMinOn;
        }
    }
    // The latch has already flipped for a recorded cause. If that cause no longer holds, the
    // result is inverted and another iteration is requested. This must precede the recording
    // below, which would overwrite the cause being tested.
    if (here.latchChanged) {
        const int was = here.latchCause;
        const bool withdrawn = (was == kPulseSkipped && clockPresent) || (was == kPulseStarted && !clockPresent) ||
                               (was == kPulseEnded && e < R(0)) || (was == kPulseMinOn && m <= R(0));
        if (withdrawn) {
            TVflagNotConverged(io.c.circuit, here);
            r = !r;
        }
    }
    if (r != io.c.p) {
        here.latchChanged = 1;
        here.latchCause = cause;
    }
    w.latch = r ? 1 : 0;
    return io.Delayed(r);
}

} // namespace

// Any other function type yields default levels and stamps nothing.
template <class T> TvLevels<typename T::Real> TVcontrolLevels(const TvLoadContext<T>& c, DeferredStamps<T>& s) {
    const ControlIo<T> io{c, s};
    switch (c.model.functionType) {
    case kTvOnTime:
        return OnTime(io);
    case kTvExtOsc:
        return ExtOsc(io);
    case kTvPulseCount:
        return PulseCount(io);
    default:
        return {};
    }
}

template TvLevels<solver_traits::Binary64T::Real> TVcontrolLevels<solver_traits::Binary64T>(
    const TvLoadContext<solver_traits::Binary64T>&, DeferredStamps<solver_traits::Binary64T>&);
template TvLevels<solver_traits::Binary80T::Real> TVcontrolLevels<solver_traits::Binary80T>(
    const TvLoadContext<solver_traits::Binary80T>&, DeferredStamps<solver_traits::Binary80T>&);

} // namespace tarvex

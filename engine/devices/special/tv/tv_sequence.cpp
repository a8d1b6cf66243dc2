// The sequential and signal functions of the special-function device: the
// switchyard, the modulator (phase carried across frequency changes), the
// clock divider with its phase-shifted outputs and pulse currents, the
// sample-and-hold and the three-state phase detector. Each reads the state of
// the last accepted time point and writes only the working record, so a
// rejected time point leaves no trace; the counters move at accept.
#include "engine/circuit/analysis_modes.h"
#include "engine/devices/scaffold/expression_values.h"
#include "engine/devices/special/tv/tv_device.h"
#include "engine/devices/special/tv/tv_functions.h"
#include "engine/expr/random_functions.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace tarvex {

namespace {

// Computes, for one load iteration, the pair of output levels of five functions, the first for T7
// and the second for T6. TVsequenceLevels wraps the load context and the deferred stamps in a
// SequenceIo and picks the function by its code. Edges are found by comparing the present inputs
// with the accepted record, so repeating an iteration finds the same edge again instead of a
// second one. Counter and PhaseDetector read cycleCount and pdState without moving them. Where a
// decision changes between iterations, TVflagNotConverged asks for another one.
constexpr int kCyclesError = 21;
constexpr int kSlopeError = 23;
constexpr int kOffsetError = 91;
constexpr double kPulseCurrent = 0.001;

// Which edges led to the phase detector's change at this time point. PhaseDetector compares
// latchCause with these by equality, so exactly one is stored at a time.
enum TvDetectorCause : int {
    kCauseReference = 0x8000,
    kCauseFeedback = 0x10000,
    kCauseBoth = 0x20000,
};

// Holds references only, so it must not outlive the load call that built it.
template <class T> struct SequenceIo {
    const TvLoadContext<T>& c;
    DeferredStamps<T>& s;
    typename T::Real V(int k) const { return c.circuit->CKTrhsOld[static_cast<std::size_t>(c.here.Node(k))]; }
    // Relative to the common terminal.
    typename T::Real Rel(int k) const { return V(k) - V(8); }
    // An unconnected input is low, whatever the voltage of T8. The node voltage is compared as it
    // is, not relative to T8.
    bool High(int k) const { return c.here.Connected(k) && V(k) >= c.vth; }
    // A current i into terminal k out of T8.
    void Current(int k, typename T::Real i) const {
        std::vector<typename T::Real>& rhs = c.circuit->rhs;
        const std::int32_t n = c.here.Node(k), n8 = c.here.Node(8);
        s.AddIf(n != 0, &rhs[static_cast<std::size_t>(n)], i, n8 != 0, &rhs[static_cast<std::size_t>(n8)], -i);
    }
    // Dereferences the expression without a test: optional ones must be checked first, and a
    // counter must have its cycles expression.
    typename T::Real Expression(TvExpression e, int error) const {
        return EvaluateDeviceExpression(*c.here.expressions[e], c.circuit,
                                        static_cast<typename T::Real>(c.circuit->CKTtime), c.here.name, error);
    }
};

// Halves go away from zero: 2.5 becomes 3 and -2.5 becomes -3.
template <class R> int NearestInt(R x) {
    return static_cast<int>(std::lround(static_cast<double>(x)));
}

int Mod(int x, int n) {
    // The remainder in C++ takes the sign of x, so -1 % 4 is -1 and is moved up to 3. n must be
    // positive.
    const int m = x % n;
    return m < 0 ? m + n : m;
}

template <class T> TvLevels<typename T::Real> Switchyard(const SequenceIo<T>& io) {
    using R = typename T::Real;
    TVinstance<T>& here = io.c.here;
    const bool r = io.High(1);
    if ((io.c.mode & MODEINITFLOAT) && r != io.c.p) TVflagNotConverged(io.c.circuit, here);
    io.c.circuit->states[0][static_cast<std::size_t>(here.stateBase) + 4] = r ? R(1) : R(0);
    here.working.level = r ? 1 : 0;
    const R level = r ? R(1) : R(0);
    // aux1 only steers: the same level goes to T7 when it is set and to T6 otherwise, and the
    // other output stays at 0.
    if (here.working.aux1) return {level, R(0)};
    return {R(0), level};
}

template <class T> TvLevels<typename T::Real> Modulator(const SequenceIo<T>& io) {
    using R = typename T::Real;
    TVinstance<T>& here = io.c.here;
    // A connected T3 that is low stops the modulator: it returns before the time and phase of the
    // working record are written.
    if (here.Connected(3) && !io.High(3)) {
        here.modOmega = 0;
        return {};
    }
    const R f = here.Connected(1) ? io.Rel(1) : R(1);
    const R a = here.Connected(2) ? io.Rel(2) : R(1);
    // A table gives a frequency in hertz and needs the factor 2 pi, while mark and space are
    // already angular. Without a table f = 0 gives space, f = 1 gives mark and 0.5 the middle; an
    // open T1 counts as 1.
    const R w = here.Has(kTvTableGiven) ? R(6.283185307179586) * TvPwl(here.table, f).y
                                        : here.space + (here.mark - here.space) * f;
    here.modOmega = w;
    const R time = static_cast<R>(io.c.circuit->CKTtime);
    // The phase grows from the last accepted one, so a new frequency bends the wave without a
    // jump: from 3 rad, 1 ms at 2000 rad/s leads to 5 rad.
    const R theta = here.accepted.phase + w * (time - here.accepted.time);
    here.working.time = time;
    here.working.phase = theta;
    // For this function edgeTime carries the angular frequency, not an instant.
    here.working.edgeTime = w;
    // Maps a sine of -1 to 1 onto levels 0 to 1, so amplitude 0 rests at 0.5. T6 gets the cosine,
    // a quarter period ahead.
    return {(a * std::sin(theta) + R(1)) / R(2), here.Connected(6) ? (a * std::cos(theta) + R(1)) / R(2) : R(0)};
}

template <class T> TvLevels<typename T::Real> Counter(const SequenceIo<T>& io) {
    using R = typename T::Real;
    TVinstance<T>& here = io.c.here;
    const bool clock = io.High(1);
    const bool reset = here.Connected(2) && io.High(2);
    here.counterReset = reset;
    // A rising clock edge only sets a request here, and reset overrides it.
    here.countEnable = !reset && clock && here.accepted.aux2 == 0;
    here.working.aux2 = clock ? 1 : 0;
    const R cycles = io.Expression(kTvCycles, kCyclesError) + R(0.5);
    // The 0.5 added above turns truncation into rounding: 3.6 becomes 4.1 and then 4.
    here.cyclesN = static_cast<int>(cycles);
    here.phaseOffset = here.expressions[kTvOffset] ? NearestInt(io.Expression(kTvOffset, kOffsetError))
                                                   : here.cyclesN / 2;
    here.slopeValue = here.expressions[kTvClkOffset] ? NearestInt(io.Expression(kTvClkOffset, kSlopeError)) : 0;
    const int n = here.cyclesN;
    // A divider by nothing (cycles below one half, perhaps only for a while) drives
    // both outputs low and no pulse current.
    if (n < 1) return {};
    const int c = here.cycleCount;
    // Number of counts for which an output is high. With n = 4 and duty 0.25 it is 1; without a
    // duty, n = 5 gives 2.
    const int h = here.Has(kTvDutyGiven) ? static_cast<int>(R(n) * here.duty + R(0.5)) : n / 2;
    // Dividing by 1 leaves no counts to split, so the clock itself is passed to T7 and its
    // complement to T6. Reset holds T7 low and T6 high.
    if (n == 1 && here.Has(kTvDiv1Clk)) {
        const bool out = !reset && clock;
        if (out && here.Connected(5)) io.Current(5, R(kPulseCurrent));
        return {out ? R(1) : R(0), out ? R(0) : R(1)};
    }
    // With n = 4, h = 2, offset 2 and c = 3, T7 sees 3 and is low, while T6 sees 1 and is high.
    TvLevels<R> levels{Mod(c, n) < h ? R(1) : R(0), Mod(c - here.phaseOffset, n) < h ? R(1) : R(0)};
    if (here.Connected(5)) {
        if (here.pseudo == 0) {
            if (Mod(c - here.slopeValue, n) < n / 2) io.Current(5, R(kPulseCurrent));
        } else {
            // The integer division keeps the argument unchanged for `pseudo` counts: with 8,
            // counts 0 to 7 all give 0.
            io.Current(5, here.iout * R(HashRandom(static_cast<double>(here.cycleCount2 / here.pseudo))));
        }
    }
    // T4 is shifted twice as far as T6: n = 6 and an offset of 2 place T7, T6 and T4 at 0, 2 and 4
    // counts.
    if (here.Connected(4) && Mod(c - 2 * here.phaseOffset, n) < h) io.Current(4, R(kPulseCurrent));
    return levels;
}

template <class T> TvLevels<typename T::Real> SampleHold(const SequenceIo<T>& io) {
    using R = typename T::Real;
    TVinstance<T>& here = io.c.here;
    CKTcircuit<T>* circuit = io.c.circuit;
    R v = 0;
    if (io.c.mode & kTvOpModes) {
        v = here.ic;
        const std::uint8_t sh = io.High(3) ? 1 : 0;
        // All five records start from ic, so no older record can bring back a different held
        // value.
        for (TVfunctionState<T>* r : {&here.twoBack, &here.oneBack, &here.accepted, &here.saved, &here.working}) {
            r->val2 = here.ic;
            r->aux2 = sh;
        }
    } else {
        const R vin = io.V(1) - io.V(2);
        const bool invgo = here.Has(kTvInvGo);
        bool track = false;
        // Without T3 the input is followed for as long as T4 is active; with T3 it is taken only
        // at the time point where T3 becomes active.
        if (!here.Connected(3)) {
            track = io.High(4) != invgo;
        } else {
            const bool u = io.High(3) != invgo;
            here.working.aux2 = u ? 1 : 0;
            track = u && here.accepted.aux2 == 0;
        }
        if (track) {
            const R held = here.working.val2;
            // Compares this sample with the one the working record held before. With tolerances
            // 1e-6 and 1e-3, going from 1.0 to 1.002 exceeds about 1.003e-3 and counts as a
            // change.
            here.latchChanged = std::fabs(held - vin) > R(circuit->CKTvoltTol) +
                                                            R(circuit->CKTreltol) * std::max(std::fabs(held), std::fabs(vin));
            here.working.val2 = vin;
            here.working.val1 = static_cast<R>(circuit->CKTtime);
            v = vin;
        } else {
            v = here.working.val2 = here.accepted.val2;
            if (here.latchChanged) TVflagNotConverged(circuit, here);
        }
    }
    // The held value decays with tau from the accepted sample time: half a tau later the factor is
    // about 0.607. A tau of 0 or less means no decay.
    const R f = here.tau > R(0) ? std::exp((here.accepted.val1 - static_cast<R>(circuit->CKTtime)) / here.tau) : R(1);
    const R vf = v * f;
    // Solves (gLow + gSwing*L)*vf = iLow + iSwing*L for the level L, so the unloaded stage settles
    // at vf. With gLow = 1, gSwing = 0, iLow = 0, iSwing = 5 and vf = 2, L is 0.4.
    return {(here.iLow - here.gLow * vf) / (vf * here.gSwing - here.iSwing), R(0)};
}

template <class T> TvLevels<typename T::Real> PhaseDetector(const SequenceIo<T>& io) {
    using R = typename T::Real;
    TVinstance<T>& here = io.c.here;
    if (here.Connected(3) && !io.High(3)) return {};
    const bool a = io.High(1), b = io.High(2);
    here.working.aux2 = a ? 1 : 0;
    here.working.aux1 = b ? 1 : 0;
    here.edgeA = a && here.accepted.aux2 == 0;
    here.edgeB = b && here.accepted.aux1 == 0;
    const int s = here.pdState;
    // The previous iteration's state (-1, 0 or 1), as the frame reads its logic result.
    const std::size_t st = static_cast<std::size_t>(here.stateBase);
    // On the first iteration of a new time point the result is taken from the previous point's
    // state vector, later from the present one.
    const int p = static_cast<int>(
        io.c.circuit->states[(io.c.mode & (MODEINITTRAN | MODEINITPRED)) ? 1 : 0][st + 4]);
    const bool both = here.edgeA && here.edgeB;
    int r = p;
    // No change has been made yet at this time point. An edge moves the state one step towards its
    // own side: from -1 a reference edge leads to 0, from 0 to 1, and at 1 it stays.
    if (!here.latchChanged) {
        int cause = 0;
        if (both) {
            r = 0;
            cause = kCauseBoth;
        } else if (here.edgeA) {
            r = s == -1 ? 0 : 1;
            cause = kCauseReference;
        } else if (here.edgeB) {
            r = s == 1 ? 0 : -1;
            cause = kCauseFeedback;
        }
        if (r != p) {
            here.latchChanged = 1;
            here.latchCause = cause;
        }
    } else {
        // Once changed, the result is held rather than decided afresh, because pdState still shows
        // the old state. It stands as long as the edges that caused it are still seen.
        r = both ? 0 : p;
        const bool stands = (here.latchCause == kCauseReference && here.edgeA && !here.edgeB) ||
                            (here.latchCause == kCauseFeedback && here.edgeB && !here.edgeA) ||
                            (here.latchCause == kCauseBoth && both);
        if (!stands) {
            TVflagNotConverged(io.c.circuit, here);
            here.latchChanged = 0;
            r = r == 0 ? 1 : 0;
            if (r != p) {
                here.latchChanged = 1;
                if (both) here.latchCause = kCauseBoth;
            }
        }
    }
    io.c.circuit->states[0][st + 4] = R(r);
    return {R(r), R(0)};
}

} // namespace

// Stamps go through `s` only when Counter drives a pulse current. A function code that is not
// handled here yields empty levels.
template <class T> TvLevels<typename T::Real> TVsequenceLevels(const TvLoadContext<T>& c, DeferredStamps<T>& s) {
    const SequenceIo<T> io{c, s};
    switch (c.model.functionType) {
    case kTvSwitchyard:
        return Switchyard(io);
    case kTvModulator:
        return Modulator(io);
    case kTvCounter:
        return Counter(io);
    case kTvSampleHold:
        return SampleHold(io);
    case kTvPhaseDet:
        return PhaseDetector(io);
    default:
        return {};
    }
}

// TVsequenceLevels is a template defined in this source file, so both number types are
// instantiated here.
template TvLevels<solver_traits::Binary64T::Real> TVsequenceLevels<solver_traits::Binary64T>(
    const TvLoadContext<solver_traits::Binary64T>&, DeferredStamps<solver_traits::Binary64T>&);
template TvLevels<solver_traits::Binary80T::Real> TVsequenceLevels<solver_traits::Binary80T>(
    const TvLoadContext<solver_traits::Binary80T>&, DeferredStamps<solver_traits::Binary80T>&);

} // namespace tarvex

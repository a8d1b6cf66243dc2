// State and context value functions. A state function writes only its own
// record's working fields (input, increment, icPending, initialCondition,
// modulus, offset, the delay search index); the owner's accept step turns them
// into history, so repeated evaluations at one time point change nothing else.
#include "engine/expr/state_functions.h"

#include "engine/expr/expr_state.h"
#include "engine/expr/value_functions.h"
#include "engine/expr/white_noise_table.h"

#include <cmath>

namespace tarvex {

namespace {

// Beyond this many moduli the reduction uses fmod instead of repeated steps.
constexpr int kModulusSteps = 64;

} // namespace

// Brings r into the range from 0 to modulus, with the upper end included: for modulus 1, an r of 1
// stays 1 and 2.5 becomes 0.5. The sign of r selects one of two blocks, each with a stepwise path
// for small quotients and an fmod path for large ones.
template <class R> R ReduceByModulus(R r, R modulus) {
    // A modulus that is zero, negative, NaN or infinite, or an r that is not finite, returns r
    // unchanged; the loops below could otherwise run without end.
    if (!(modulus > 0) || !std::isfinite(modulus) || !std::isfinite(r)) return r;
    if (r > modulus) {
        // Besides saving time, this keeps the loop away from values so large that subtracting the
        // modulus would no longer change them.
        if (r / modulus > kModulusSteps) {
            r = std::fmod(r, modulus);
            // Matches the stepwise path, which stops at the modulus and not at 0: with modulus 1,
            // both 2 and 100 give 1.
            if (r == 0) r = modulus;
        } else {
            while (r > modulus)
                r -= modulus;
        }
    }
    if (r < 0) {
        if (-r / modulus > kModulusSteps) {
            r = std::fmod(r, modulus);
            // fmod keeps the sign of r, so -100.25 with modulus 1 leaves -0.25 and becomes 0.75.
            if (r < 0) r += modulus;
        } else {
            while (r < 0)
                r += modulus;
        }
    }
    return r;
}

template double ReduceByModulus(double, double);
template long double ReduceByModulus(long double, long double);

template <class T> RealOf<T> DdtStep(StateRecord<T>& st, RealOf<T> x, RealOf<T> h) {
    st.input = x;
    return h > 0 ? (x - st.previousInput) / h : RealOf<T>(0);
}

template <class T>
RealOf<T> IdtStep(StateRecord<T>& st, RealOf<T> x, RealOf<T> ic, RealOf<T> reset, RealOf<T> h,
                  double stateTime, bool hold) {
    st.input = x;
    // Cleared first, so that the paths returning early leave no increment from an earlier
    // evaluation at the same time point.
    st.increment = 0;
    // A reset beyond 0.5 in either direction, or the start of the analysis, restarts the integral
    // from ic. PTidtIsIC repeats this condition, so the two must change together.
    if (reset > RealOf<T>(0.5) || reset < RealOf<T>(-0.5) || stateTime == 0) {
        st.icPending = 1;
        st.initialCondition = ic;
        return ic;
    }
    // An earlier evaluation at this time point may have set the mark while reset was active.
    st.icPending = 0;
    if (hold) return st.accumulated;
    // Trapezoidal rule: inputs 1 and 3 over h = 0.5 add 1.
    st.increment = (st.previousInput + x) * RealOf<T>(0.5) * h;
    return st.accumulated + st.increment;
}

template <class T>
RealOf<T> IdtmodStep(StateRecord<T>& st, RealOf<T> x, RealOf<T> ic, RealOf<T> modulus, RealOf<T> offset,
                     RealOf<T> h, double stateTime, bool hold) {
    st.input = x;
    st.increment = 0;
    RealOf<T> r;
    if (stateTime == 0) {
        st.icPending = 1;
        st.initialCondition = ic;
        r = ic;
    } else {
        st.icPending = 0;
        st.modulus = modulus;
        st.offset = offset;
        if (hold) {
            r = st.accumulated;
        } else {
            st.increment = (st.previousInput + x) * RealOf<T>(0.5) * h;
            // The sum is kept unreduced in the record's terms; reduction applies only to the
            // returned value.
            r = st.accumulated + st.increment;
        }
    }
    // The offset is added after the reduction, so a positive finite modulus puts the result
    // between offset and offset + modulus. A raw value of 2.5 with modulus 1 and offset -0.5 gives
    // 0.
    return ReduceByModulus(r, modulus) + offset;
}

// Returns the input as it was one delay ago, by linear interpolation in the recorded samples.
// Sample times must ascend strictly, since the search and the final division both rely on it.
template <class T>
RealOf<T> DelayStep(StateRecord<T>& st, RealOf<T> x, RealOf<T> delay, RealOf<T> h, double stateTime,
                    double& delayStepLimit) {
    using R = RealOf<T>;
    // A negative or NaN delay becomes 0.
    const R td = delay > 0 ? delay : R(0);
    const double twentieth = static_cast<double>(R(0.05) * td);
    // Zero stands for no limit yet. Otherwise the smallest positive twentieth wins across calls,
    // so a delay of 1 lowers a limit of 0.2 to 0.05.
    if (delayStepLimit == 0 || (twentieth > 0 && delayStepLimit > twentieth)) delayStepLimit = twentieth;
    st.input = x;

    // A delay of at least two steps keeps the query time at or before stateTime - h, inside
    // recorded history. With stateTime = 10, h = 1 and a delay of 0.5, the query is at 9 and not
    // at 10.5, past the newest sample.
    const R effective = td >= 2 * h ? td : 2 * h;
    const R tq = static_cast<R>(stateTime) + h - effective;
    DelayBuffer<T>* buf = st.history.get();
    if (buf) buf->requestedDelay = td;
    const R first = (buf && buf->count > 0) ? buf->samples[0].second : R(0);
    // Before time zero there is no history: the first evaluation passes x through, later ones hold
    // the oldest sample.
    if (tq < 0) return stateTime == 0 ? x : first;
    if (!buf || buf->count == 0) return first;

    const auto& s = buf->samples;
    // Starts from the interval found last time, since successive queries tend to lie close
    // together; the clamp covers an index beyond the current count.
    std::uint64_t k = buf->searchIndex < buf->count ? buf->searchIndex : buf->count - 1;
    while (k > 0 && tq < s[k].first)
        --k;
    // Afterwards k is the first sample at or after tq, so tq lies between samples k - 1 and k.
    while (k < buf->count && tq > s[k].first)
        ++k;
    if (k == 0) return first;
    // During a transient the newest sample is at stateTime, so k stays below count;
    // anything else reads the newest sample rather than past it.
    if (k >= buf->count) return s[buf->count - 1].second;
    buf->searchIndex = k - 1;
    const auto& a = s[k - 1];
    const auto& b = s[k];
    // Samples of 10 at time 1 and 20 at time 3 give 17.5 for tq = 2.5.
    return a.second + (tq - a.first) * (b.second - a.second) / (b.first - a.first);
}

// Reads the samples as one period of a repeating waveform, interpolating from the nearest sample
// towards the neighbour on the side where the time falls. samplePeriod must be nonzero.
double FraStimulusValue(const FraStimulusView& stimulus, double currentTime) {
    const std::uint64_t n = stimulus.sampleCount;
    if (n == 0 || !stimulus.samples) return 0.0;
    // Position in samples, shifted by a quarter sample. With start 0 and period 1, time 2.45 gives
    // u = 2.7, so k = 3, f = -0.3, and the result weighs sample 3 by 0.7 and sample 2 by 0.3.
    const double u = (currentTime - stimulus.start + 0.25 * stimulus.samplePeriod) / stimulus.samplePeriod;
    const std::int64_t k = RoundToNearestInt(u);
    const double f = u - static_cast<double>(k);
    const std::int64_t s = f < 0 ? -1 : 1;
    const auto wrap = [n](std::int64_t i) {
        const std::int64_t m = static_cast<std::int64_t>(n);
        std::int64_t r = i % m;
        // The remainder takes the sign of i, so times before start need the correction: with n =
        // 4, -1 maps to 3.
        return static_cast<std::uint64_t>(r < 0 ? r + m : r);
    };
    const double v0 = stimulus.samples[wrap(k)];
    const double v1 = stimulus.samples[wrap(k + s)];
    return stimulus.amplitude * (v0 + std::fabs(f) * (v1 - v0));
}

template <class T> RealOf<T> PTddt(ExprState<T>& g, StateRecord<T>& st, RealOf<T> x) {
    return DdtStep(st, x, CurrentCircuitTimeStep(g));
}

template <class T>
RealOf<T> PTidt(ExprState<T>& g, StateRecord<T>& st, RealOf<T> x, RealOf<T> ic, RealOf<T> reset) {
    return IdtStep(st, x, ic, reset, CurrentCircuitTimeStep(g), g.StateTime, g.HoldIntegrators != 0);
}

template <class T>
RealOf<T> PTidtmod(ExprState<T>& g, StateRecord<T>& st, RealOf<T> x, RealOf<T> ic, RealOf<T> modulus,
                   RealOf<T> offset) {
    return IdtmodStep(st, x, ic, modulus, offset, CurrentCircuitTimeStep(g), g.StateTime,
                      g.HoldIntegrators != 0);
}

template <class T> RealOf<T> PTdelay(ExprState<T>& g, StateRecord<T>& st, RealOf<T> x, RealOf<T> delay) {
    // The step limit is passed by reference, so DelayStep tightens the circuit's own value.
    return DelayStep(st, x, delay, CurrentCircuitTimeStep(g), g.StateTime, CurrentCircuitDelayStepLimit(g));
}

// The FRA stimulus is band-limited noise of the white-noise table's making.
template <class T> RealOf<T> PTfra(ExprState<T>& g, RealOf<T> x) {
    const FraStimulusView stimulus =
        CurrentCircuitFraStimulus(g, static_cast<double>(x), &WhiteNoiseTable<T>);
    return static_cast<RealOf<T>>(FraStimulusValue(stimulus, static_cast<double>(CurrentCircuitTime(g))));
}

template <class T> RealOf<T> PTidtIsIC(ExprState<T>& g, RealOf<T> reset) {
    return (reset > RealOf<T>(0.5) || reset < RealOf<T>(-0.5) || g.StateTime == 0) ? 1 : 0;
}

template <class T> RealOf<T> PTddtDer(ExprState<T>& g) {
    const RealOf<T> h = CurrentCircuitTimeStep(g);
    // Derivative of DdtStep's quotient with respect to x.
    return h > 0 ? RealOf<T>(1) / h : RealOf<T>(0);
}

template <class T> RealOf<T> PTidtDer(ExprState<T>& g) {
    return CurrentCircuitTimeStep(g);
}

template <class T> RealOf<T> PTddelay(ExprState<T>& g, RealOf<T>, RealOf<T>) {
    // Both arguments are ignored. Past the start, DelayStep takes its value from recorded samples
    // and not from the present input, hence 0.
    return (CurrentCircuitTime(g) <= 0 || CurrentCircuitPseudoTransient(g) != 0) ? 1 : 0;
}

template <class T> RealOf<T> PTsmallsig(ExprState<T>& g) {
    return CurrentCircuitIsSmallSignal(g) ? 1 : 0;
}

// The template bodies live in this source file, so a new function template needs an entry here to
// be linkable from elsewhere.
#define TARVEX_STATE_FUNCTIONS(T)                                                                            \
    template RealOf<T> DdtStep(StateRecord<T>&, RealOf<T>, RealOf<T>);                                       \
    template RealOf<T> IdtStep(StateRecord<T>&, RealOf<T>, RealOf<T>, RealOf<T>, RealOf<T>, double, bool);   \
    template RealOf<T> IdtmodStep(StateRecord<T>&, RealOf<T>, RealOf<T>, RealOf<T>, RealOf<T>, RealOf<T>,    \
                                  double, bool);                                                             \
    template RealOf<T> DelayStep(StateRecord<T>&, RealOf<T>, RealOf<T>, RealOf<T>, double, double&);         \
    template RealOf<T> PTddt(ExprState<T>&, StateRecord<T>&, RealOf<T>);                                 \
    template RealOf<T> PTidt(ExprState<T>&, StateRecord<T>&, RealOf<T>, RealOf<T>, RealOf<T>);           \
    template RealOf<T> PTidtmod(ExprState<T>&, StateRecord<T>&, RealOf<T>, RealOf<T>, RealOf<T>,         \
                                RealOf<T>);                                                                  \
    template RealOf<T> PTdelay(ExprState<T>&, StateRecord<T>&, RealOf<T>, RealOf<T>);                    \
    template RealOf<T> PTfra(ExprState<T>&, RealOf<T>);                                                  \
    template RealOf<T> PTidtIsIC(ExprState<T>&, RealOf<T>);                                              \
    template RealOf<T> PTddtDer(ExprState<T>&);                                                          \
    template RealOf<T> PTidtDer(ExprState<T>&);                                                          \
    template RealOf<T> PTddelay(ExprState<T>&, RealOf<T>, RealOf<T>);                                    \
    template RealOf<T> PTsmallsig(ExprState<T>&);

TARVEX_STATE_FUNCTIONS(solver_traits::Binary64T)
TARVEX_STATE_FUNCTIONS(solver_traits::Binary80T)

} // namespace tarvex

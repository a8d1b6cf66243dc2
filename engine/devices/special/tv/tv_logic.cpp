// The logic functions of the special-function device: the gates read their
// connected inputs against the threshold, the Schmitt trigger compares with its
// state at the last accepted point so one time point cannot ratchet it, and the
// flip-flops withdraw a change made within a time point once its cause has gone,
// so the Newton iteration only settles on a state consistent with the inputs.
#include "engine/circuit/analysis_modes.h"
#include "engine/devices/special/tv/tv_device.h"
#include "engine/devices/special/tv/tv_functions.h"

#include <cstddef>

namespace tarvex {

namespace {


enum TvLatchCause : int {
    kCauseHold = 2,
    kCauseSet = 4,
    kCauseReset = 8,
    kCauseClockedHigh = 0x10,
    kCauseClockedLow = 0x20,
    kCauseClear = 0x40,
    kCausePreset = 0x80,
    kCauseToggle = 0x100,
};

template <class T> struct LogicInputs {
    const TVinstance<T>& here;
    const std::vector<typename T::Real>& v;
    typename T::Real vth;
    typename T::Real V(int k) const { return v[static_cast<std::size_t>(here.Node(k))]; }
    bool High(int k) const { return here.Connected(k) && V(k) >= vth; }
    int HighCount() const {
        int n = 0;
        for (int k = 1; k <= 5; ++k) n += High(k) ? 1 : 0;
        return n;
    }
    bool AnyLow() const {
        for (int k = 1; k <= 5; ++k)
            if (here.Connected(k) && V(k) < vth) return true;
        return false;
    }
};

// Withdraws a change whose cause no longer stands, then records a new change.
template <class T> bool RevalidateLatch(const TvLoadContext<T>& c, bool r, int cause, bool stands) {
    TVinstance<T>& here = c.here;
    if (here.latchChanged && !stands) {
        TVflagNotConverged(c.circuit, here);
        r = !r;
    }
    if (r != c.p) {
        here.latchChanged = 1;
        here.latchCause = cause;
    }
    return r;
}

template <class T> bool SrFlopResult(const TvLoadContext<T>& c, const LogicInputs<T>& in) {
    TVinstance<T>& here = c.here;
    const bool set = in.High(1);
    const bool reset = in.High(2);
    if (here.Connected(2)) {
        auto& s0 = c.circuit->states[0];
        const std::size_t st = static_cast<std::size_t>(here.stateBase);
        here.working.val2 = s0[st + 7] = in.V(2) - c.vth;
        here.working.val1 = s0[st + 6] = static_cast<typename T::Real>(c.circuit->CKTtime);
    }
    const bool r = reset ? false : set ? true : c.p;
    const int cause = reset ? kCauseReset : set ? kCauseSet : kCauseHold;
    bool stands = true;
    if (here.latchCause == kCauseReset) stands = reset;
    else if (here.latchCause == kCauseSet) stands = set && !reset;
    return RevalidateLatch(c, r, cause, stands);
}

template <class T> bool DFlopResult(const TvLoadContext<T>& c, const LogicInputs<T>& in) {
    TVinstance<T>& here = c.here;
    const bool clock = in.High(3);
    here.working.aux2 = clock ? 1 : 0;
    const bool edge = here.accepted.aux2 == 0 && clock;
    const bool d = !here.Connected(1) || in.V(1) >= c.vth;
    const bool preset = in.High(4);
    const bool clear = in.High(5);
    const bool toggle = here.Node(1) == here.Node(6);
    bool r = c.p;
    int cause = kCauseHold;
    if (clear && !preset) {
        r = false;
        cause = kCauseClear;
    } else if (preset && !clear) {
        r = true;
        cause = kCausePreset;
    } else if (!preset && !clear && edge) {
        if (toggle) {
            // D follows the complement output within the time point: toggle once.
            if (here.latchChanged && here.latchCause == kCauseToggle) {
                r = here.toggleLevel != 0;
            } else {
                r = d;
                here.toggleLevel = d ? 1 : 0;
            }
            cause = kCauseToggle;
        } else {
            r = d;
            cause = d ? kCauseClockedHigh : kCauseClockedLow;
        }
    }
    bool stands = true;
    switch (here.latchCause) {
    case kCauseClear: stands = clear; break;
    case kCausePreset: stands = preset; break;
    case kCauseToggle: stands = edge; break;
    case kCauseClockedHigh: stands = edge && d; break;
    case kCauseClockedLow: stands = edge && !d; break;
    default: break;
    }
    return RevalidateLatch(c, r, cause, stands);
}

} // namespace

template <class T> bool TVlogicResult(const TvLoadContext<T>& c) {
    using R = typename T::Real;
    TVinstance<T>& here = c.here;
    const LogicInputs<T> in{here, c.circuit->CKTrhsOld, c.vth};
    const std::uint32_t code = c.model.functionType;
    // Set-up has made ic the gate's logic state, 0 or 1, whatever the levels.
    const bool forced = (c.mode & kTvOpModes) && here.Has(kTvIcGiven);
    const bool initial = here.ic > R(0.5);
    const std::size_t st = static_cast<std::size_t>(here.stateBase);
    switch (code) {
    case kTvAnd:
        return forced ? initial : !in.AnyLow();
    case kTvOr:
        return forced ? initial : in.HighCount() > 0;
    case kTvXor:
        return forced ? initial : in.HighCount() == 1;
    case kTvSchmitt: {
        R state = here.ic;
        if (!forced) {
            const R vd = in.V(1) - in.V(2);
            const R s = c.circuit->states[1][st + 9];
            state = s >= R(0.5) ? (vd <= here.vt - here.vh ? R(0) : R(1))
                                : (vd >= here.vt + here.vh ? R(1) : R(0));
        }
        c.circuit->states[0][st + 9] = state;
        return state > R(0.5);
    }
    case kTvSrFlop:
        return SrFlopResult(c, in);
    case kTvDFlop:
        return DFlopResult(c, in);
    default:
        return false;
    }
}

template bool TVlogicResult<solver_traits::Binary64T>(const TvLoadContext<solver_traits::Binary64T>&);
template bool TVlogicResult<solver_traits::Binary80T>(const TvLoadContext<solver_traits::Binary80T>&);

} // namespace tarvex

// The special-function load: per instance the threshold against the common
// terminal, the levels forced in the operating point, the function records
// started from ic, the predictor step's edge bookkeeping, the function, and the
// output stage of each output (clamps, Norton level, output capacitance); the
// inertial edge delay of the logic results and the accept, which commits the
// function records, the phase detector's state and the counters' cycles, and
// asks for a breakpoint at a pending edge.
#include "engine/circuit/analysis_modes.h"
#include "engine/circuit/breakpoint_table.h"
#include "engine/circuit/circuit.h"
#include "engine/circuit/deferred_stamps.h"
#include "engine/circuit/truncation_integration.h"
#include "engine/devices/registry/circuit_store.h"
#include "engine/devices/registry/device_table.h"
#include "engine/devices/registry/device_type_list.h"
#include "engine/devices/scaffold/device_load.h"
#include "engine/devices/special/switch_shared/switch_convergence.h"
#include "engine/devices/special/tv/tv_device.h"
#include "engine/devices/special/tv/tv_functions.h"
#include "engine/devices/special/tv/tv_output.h"

#include <cmath>
#include <limits>
#include <string>

namespace tarvex {

namespace {

// 9 per output and 7 more for the transconductances of an ota.
constexpr std::size_t kMostStampsPerTv = 25;
constexpr std::size_t kLeastStampsPerTv = 1;

// In the operating point these functions are not evaluated; LoadTv drives their outputs straight
// from ic.
constexpr std::uint32_t kForcedInOp =
    kTvSrFlop | kTvDFlop | kTvAmp | kTvOnTime | kTvPulseCount | kTvPhaseDet | kTvSpiDac | kTvSmbusDac;
// Without a given ic, these are not started from one in LoadTv.
constexpr std::uint32_t kPlainGates = kTvAnd | kTvOr | kTvSchmitt;
// Functions with an inertial delay. The on-time function is among them although it is dispatched
// as a control function, so PredictorStep and the breakpoint request in TVaccept serve it too.
constexpr std::uint32_t kDelayedLogic =
    kTvAnd | kTvOr | kTvSchmitt | kTvXor | kTvSrFlop | kTvDFlop | kTvOnTime;
// This mask and the four after it choose the evaluation branch in LoadTv. A code found in none of
// them would leave both output levels at 0.
constexpr std::uint32_t kLogicFunctions = kTvAnd | kTvOr | kTvSchmitt | kTvXor | kTvSrFlop | kTvDFlop;
constexpr std::uint32_t kAnalogFunctions = kTvAmp | kTvOta | kTvVaristor;
constexpr std::uint32_t kSequenceFunctions = kTvSwitchyard | kTvModulator | kTvCounter | kTvSampleHold | kTvPhaseDet;
constexpr std::uint32_t kDacFunctions = kTvDac5 | kTvSpiDac | kTvSmbusDac;
constexpr std::uint32_t kControlFunctions = kTvOnTime | kTvExtOsc | kTvPulseCount;

template <class T> bool Pending(const TVfunctionState<T>& s) {
    // The marker -1 is stored literally and not computed, so the exact comparison is reliable.
    return s.edgeTime != typename T::Real(-1);
}

template <class T> struct Levels {
    typename T::Real level7 = 0, level6 = 0;
    bool clampAny = true;
};

// The records from ic at the present time (the operating point's start of a transient).
template <class T> void StartRecords(TVinstance<T>& here, bool b, typename T::Real time) {
    TVfunctionState<T> s;
    s.time = time;
    s.edgeTime = -1;
    // With all levels equal and no edge time, the record describes a settled output, so nothing is
    // left to mature at the first time point.
    s.level = s.edgeLevel = s.outLevel = s.latch = b ? 1 : 0;
    s.mark = -1;
    s.aux1 = 0;
    // Both copies are set because PredictorStep rebuilds the working record from the accepted one;
    // setting only the working one would lose the start state.
    here.accepted = s;
    here.working = s;
}

// The edge bookkeeping of the predictor step of a new time point.
template <class T> void PredictorStep(TVinstance<T>& here, std::uint32_t code, typename T::Real time) {
    // Each new time point begins from the last accepted record, which discards whatever the
    // iterations of a rejected step left behind. The copy is needed even for functions without a
    // delay, hence the return comes after it.
    here.edgeChanged = 0;
    here.latchChanged = 0;
    here.working = here.accepted;
    if (here.td == 0 || !(code & kDelayedLogic)) return;
    TVfunctionState<T>& w = here.working;
    // An edge matures once td has passed since edgeTime: 3 with td 2 matures at time 5. The output
    // moves only if the input still has the level that began the edge, and the pending mark is
    // cleared either way.
    const auto mature = [&] {
        if (w.edgeTime + here.td - time > 0) return;
        if (w.level == w.edgeLevel) w.outLevel = w.level;
        w.edgeTime = -1;
    };
    if (Pending(w)) {
        mature();
    } else if (w.level != w.outLevel) {
        // The level changed without a pending edge, so one is dated midway between the accepted
        // time and the new one: 4 and 6 give 5. With td 0.5 it has already matured at 6, which is
        // why it is tried at once.
        w.edgeTime = (time + w.time) / 2;
        w.edgeLevel = w.level;
        mature();
    }
}

template <class T>
void LoadTv(DeferredStamps<T>& s, CKTcircuit<T>* circuit, const TVmodel<T>& model, TVinstance<T>& here) {
    using R = typename T::Real;
    const std::uint32_t mode = circuit->mode;
    const std::uint32_t code = model.functionType;
    std::vector<R>& s0 = circuit->states[0];
    std::vector<R>& s1 = circuit->states[1];
    const std::vector<R>& old = circuit->CKTrhsOld;
    const std::size_t st = static_cast<std::size_t>(here.stateBase);
    const R time = static_cast<R>(circuit->CKTtime);
    const R v8 = old[static_cast<std::size_t>(here.Node(8))];
    // The threshold rides on terminal 8, using its voltage from the previous iteration.
    const R vth = v8 + here.ref;

    // A logic state made of ic by set-up (0 or 1) is high above one half; another
    // function's ic is a level, compared with the threshold.
    const R icThreshold = (code & kTvIcIsLogicState) ? R(0.5) : vth;
    Levels<T> out;
    const bool forced = (mode & kTvOpModes) && (code & kForcedInOp);
    // The forced branch sets the main output to ic and the second output to its logical
    // complement, without calling the function. An on-time function with terminal 6 connected and
    // nonzero maxon and minoff gets -1 there instead.
    if (forced) {
        s0[st + 4] = here.ic;
        s0[st + 5] = 0;
        out.level7 = here.ic;
        out.level6 = here.ic <= icThreshold ? R(1) : R(0);
        out.clampAny = true;
        if (code == kTvOnTime && here.Connected(6) && here.maxon != R(0) && here.minoff != R(0))
            out.level6 = -1;
    } else {
        if ((mode & (MODEINITTRAN | MODEINITFIX | MODEINITJCT)) &&
            (here.Has(kTvIcGiven) || !(code & kPlainGates))) {
            // Starts the function records and the state slots together. Both state vectors are
            // written because the previous result below is read from one or the other depending on
            // the mode.
            StartRecords(here, here.ic > icThreshold, time);
            for (std::vector<R>* sv : {&s0, &s1}) {
                (*sv)[st + 4] = here.ic;
                (*sv)[st + 12] = here.ic;
                (*sv)[st + 5] = time;
                (*sv)[st + 9] = 0;
                (*sv)[st + 10] = 0;
            }
        }
        // At the first iteration of a time point the previous result is the one in the older state
        // vector; later iterations compare with the one just computed.
        const bool p = ((mode & (MODEINITTRAN | MODEINITPRED)) ? s1 : s0)[st + 4] > R(0.5);
        if ((mode & (MODETRAN | MODEAC)) && (mode & MODEINITPRED)) {
            // Must come before the function is evaluated, because TVdelayEdge changes the working
            // record prepared here. The state slots are carried over likewise, so a function that
            // leaves one alone keeps its old value.
            PredictorStep(here, code, time);
            for (std::size_t k = 4; k <= 12; ++k)
                s0[st + k] = s1[st + k];
        }
        if (code & kLogicFunctions) {
            const bool r = TVlogicResult<T>({circuit, model, here, mode, vth, p});
            // Slot 4 keeps the undelayed result, which becomes p in the next iteration. The
            // delayed one goes only to the output levels, recorded in slots 11 and 12.
            s0[st + 4] = r ? R(1) : R(0);
            const bool delayed = TVdelayEdge<T>(here.td, r, here, circuit, mode, p);
            out.level7 = delayed ? R(1) : R(0);
            out.level6 = R(1) - out.level7;
            out.clampAny = false;
        } else if (code & kAnalogFunctions) {
            out.level7 = TVanalogLevel<T>({circuit, model, here, mode, vth, p}, s);
            out.level6 = 0;
            out.clampAny = true;
        } else if (code & kSequenceFunctions) {
            const TvLevels<R> levels = TVsequenceLevels<T>({circuit, model, here, mode, vth, p}, s);
            out.level7 = levels.level7;
            out.level6 = levels.level6;
            out.clampAny = true;
        } else if (code & kDacFunctions) {
            out.level7 = TVdacLevel<T>({circuit, model, here, mode, vth, p}, s);
            out.level6 = 0;
            out.clampAny = true;
        } else if (code & kControlFunctions) {
            const TvLevels<R> levels = TVcontrolLevels<T>({circuit, model, here, mode, vth, p}, s);
            out.level7 = levels.level7;
            out.level6 = levels.level6;
            // Of the control functions, only the external oscillator sets clampAny.
            out.clampAny = code == kTvExtOsc;
        }
    }

    const TvOutputContext<T> ctx{circuit, here, model, s, out.clampAny};
    s0[st + 11] = out.level6;
    s0[st + 12] = out.level7;
    here.gTotal6 = TvOutputStage(ctx, 6, out.level6);
    here.gTotal7 = TvOutputStage(ctx, 7, out.level7);
}

} // namespace

template <class T> void TVflagNotConverged(CKTcircuit<T>* circuit, const TVinstance<T>& here) {
    FlagSwitchNotConverged(circuit, &here, kTVType);
}

// Takes the undelayed result r and returns what the output shows. It may run several times per
// time point, so the working record has to stay consistent when r changes back and forth between
// iterations.
template <class T>
bool TVdelayEdge(typename T::Real td, bool r, TVinstance<T>& here, CKTcircuit<T>* circuit, std::uint32_t mode,
                 bool p) {
    using R = typename T::Real;
    TVfunctionState<T>& w = here.working;
    const std::uint8_t level = r ? 1 : 0;
    if (td == R(0)) {
        // Without a delay the output follows r directly, and a result differing from the previous
        // iteration's asks for another one.
        if ((mode & MODEINITFLOAT) && r != p) TVflagNotConverged(circuit, here);
        return r;
    }
    if (mode & kTvOpModes) {
        // In the operating point the output settles at once, and every stored copy is made equal
        // so that no edge or older level carries over into the transient.
        w.level = w.edgeLevel = w.outLevel = level;
        w.edgeTime = -1;
        w.mark = -1;
        here.saved = here.twoBack = here.oneBack = here.accepted = w;
        return r;
    }
    const R time = static_cast<R>(circuit->CKTtime);
    if (level != w.level) {
        if (here.edgeChanged) {
            // The result went back within this time point: the two changes cancel.
            here.edgeChanged = 0;
            w = here.saved;
        } else {
            // Keeps the record as it was before this change, so that a reversal in a later
            // iteration of the same time point can restore it whole.
            here.saved = w;
            if (!Pending(w)) {
                w.level = w.edgeLevel = level;
                // The crossing is taken midway between the accepted time and now: 8 and 10 give 9.
                // With td 0.5 the output switches immediately and another iteration is requested,
                // as the output has just moved; with td 3 the edge stays pending until 12.
                w.edgeTime = (time + here.accepted.time) / 2;
                if (w.edgeTime + td - time <= R(0)) {
                    w.outLevel = level;
                    w.edgeTime = -1;
                    TVflagNotConverged(circuit, here);
                }
            } else {
                w.edgeTime = -1; // the input went back before the output moved
            }
            here.edgeChanged = 1;
        }
    }
    // The input level is recorded even while the output still shows the old one. This difference
    // is what lets PredictorStep recognise a change.
    w.level = level;
    return w.outLevel != 0;
}

template <class T>
void TVload(const std::vector<DevicePair>* pairs, CKTcircuit<T>* circuit, SolverWorker<T>* worker) {
    StampEachInstance<T, TVmodel<T>, &LoadTv<T>, kLeastStampsPerTv, kMostStampsPerTv>(pairs, circuit, worker);
}

template <class T> void TVaccept(CKTcircuit<T>* circuit) {
    using R = typename T::Real;
    const R time = static_cast<R>(circuit->CKTtime);
    for (auto& entry : TVmodels(circuit)) {
        const std::uint32_t code = entry.model.functionType;
        for (TVinstance<T>& here : entry.instances) {
            if (!here.IsLive()) continue;
            // If the latch did not change over the step, a mark altered during the iterations is
            // dropped in favour of the accepted one.
            if (code == kTvOnTime && here.working.latch == here.accepted.latch)
                here.working.mark = here.accepted.mark;
            // The history shifts from the oldest entry to the newest; another order would
            // overwrite a record before it was passed on. The time stamp set last is the start of
            // the next midpoint calculation.
            here.twoBack = here.oneBack;
            here.oneBack = here.accepted;
            here.accepted = here.working;
            here.accepted.time = time;
            if (code == kTvSpiDac || code == kTvSmbusDac) {
                here.serial = here.serialWorking;
                continue;
            }
            if (code == kTvPhaseDet) {
                // The detector state is taken from slot 4 only when an edge was flagged, and the
                // flags are cleared so that one edge counts once.
                if (here.edgeA || here.edgeB) {
                    here.pdState =
                        static_cast<int>(circuit->states[0][static_cast<std::size_t>(here.stateBase) + 4]);
                    here.edgeA = here.edgeB = false;
                }
                continue;
            }
            // The toggle goes into the record just accepted, from which the next predictor step
            // copies it. It needs the history shifted first, since it compares the last two
            // accepted levels.
            if (code == kTvSwitchyard) {
                // A falling input between the last two accepted points.
                if (here.oneBack.level && !here.accepted.level) here.accepted.aux1 ^= 1;
                continue;
            }
            if ((code == kTvCounter || code == kTvPulseCount) && here.countEnable) {
                // Fullness is tested before counting, so the two functions wrap differently. With
                // cyclesN 4 the counter goes 0, 1, 2, 3 and back to 0, while the pulse counter
                // goes from 4 to 1. cycleCount2 is not wrapped.
                const bool full = here.cycleCount >= here.cyclesN;
                ++here.cycleCount;
                ++here.cycleCount2;
                if (code == kTvCounter && here.cycleCount >= here.cyclesN) here.cycleCount = 0;
                if (code == kTvPulseCount && full) here.cycleCount = 1;
            }
            // Handled after counting, so a reset wins over an increment at the same time point. It
            // clears cycleCount but leaves cycleCount2 running.
            if ((code == kTvCounter || code == kTvPulseCount) && here.counterReset) {
                here.counterReset = false;
                here.cycleCount = 0;
            }
            if (!(code & kDelayedLogic) || !Pending(here.working)) continue;
            const R inf = std::numeric_limits<R>::infinity();
            // The breakpoint is placed ahead of the maturing edge by 5 percent of the step plus
            // ttol, or else by 30 percent of tripdt. If neither is positive and finite it falls on
            // the edge itself.
            R margin = 0;
            if (here.ttol > R(0) && here.ttol < inf)
                margin = R(0.05) * R(circuit->CKTdelta) + here.ttol;
            else if (here.tripdt > R(0) && here.tripdt < inf)
                margin = R(0.3) * here.tripdt;
            const R tb = here.working.edgeTime + here.td - margin;
            // With edgeTime and td both 1e-6, ttol 1e-8 and a step of 2e-8, the margin is 1.1e-8
            // and tb is 1.989e-6. A point that has passed, or lies within 1e-8 of the present
            // time, is not requested.
            if (tb - time > R(1e-8)) AddBreakpoint(circuit, static_cast<double>(tb));
        }
    }
}

#define TARVEX_TV_LOAD(T)                                                                                    \
    template void TVflagNotConverged<T>(CKTcircuit<T>*, const TVinstance<T>&);                               \
    template bool TVdelayEdge<T>(typename T::Real, bool, TVinstance<T>&, CKTcircuit<T>*, std::uint32_t, bool);
TARVEX_TV_LOAD(solver_traits::Binary64T)
TARVEX_TV_LOAD(solver_traits::Binary80T)
#undef TARVEX_TV_LOAD
TARVEX_INSTANTIATE_SLOT(PairsSlot, TVload)
TARVEX_INSTANTIATE_SLOT(CircuitSlot, TVaccept)

} // namespace tarvex

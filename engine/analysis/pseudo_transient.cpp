// The pseudo-transient operating point. Pseudo-time runs from 0 with Gear
// integration of order 1-2; tolerances start loose and tighten until the
// larger time constant, the sources ramp to full value over the smaller one, and
// the solution is compared with itself one time constant apart until it stops
// moving. A step that cannot be kept above its minimum raises gmin (Def Con);
// a Def Con that only buys back what the last one gave up ends the stage.
#include "engine/analysis/pseudo_transient.h"

#include "engine/analysis/newton_iteration.h"
#include "engine/analysis/steady_state.h"
#include "engine/analysis/time_step_control.h"
#include "engine/analysis/transient.h"
#include "engine/circuit/analysis_modes.h"
#include "engine/circuit/breakpoint_table.h"
#include "engine/circuit/circuit.h"
#include "engine/circuit/node_table.h"
#include "engine/circuit/solver_state.h"
#include "engine/circuit/solver_workers.h"
#include "engine/core/interface_vars.h"
#include "engine/core/raise_format.h"
#include "engine/core/solver_traits.h"
#include "engine/core/tarvex_error.h"
#include "engine/devices/registry/analysis_device_hooks.h"
#include "engine/netlist/solver_globals.h"
#include "engine/sparse/sparse_matrix.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace tarvex {

namespace {

// Mode bits a pseudo-time point keeps from the mode before it.
constexpr std::uint32_t kKeptModeBits = 0x3c30000;

// Def Con levels before the stage gives up.
constexpr int kMaxPseudoTranDefCon = 50;

// The larger constant sets the tolerance ramps and the spacing of the convergence checks, the
// smaller one the source ramp. The sources are therefore at full value before the first solution
// is saved for comparison.
double TauMax(const CircuitRunOptions& o) { return std::max(o.CKTptranTau, o.CKTptranRamp); }
double TauMin(const CircuitRunOptions& o) { return std::min(o.CKTptranTau, o.CKTptranRamp); }

// The state vectors the integration uses: 0 .. CKTmaxOrder + 1.
template <class T> std::size_t UsedStates(const CKTcircuit<T>* ckt) {
    return std::min(ckt->states.size(), static_cast<std::size_t>(std::max(ckt->CKTmaxOrder, 0)) + 2);
}

// Copies the common length only and never resizes, so an empty vector on either side leaves the
// other as it was.
template <class V> void CopyState(const V& from, V& to) {
    const std::size_t n = std::min(from.size(), to.size());
    std::copy_n(from.begin(), n, to.begin());
}

// The entry of the solution that moved by more than its tolerance since the last
// saved solution (0 when none did).
template <class T>
std::uint32_t FirstMovedEntry(const CKTcircuit<T>* ckt, const std::vector<RealOf<T>>& last) {
    using R = RealOf<T>;
    const R reltol = static_cast<R>(ckt->CKTreltol);
    // One absolute floor serves voltages and currents alike. With reltol 1e-3, CKTvoltTol 1e-6 and
    // CKTabstol 1e-12 it is 1e-6, so an entry at 5 V may move by about 5.001 mV.
    const R floor = static_cast<R>(std::max({ckt->CKTreltol * ckt->CKTreltol, ckt->CKTvoltTol, ckt->CKTabstol}));
    const std::size_t size =
        std::min({static_cast<std::size_t>(std::max(ckt->matrix->Size, 0)) + 1, ckt->CKTrhsOld.size(), last.size()});
    // Entry 0 is ground and is left out, which frees 0 to mean that nothing moved.
    for (std::size_t i = 1; i < size; ++i) {
        const R x = ckt->CKTrhsOld[i];
        const R p = last[i];
        if (std::fabs(x - p) > reltol * std::max(std::fabs(x), std::fabs(p)) + floor)
            return static_cast<std::uint32_t>(i);
    }
    return 0;
}

template <class T> void SaveSolution(const CKTcircuit<T>* ckt, std::vector<RealOf<T>>& last) {
    const std::size_t n = std::min(last.size(), ckt->CKTrhsOld.size());
    std::copy_n(ckt->CKTrhsOld.begin(), n, last.begin());
}

} // namespace

// Falls quadratically and flattens out towards T: from 1000 to 10 it gives 257.5 at T/2 (10 + 990
// * 0.25), not the midpoint 505. The two early returns also keep T = 0 away from the division.
double PtranRamp(double t, double T, double a, double b) {
    if (t <= 0) return a;
    if (t >= T) return b;
    const double u = 1.0 - t / T;
    return b + (a - b) * u * u;
}

std::wstring PseudoTimeText(double t) { return FormatSecondsText(t, false); }

std::wstring PseudoTranStatusText(double time, std::uint32_t iterations, std::int32_t fillIns) {
    return FormatWide(L"Pseudo-Transient Analysis: {:s} inter={:d} fill-ins: {:d}", PseudoTimeText(time),
                      iterations, fillIns);
}

// Saves what the stage overwrites, then sets the pseudo-time scales from the larger time constant.
// CKTgmin is not among the saved values although PseudoTran may raise it; the caller gets it back
// through CKTopRestore. The caller has already refused CKTptranTau <= 0, so T10 is positive here.
template <class T> PseudoTranSaved PseudoTranSetup(CKTcircuit<T>* ckt) {
    SolverGlobals<T>& g = OwnerOf(ckt);
    ckt->CKTtime = 0;
    PseudoTranSaved s;
    s.order = ckt->order;
    s.matrixComplex = ckt->matrix->Complex;
    s.finalTime = ckt->CKTfinalTime;
    s.step = ckt->CKTstep;
    s.tranMaxStep = ckt->CKTtranMaxStep;
    s.steadyKinds = ckt->CKTsteadyKinds;
    s.discardBeforeSteady = ckt->CKTdiscardBeforeSteady;
    s.unitFactor = ckt->CKTunitFactor;
    s.timeScale = ckt->CKTtimeScale;
    s.delmin = ckt->CKTdelmin;
    s.mode = ckt->mode;
    s.stepCeiling = ckt->CKTstepCeiling;
    s.trtol = ckt->CKTtrtol;
    s.reltol = ckt->CKTreltol;
    s.setupMode = ckt->CKTsetupMode;
    s.tranMaxIter = ckt->CKTtranMaxIter;
    s.maxOrder = ckt->CKTmaxOrder;
    s.method = ckt->method;

    ckt->order = 1;
    ckt->matrix->Complex = 0;
    ckt->CKTstep = 0;
    ckt->CKTtranMaxStep = ckt->CKTmaxStep;
    SteadyStateReset(g);
    ckt->CKTsteadyKinds = 0;
    ckt->CKTdiscardBeforeSteady = 0;
    ckt->CKTunitFactor = 1.0;

    const double T10 = 10.0 * TauMax(*ckt);
    ckt->CKTtranMaxStep = T10;
    ckt->CKTdelmin = std::min(T10 * 1e-9, 1e-12);
    ckt->CKTtimeScale = T10 != 0 ? T10 * 1e-3 : ckt->CKTdelmin * 1e6;
    // PseudoTran keeps some bits of the mode it finds; clearing the mode here means none of the
    // caller's bits reach its solves.
    ckt->mode = 0;
    ckt->CKTstepCeiling = T10;
    const double step = T10 * 1e-3;
    // A thousandth of T10, but at most 1e-7: a larger time constant of 1e-6 gives 1e-8, while one
    // of 1e-3 would give 1e-5 and is held at 1e-7.
    ckt->CKTstep = (step != 0 && step <= 1e-7) ? step : 1e-7;
    const auto& hooks = DeviceHooks<T>();
    const double diodeLimit =
        hooks.DIOminGivenParam ? hooks.DIOminGivenParam(ckt) : std::numeric_limits<double>::infinity();
    // Without the diode hook the limit is infinite and drops out of the minimum. The result is at
    // most 1e-18, well below the value CKTtimeScale was derived from above.
    ckt->CKTdelmin = std::min({ckt->CKTdelmin, 2.5e-6 * diodeLimit, 1e-18});
    ckt->CKTsourcesAtZero = 1;
    return s;
}

// Besides the saved fields this resets the pseudo-time and puts the sources at full value, so a
// caller that reports the time reached must read CKTtime first. It has to run after every
// PseudoTranSetup, also when PseudoTran throws.
template <class T> void PseudoTranRestore(CKTcircuit<T>* ckt, const PseudoTranSaved& s) {
    ckt->order = s.order;
    ckt->matrix->Complex = s.matrixComplex;
    ckt->CKTfinalTime = s.finalTime;
    ckt->CKTstep = s.step;
    ckt->CKTtranMaxStep = s.tranMaxStep;
    ckt->CKTsteadyKinds = s.steadyKinds;
    ckt->CKTdiscardBeforeSteady = s.discardBeforeSteady;
    ckt->CKTunitFactor = s.unitFactor;
    ckt->CKTtimeScale = s.timeScale;
    ckt->CKTdelmin = s.delmin;
    ckt->mode = s.mode;
    ckt->CKTstepCeiling = s.stepCeiling;
    ckt->CKTtrtol = s.trtol;
    ckt->CKTreltol = s.reltol;
    ckt->CKTsetupMode = s.setupMode;
    ckt->CKTtranMaxIter = s.tranMaxIter;
    ckt->CKTmaxOrder = s.maxOrder;
    ckt->method = s.method;
    ckt->CKTtime = 0;
    ckt->sourceFactor = 1.0;
    ckt->CKTsourcesAtZero = 0;
    ckt->CKTbreak = 1;
}

template <class T> int PseudoTran(CKTcircuit<T>* ckt) {
    using R = RealOf<T>;
    SolverGlobals<T>& g = OwnerOf(ckt);
    const double tauMax = TauMax(*ckt);
    const double tauMin = TauMin(*ckt);
    // Read before anything changes them: each point computes its tolerances afresh from these two
    // bases, so the loosening factors never compound.
    const double trtol0 = ckt->CKTtrtol;
    const double reltol0 = ckt->CKTreltol;

    // Start.
    ckt->CKTtrtol = 10.0 * trtol0;
    ckt->CKTreltol = reltol0;
    // Gear of order 2 works on four state vectors. If the circuit has no fourth one it is lent for
    // this call, and finish takes it away again.
    const bool state3WasEmpty = ckt->states[3].empty();
    if (state3WasEmpty) ckt->states[3].assign(static_cast<std::size_t>(std::max(ckt->CKTnumStates, 0)), R(0));
    ckt->CKTmaxOrder = 2;
    ckt->method = 2;
    g.escapePressed.store(0);
    g.skipAllowed.store(1);
    int defCon = 0;
    const double savedGmin = ckt->CKTgmin;
    g.tranStopTime = static_cast<typename T::Real>(ckt->CKTfinalTime);
    // The status text is read on another thread, possibly after this call.
    const auto shownTime = std::make_shared<std::atomic<double>>(0.0);
    if (ckt->CKTtranMaxIter < 30) ckt->CKTtranMaxIter = 30;
    const unsigned maxIter = static_cast<unsigned>(ckt->CKTtranMaxIter);

    ckt->CKTtime = 0;
    ckt->CKTtranMaxStep = 100.0 * tauMax;
    const double lineDelay = MinLineDelay(ckt);
    if (lineDelay > 0 && lineDelay < ckt->CKTtranMaxStep) ckt->CKTtranMaxStep = lineDelay;

    // Only the start and a far end marker: no breakpoint of the circuit's own limits the
    // pseudo-time steps.
    ckt->CKTbreaks.assign({0.0, 1e308});
    if (ckt->CKTminBreak == 0) ckt->CKTminBreak = ckt->CKTptranTau * 1e-6;
    if (ckt->CKTminBreak < 10.0 * ckt->CKTdelmin) ckt->CKTminBreak = 10.0 * ckt->CKTdelmin;

    double timeOld = 0;
    ckt->CKTdelta = 0;
    ckt->CKTbreak = 1;
    {
        const CircuitCommonState* shown = &g;
        StatusTextFunctionAssign(g, [shown, shownTime] {
            return PseudoTranStatusText(shownTime->load(), shown->niIterCount, shown->fillIns);
        });
    }

    // Expressions see the pseudo-time stepping (their time reads 0) and integrate from its start.
    ckt->CKTpseudoTransientActive = 1;
    g.StateTime = 0;
    ckt->order = 1;
    ckt->CKTdeltaOld.fill(ckt->CKTstepCeiling);
    // The first step covers half the source ramp. Its sources are still zero, because the source
    // factor is taken at the start of a step; the second point then starts with a factor of about
    // 0.5.
    ckt->CKTdelta = AsSingle(0.5 * tauMin);
    ckt->mode = (ckt->mode & kKeptModeBits) | MODETRAN | MODEINITTRAN;
    ckt->CKTag[0] = 0;
    ckt->CKTag[1] = 0;
    // The first point integrates from the present state, so the previous-state vector must hold it
    // before the first rotation and solve.
    CopyState(ckt->states[0], ckt->states[1]);

    std::vector<R> lastSol(ckt->CKTrhsOld.size(), R(0));
    double lastCheck = 0;
    bool first = true;
    double lastFail = -1;
    int sameTimeFailures = 0;
    double triedDelta = 0;
    // The level the last Def Con ended at, while no point has been carried at
    // the circuit's own gmin since (0 otherwise). A circuit that converges only
    // with the raised gmin fails its first step again once Def Con ends, and
    // climbs back to the same level: pseudo-time then creeps on by one restart
    // step per climb and the stage would never end.
    int lastDefConEnd = 0;

    // Every regular return goes through here. The status text is dropped only on failure or time
    // limit. After a skip the key press is used up, so that later solves do not take it for their
    // own.
    auto finish = [&](int result) {
        if (result == kPseudoTranFailed || result == kPseudoTranTimeLimit) StatusTextFunctionAssign(g, {});
        if (result == kPseudoTranSkipped) {
            g.skipAllowed.store(0);
            g.escapePressed.store(0);
        }
        if (state3WasEmpty) std::vector<R>().swap(ckt->states[3]);
        // The circuit goes back at its operating point, where state functions start.
        ckt->CKTpseudoTransientActive = 0;
        g.StateTime = 0;
        return result;
    };
    auto skipped = [&] { return (g.escapePressed.load() & 1) != 0; };

    for (;;) {
        // A new point from the accepted time.
        if (ckt->CKTdelmin < 1e-10 * ckt->CKTtime) {
            // The minimum step grows with pseudo-time, since a step far below the resolution of
            // CKTtime would no longer advance it. CKTminBreak follows, to stay at least ten
            // minimum steps long.
            ckt->CKTdelmin = 1e-9 * ckt->CKTtime;
            if (ckt->CKTminBreak < 10.0 * ckt->CKTdelmin) ckt->CKTminBreak = 10.0 * ckt->CKTdelmin;
        }
        if (!ckt->CKTbreaks.empty() && ckt->CKTtime > ckt->CKTbreaks.front()) CKTclrBreak(ckt);
        shownTime->store(ckt->CKTtime);
        g.StateTime = ckt->CKTtime;
        ckt->CKTbreak = 0;

        if (g.cancelRequested.load() & 1) return finish(kPseudoTranFailed);
        // A limit of 0 or less means no limit. The caller accepts the solution reached here as the
        // operating point, without a convergence check.
        if (ckt->CKTptranMax > 0 && ckt->CKTtime > ckt->CKTptranMax) return finish(kPseudoTranTimeLimit);

        // CKTtrtol ends at ten times the circuit's value, CKTreltol at the value itself. With
        // reltol 1e-3 the latter starts at 0.005 and is 0.002 at half of tauMax.
        ckt->CKTtrtol = PtranRamp(ckt->CKTtime, tauMax, 1000.0 * trtol0, 10.0 * trtol0);
        ckt->CKTreltol = PtranRamp(ckt->CKTtime, tauMax, std::min(100.0 * reltol0, 0.005), reltol0);

        // lastCheck 0 means that no solution has been saved yet. With tauMax 1 us and points at
        // 1.2 us and 2.3 us, the first saves and the second compares, so convergence takes more
        // than two time constants.
        if (lastCheck == 0) {
            if (ckt->CKTtime >= tauMax) {
                SaveSolution(ckt, lastSol);
                lastCheck = ckt->CKTtime;
            }
        } else if (ckt->CKTtime > lastCheck + tauMax) {
            const std::uint32_t moved = FirstMovedEntry(ckt, lastSol);
            if (moved == 0) return finish(kPseudoTranConverged);
            // Names the entry that still moves as the trouble node; the solution now becomes the
            // reference for the next time constant.
            ckt->troubleNode = CKTnodeByNumber(ckt, moved);
            ckt->CKTtroubleElt = 0;
            SaveSolution(ckt, lastSol);
            lastCheck = ckt->CKTtime;
        }

        SimulationPauseLoop(g);
        ckt->CKTdelta = std::min(ckt->CKTdelta, ckt->CKTstepCeiling);
        // The step history and the state vectors move on together, once per point. Retries only
        // overwrite entry 0; shifting on each attempt would push accepted history out.
        std::copy_backward(ckt->CKTdeltaOld.begin(), ckt->CKTdeltaOld.end() - 1, ckt->CKTdeltaOld.end());
        ckt->CKTdeltaOld[0] = ckt->CKTdelta;
        {
            const std::size_t n = UsedStates(ckt);
            // The oldest vector comes to the front to be overwritten: s0 s1 s2 s3 becomes s3 s0 s1
            // s2, which leaves the accepted state in states[1].
            std::rotate(ckt->states.begin(), ckt->states.begin() + static_cast<std::ptrdiff_t>(n - 1),
                        ckt->states.begin() + static_cast<std::ptrdiff_t>(n));
        }
        triedDelta = ckt->CKTdelta;
        if (skipped()) return finish(kPseudoTranSkipped);

        // Attempts at the new point; a Def Con level starts a new point.
        std::size_t retry = 0;
        bool retriesAllowed = true;
        bool newPoint = false;
        while (!newPoint) {
            // Taken from the accepted time, so every retry of a point sees the same sources. With
            // tauMin 0 the division is never reached.
            ckt->sourceFactor = ckt->CKTtime < tauMin ? ckt->CKTtime / tauMin : 1.0;
            timeOld = ckt->CKTtime;
            ckt->CKTtime += ckt->CKTdelta;
            // NIcomCof derives the integration coefficients from this history, so the entry must
            // hold the step of this attempt before the call.
            ckt->CKTdeltaOld[0] = ckt->CKTdelta;
            NIcomCof(ckt);
            if (ckt->matrix->Size == 0) RaiseTarvexError(L"Nothing to solve.");

            const int r = NIiter(ckt, maxIter);
            ckt->mode = (ckt->mode & kKeptModeBits) | MODETRAN | MODEINITPRED;

            if (first) {
                if (r != 0 && retriesAllowed) {
                    ckt->CKTtime = timeOld;
                    // Each factor applies to the point's original step, not to the previous retry.
                    // The flag goes false as the last factor is used, so the index stays inside
                    // the table; a further failure falls through to the ordinary step cut.
                    ckt->CKTdelta = AsSingle(triedDelta * kFirstStepRetryFactors[retry]);
                    retriesAllowed = retry < kFirstStepRetryFactors.size() - 1;
                    ++retry;
                    if (skipped()) return finish(kPseudoTranSkipped);
                    continue;
                }
                // There is no real history before the first point, so the older vectors get the
                // starting state. A converged first point is accepted without a truncation-error
                // test.
                CopyState(ckt->states[1], ckt->states[2]);
                if (ckt->CKTmaxOrder >= 2) CopyState(ckt->states[1], ckt->states[3]);
                if (r == 0) {
                    first = false;
                    break;
                }
            }

            const double tried = ckt->CKTdelta;
            if (r != 0) {
                const double failed = ckt->CKTtime;
                ckt->CKTtime = timeOld;
                ckt->iterationCounts[4] += 1;
                if (lastFail == ckt->CKTtime) {
                    ++sameTimeFailures;
                    ckt->CKTdelta /= sameTimeFailures + 8;
                } else {
                    sameTimeFailures = 0;
                    ckt->CKTdelta /= 8;
                }
                // Until a first point is accepted the cut step is halved once more, unless it is
                // already near the minimum, and the initial transient mode is set again because
                // the line after the solve replaced it.
                if (first) {
                    if (ckt->CKTdelta > 4.0 * ckt->CKTdelmin) ckt->CKTdelta *= 0.5;
                    ckt->mode = (ckt->mode & kKeptModeBits) | MODETRAN | MODEINITTRAN;
                }
                ckt->order = 1;
                lastFail = failed;
            } else {
                double newDelta = ckt->CKTdelta;
                CKTtruncParallel(ckt, &newDelta);
                // Outside Def Con a step of 1e-9 with a proposal of 8e-10 is solved again from the
                // old time; with 9.5e-10 it is accepted and the proposal becomes the next step.
                // During Def Con any converged step is accepted, whatever its error.
                if (defCon == 0 && newDelta <= 0.9 * ckt->CKTdelta) {
                    ckt->CKTtime = timeOld;
                    ckt->iterationCounts[4] += 1;
                    ckt->CKTdelta = newDelta;
                } else {
                    double step = newDelta;
                    if (defCon == 0) lastDefConEnd = 0;
                    // Order 2 is tried on the accepted point and kept only if it allows a step
                    // more than 5% longer. Def Con starts at order 1 and keeps it until it ends,
                    // so this branch is where it can end.
                    if (ckt->order == 1) {
                        double newDelta2 = ckt->CKTdelta;
                        ckt->order = std::min(ckt->CKTmaxOrder, 2);
                        CKTtruncParallel(ckt, &newDelta2);
                        if (newDelta2 <= 1.05 * ckt->CKTdelta) ckt->order = 1;
                        // Def Con lasts while the proposal is below 0.9 of the step, which is then
                        // repeated unchanged. Otherwise gmin returns to the circuit's value at
                        // once, not level by level.
                        if (defCon != 0 && newDelta2 < 0.9 * ckt->CKTdelta) {
                            step = ckt->CKTdelta;
                        } else {
                            if (defCon != 0) {
                                lastDefConEnd = defCon;
                                defCon = 0;
                                ckt->CKTgmin = savedGmin;
                            }
                            step = newDelta2;
                        }
                    }
                    first = false;
                    ckt->CKTdelta = step;
                    break;
                }
            }

            // The step at its minimum: once more at the minimum, then Def Con.
            if (ckt->CKTdelta <= ckt->CKTdelmin) {
                // With a minimum of 1e-18, a step of 4e-18 cut to 5e-19 is tried at exactly 1e-18;
                // only a failure there raises gmin.
                if (tried > ckt->CKTdelmin) {
                    ckt->CKTdelta = ckt->CKTdelmin;
                } else {
                    if (defCon > kMaxPseudoTranDefCon) return finish(kPseudoTranFailed);
                    // Back at the level the last Def Con ended at: nothing gained.
                    if (lastDefConEnd != 0 && defCon + 1 >= lastDefConEnd) return finish(kPseudoTranFailed);
                    // The outer loop rotates the states again though no point was accepted.
                    // Copying the accepted state to the front makes it land in states[1] once
                    // more.
                    CopyState(ckt->states[1], ckt->states[0]);
                    ckt->CKTdelta = 1e-9;
                    ckt->order = 1;
                    // Doubling adds up quickly: ten levels raise gmin 1024 times.
                    ckt->CKTgmin *= 2.0;
                    ++defCon;
                    newPoint = true;
                    continue;
                }
            }
            if (skipped()) return finish(kPseudoTranSkipped);
        }
    }
}

#define TARVEX_PSEUDO_TRANSIENT(T)                                                                            \
    template PseudoTranSaved PseudoTranSetup(CKTcircuit<T>*);                                                 \
    template int PseudoTran(CKTcircuit<T>*);                                                                  \
    template void PseudoTranRestore(CKTcircuit<T>*, const PseudoTranSaved&);
// The templates are defined in this source file, so a solver type without a line here would not
// link.
TARVEX_PSEUDO_TRANSIENT(solver_traits::Binary64T)
TARVEX_PSEUDO_TRANSIENT(solver_traits::Binary80T)
#undef TARVEX_PSEUDO_TRANSIENT

} // namespace tarvex

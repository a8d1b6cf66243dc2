// The transient's time loop. Each turn starts at an accepted point: the devices
// accept it, it is written, and the next step is chosen so that no breakpoint is
// stepped over. The step is then tried until the Newton iteration converges and
// the truncation error allows it; a step that would have to fall below the
// smallest step restarts from the last accepted point with gmin doubled (Def Con).
#include "engine/analysis/transient_loop.h"

#include "engine/analysis/analysis_trouble.h"
#include "engine/analysis/newton_iteration.h"
#include "engine/analysis/time_step_control.h"
#include "engine/analysis/transient.h"
#include "engine/circuit/analysis_modes.h"
#include "engine/circuit/breakpoint_table.h"
#include "engine/circuit/circuit.h"
#include "engine/circuit/solver_state.h"
#include "engine/circuit/solver_workers.h"
#include "engine/circuit/task_job.h"
#include "engine/core/interface_vars.h"
#include "engine/core/raise_format.h"
#include "engine/core/run_log.h"
#include "engine/core/solver_traits.h"
#include "engine/core/tarvex_error.h"
#include "engine/devices/registry/analysis_device_hooks.h"
#include "engine/devices/registry/device_descriptor_table.h"
#include "engine/netlist/deck/circuit_deck.h"
#include "engine/netlist/deck/savebias_request.h"
#include "engine/netlist/solver_globals.h"
#include "engine/output/bias_point_files.h"
#include "engine/output/plot_records.h"
#include "engine/output/plot_writer.h"
#include "engine/sparse/sparse_matrix.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <vector>

namespace tarvex {

namespace {

// Def Con levels before the run gives up.
constexpr std::uint32_t kMaxTranDefCon = 51;

// Drives one call of the run as a cycle of AcceptedPoint, ChooseStep and Attempts, with
// EnterDefCon as the way back to the top when no step succeeds. The methods work together through
// the circuit: CKTtime, CKTtimeOld and CKTdelta describe the step in hand, and the state vectors
// move one place for each new step. What a later call needs stays in the circuit, the solver
// globals, the job and the caller's DCTranState, so the object lives for one call only. A positive
// stop time returns past the three ending methods, which settle the counts and log.
template <class T> class TimeLoop {
public:
    // The cast to a reference throws std::bad_cast when the current job is not a transient, so no
    // loop starts on the wrong job.
    TimeLoop(CKTcircuit<T>* ckt, DCTranState<T>& s, double stopTime)
        : ckt_(ckt), s_(s), g_(OwnerOf(ckt)), job_(dynamic_cast<TRANan<T>&>(*ckt->CKTcurJob)),
          hooks_(DeviceHooks<T>()), stopTime_(stopTime) {}

    int Run(bool resumed) {
        bool skipOutput = resumed; // a continued run has written its present point already
        for (;;) {
            int result = 0;
            if (AcceptedPoint(skipOutput, result)) return result;
            // Must come before ChooseStep, which rotates the state vectors: the restored start
            // states have to be in place before they move into the history.
            RestoreTransientStartLoad(ckt_, s_);
            skipOutput = false;
            ChooseStep();
            if (Attempts()) continue;
            // The step cannot be made small enough.
            if (!EnterDefCon()) return FailureEnd();
        }
    }

private:
    using R = RealOf<T>;

    std::uint32_t Keep() const { return ckt_->mode & kTranKeptModeBits; }

    void CheckSolvable() const {
        if (ckt_->matrix->Size == 0) RaiseTarvexError(L"Nothing to solve.");
    }

    // Moves to the point one step past the last accepted one.
    void Advance() {
        // The step starts from CKTtime, so a caller that rejects a point must first set CKTtime
        // back to CKTtimeOld; otherwise the failed point would become the new start.
        ckt_->CKTtimeOld = ckt_->CKTtime;
        ckt_->CKTtime += ckt_->CKTdelta;
        ckt_->CKTdeltaOld[0] = ckt_->CKTdelta;
        NIcomCof(ckt_);
        CheckSolvable();
    }

    void CopyState(std::size_t from, std::size_t to) {
        auto& a = ckt_->states[from];
        auto& b = ckt_->states[to];
        std::copy_n(a.begin(), std::min(a.size(), b.size()), b.begin());
    }

    // The top of the loop; true when the run ends here (with `result`).
    bool AcceptedPoint(bool skipOutput, int& result) {
        CKTcircuit<T>* c = ckt_;
        const double t = c->CKTtime;
        // A double near t resolves only about 2e-16 of t, so a fixed smallest step could in the
        // end no longer move the time. At t = 1 s a CKTdelmin below 1e-15 becomes 1e-14, and
        // CKTminBreak is raised to at least 1e-13.
        if (c->CKTdelmin < t * 1e-15) {
            c->CKTdelmin = t * 1e-14;
            c->CKTminBreak = std::max(c->CKTminBreak, t * 1e-13);
        }
        if (s_.recordTimePoints) c->CKTtimePoints.push_back(t);
        // The state functions of expressions count from the time just accepted.
        g_.StateTime = t;
        // During Def Con CKTaccept is not called and no FRA time is kept, while the lossy-line
        // times above are still recorded.
        if (g_.defCon == 0) {
            CKTaccept(c);
            if (s_.recordFraTimes) c->CKTfraTimes.push_back(t);
        }
        // Only a breakpoint strictly behind the point is dropped. One exactly at t must stay first
        // in the table, because ChooseStep finds it there and restarts with a short first-order
        // step.
        if (!c->CKTbreaks.empty() && t > c->CKTbreaks.front()) CKTclrBreak(c);
        std::atomic_ref<double>(g_.tranTime).store(t, std::memory_order_relaxed);
        c->iterationCounts[3] += 1;
        c->CKTbreak = 0;
        if (s_.stopCode != 0) {
            result = StoppedEnd();
            return true;
        }

        // EnterDefCon leads back here with the same time; the 1e-11 s gap keeps a point just
        // written from being written again, and thins the output while Def Con lasts.
        if (!skipOutput && (g_.defCon == 0 || t - s_.lastOutputTime > 1e-11)) Output(t);

        c->iterationCounts[5] = c->iterationCounts[0];
        // The end has a tolerance: with CKTfinalTime 1 ms and CKTminBreak 1 ns, a point less than
        // 0.9 ns before 1 ms already counts as done.
        const bool done = t > c->CKTfinalTime - 0.9 * c->CKTminBreak;
        // Tested before cancellation, so a piece that has reached its end returns 0 with the plot
        // open even if a cancel is pending.
        if (stopTime_ > 0 && done) {
            result = 0;
            return true;
        }
        if (c->CKTtranStop != 0 || (g_.cancelRequested.load() & 1) || done) {
            result = NormalEnd();
            return true;
        }
        SimulationPauseLoop(g_);
        return false;
    }

    void Output(double t) {
        CKTcircuit<T>* c = ckt_;
        // Clearing the flag here means that a failed operating point suppresses no output when the
        // start time lies later than the first point.
        if (t < c->CKTinitTime) {
            if (hooks_.ASRCupdateStates) hooks_.ASRCupdateStates(c);
            s_.skipFirstOutput = 0;
            return;
        }
        // Caps the largest step at 0.4 % of the output window: a start of 1 ms and a stop of 2 ms
        // allow at most 4 us.
        if (g_.tranFirstOutput && c->CKTinitTime > 0)
            c->CKTtranMaxStep = std::min(c->CKTtranMaxStep, 0.004 * (c->CKTfinalTime - c->CKTinitTime));
        s_.lastOutputTime = t;
        if (s_.skipFirstOutput) {
            s_.skipFirstOutput = 0;
            return;
        }
        // The write's time is shown only under loginternals (its total and the
        // plot's internal vector): the clock is read only then.
        const bool timed = g_.logInternals != 0;
        const auto start = timed ? std::chrono::steady_clock::now() : std::chrono::steady_clock::time_point{};
        if (g_.effWindowState == 0) {
            if (c->CKTeffStart != 0 && t >= c->CKTeffStart) g_.effWindowState = 1;
        } else if (g_.effWindowState == 2 && c->CKTeffStop != 0 && t >= c->CKTeffStop) {
            g_.effWindowState = 3;
        }
        NIsolutionToRhs(c);
        CKTdump(c, job_.TRANplot, t);
        g_.tranFirstOutput = 0;
        if (timed) {
            g_.plotSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            g_.plotSecondsTotal += g_.plotSeconds;
        }
        if (hooks_.ASRCupdateStates) hooks_.ASRCupdateStates(c);
        ServeTimedBias(t);
        s_.skipFirstOutput = 0;
    }

    // The .savebias requests with a time: written once the run reaches it, and
    // again every such interval when they repeat.
    void ServeTimedBias(double t) {
        if (!g_.circuitDeck) return;
        for (SaveBiasRequest& r : g_.circuitDeck->saveBiasRequests) {
            if (r.flags & kSaveBiasWritten) continue;
            if (r.analysis != 0 && r.analysis != 4) continue;
            if (!(r.flags & kSaveBiasTimeGiven) || r.time == 0) continue;
            if (!SaveBiasRequestMatches(ckt_, r)) continue;
            if (t < r.nextSaveTime) continue;
            WriteSaveBias(ckt_, r, kSaveBiasFromTran);
            // The due time moves by one interval per write, not up to t. With a repeat of 1 us, a
            // due time of 1 us and a point at 3.5 us, this point writes and sets 2 us, so the next
            // points write again until the due time has passed them.
            if ((r.flags & kSaveBiasRepeat) && r.time > 0)
                r.nextSaveTime += r.time;
            else
                r.flags |= kSaveBiasWritten;
        }
    }

    void ChooseStep() {
        CKTcircuit<T>* c = ckt_;
        c->CKTdelta = std::min(c->CKTdelta, c->CKTstepCeiling);
        if (c->CKTbreaks.size() < 2) CKTclrBreak(c); // never read past a short table
        const double b0 = c->CKTbreaks[0];
        const double b1 = c->CKTbreaks[1];
        // The point lies on the breakpoint. The next step is at most a tenth of the smaller of the
        // step saved before the cut and the gap to the next breakpoint: 2 us and 5 us give 0.2 us.
        // The very first step uses CKTtseed instead, or a tenth of that result when no seed is
        // set, and neither may fall below twice CKTdelmin.
        if (b0 - c->CKTtime <= c->CKTdelmin) {
            if (c->CKTrecordPassedBreaks) RecordPassedBreak(c);
            c->order = 1;
            c->CKTdelta = std::min(c->CKTdelta, 0.1 * std::min(c->CKTsaveDelta, b1 - b0));
            if (s_.firstStep) c->CKTdelta = AsSingle(c->CKTtseed > 0 ? c->CKTtseed : c->CKTdelta / 10);
            c->CKTdelta = std::max(c->CKTdelta, 2 * c->CKTdelmin);
        } else if (c->CKTtime + c->CKTdelta + c->CKTdelmin >= b0) {
            if (c->CKTrecordPassedBreaks) RecordPassedBreak(c);
            c->CKTsaveDelta = c->CKTdelta;
            // Lands on the breakpoint exactly: at 9 us with a step of 2 us and a breakpoint at 10
            // us, 2 us is saved and 1 us is taken. CKTdelmin in the test keeps a remainder too
            // small to step over from being left.
            c->CKTdelta = b0 - c->CKTtime;
            c->CKTbreak = 1;
        }
        // The history shifts once per accepted point; retries overwrite element 0 alone. The
        // ranges overlap, hence the copy from the back.
        std::copy_backward(c->CKTdeltaOld.begin(), c->CKTdeltaOld.end() - 1, c->CKTdeltaOld.end());
        c->CKTdeltaOld[0] = c->CKTdelta;
        // The oldest state vector becomes the newest: moved, not copied.
        const std::size_t used =
            std::min(c->states.size(), static_cast<std::size_t>(std::max(c->CKTmaxOrder, 0)) + 2);
        // With CKTmaxOrder 2 four vectors take part: 3 moves to 0, 0 to 1, 1 to 2 and 2 to 3.
        // Afterwards states[1] is the last accepted point, and states[0] holds old values until
        // the new point is computed.
        std::rotate(c->states.begin(), c->states.begin() + static_cast<std::ptrdiff_t>(used - 1),
                    c->states.begin() + static_cast<std::ptrdiff_t>(used));
        g_.triedDelta = c->CKTdelta;
        Advance();
    }

    // Tries the new point until it is accepted (true) or the step would have to
    // fall below the smallest step (false).
    bool Attempts() {
        CKTcircuit<T>* c = ckt_;
        std::size_t tseedChanges = 0;
        bool tseedMayChange = true;
        for (;;) {
            const int r = NIiter(c, static_cast<unsigned>(std::max(c->CKTtranMaxIter, 1)));
            g_.statFactorTimeTotal += g_.statFactorTime;
            g_.statSolveTimeTotal += g_.statSolveTime;
            g_.statFactorTime = g_.statSolveTime = 0;
            c->iterationCounts[2] += 1;
            c->mode = Keep() | MODETRAN | MODEINITPRED;

            if (s_.firstStep) {
                // Each factor is used once and multiplies the original triedDelta, so the changes
                // do not compound. When the factors run out, a failure takes the general path
                // below.
                if (r != 0 && tseedMayChange) {
                    c->CKTtime = c->CKTtimeOld;
                    c->CKTdelta = AsSingle(g_.triedDelta * kFirstStepRetryFactors[tseedChanges]);
                    LogWrite(g_, FormatWide(L"Changing Tseed to {:g}\n", c->CKTdelta));
                    tseedMayChange = tseedChanges < kFirstStepRetryFactors.size() - 1;
                    ++tseedChanges;
                    Advance();
                    continue;
                }
                // The first step has no real past, so the older vectors are filled with the start
                // state for the later higher-order steps.
                CopyState(1, 2);
                if (c->CKTmaxOrder >= 2) CopyState(1, 3);
            }

            const double tried = c->CKTdeltaOld[0];
            if (r != 0) {
                const double failedAt = c->CKTtime;
                c->CKTtime = c->CKTtimeOld;
                c->iterationCounts[4] += 1;
                // True when the run has since reached the time at which the last failed attempt
                // ended and fails again from there. Such repeats divide the step by 9, then 10 and
                // so on; another failure cuts it to an eighth, 8 ns to 1 ns.
                if (s_.lastFailTime == c->CKTtimeOld) {
                    ++s_.sameTimeFailures;
                    c->CKTdelta /= s_.sameTimeFailures + 8;
                } else {
                    s_.sameTimeFailures = 0;
                    c->CKTdelta *= 0.125;
                }
                if (s_.firstStep) {
                    if (c->CKTdelta > 4 * c->CKTdelmin) c->CKTdelta *= 0.5;
                    c->mode = Keep() | MODETRAN | MODEINITTRAN;
                }
                s_.lastFailTime = failedAt;
                c->order = 1;
            } else if (s_.firstStep) {
                s_.firstStep = 0;
                return true;
            } else {
                // The present step goes in as the starting proposal. A result above 0.9 of it
                // accepts the point: for 10 ns, 9.5 ns passes and becomes the next step, while 8
                // ns rejects the point and is tried instead. Def Con accepts whatever the error.
                s_.newDelta = c->CKTdelta;
                CKTtruncParallel(c, &s_.newDelta);
                if (g_.defCon != 0 || s_.newDelta > 0.9 * c->CKTdelta) {
                    if (c->order == 1) {
                        s_.newDelta = c->CKTdelta;
                        c->order = std::min(c->CKTmaxOrder, 2);
                        CKTtruncParallel(c, &s_.newDelta);
                        // Second order is kept only if it allows a step more than 5 % longer; for
                        // 10 ns, a proposal of 10.4 ns goes back to first order.
                        if (s_.newDelta <= 1.05 * c->CKTdelta) c->order = 1;
                        if (g_.defCon != 0) {
                            // Def Con ends once the second-order pass no longer asks for a clearly
                            // shorter step, and only then does gmin return to its saved value.
                            // Otherwise the order is 1 again, so this test is reached at every
                            // point during Def Con.
                            if (s_.newDelta < 0.9 * c->CKTdelta) {
                                s_.newDelta = c->CKTdelta;
                            } else {
                                g_.defCon = 0;
                                c->CKTgmin = s_.savedGmin;
                                LogWrite(g_, FormatWide(L"to {:g}\n", c->CKTtime));
                                s_.defConOpen = 0;
                            }
                        }
                    }
                    c->CKTdelta = s_.newDelta;
                    return true;
                }
                c->CKTtime = c->CKTtimeOld;
                c->iterationCounts[4] += 1;
                c->CKTdelta = s_.newDelta;
            }

            if (c->CKTdelta <= c->CKTdelmin) {
                // The smallest step itself gets one attempt. With CKTdelmin 1 fs, a failed 4 fs
                // attempt asks for 0.5 fs and is given 1 fs; if that also fails, the loop gives up
                // with CKTtime back at the accepted point.
                if (!(tried > c->CKTdelmin)) return false;
                c->CKTdelta = c->CKTdelmin;
            }
            Advance();
        }
    }

    // Restarts from the last accepted point with gmin doubled; false when the
    // run must give up.
    bool EnterDefCon() {
        CKTcircuit<T>* c = ckt_;
        std::uint32_t a = s_.tooSmallAnswer;
        if (g_.defCon == 0) {
            // An earlier yes is reused for later episodes while the number counts up: an answer of
            // 1 reaches 500, and the episode after that asks again. Zero means no.
            if (a != 0) a = a > 499 ? 0 : a + 1;
            if (a == 0) a = g_.AutoStepRetry ? 1u : static_cast<std::uint32_t>(g_.callBacks->ConfirmStepRetry());
            s_.tooSmallAnswer = a;
        }
        if (a == 0 || g_.defCon >= kMaxTranDefCon) return false;
        // states[0] holds the failed attempt, and ChooseStep will rotate it into the past.
        // Overwriting it with the accepted state makes the restart begin from valid values.
        CopyState(1, 0);
        c->CKTdelta = 1e-9;
        c->order = 1;
        c->CKTgmin *= 2;
        g_.defCon += 1;
        if (g_.defCon == 1) {
            s_.defConOpen = 1;
            LogWrite(g_, FormatWide(L"Heightened Def Con from {:g} ", c->CKTtime));
            g_.callBacks->StatusChanged();
        } else {
            LogWrite(g_, L"+");
        }
        return true;
    }

    void SumIterations() {
        ckt_->iterationCounts[1] += ckt_->iterationCounts[0] - s_.iterAtStart;
    }

    void CloseDefConLine() {
        if (s_.defConOpen) LogWrite(g_, FormatWide(L"to {:g}\n", ckt_->CKTtime));
    }

    void ClosePlot() {
        RunDesc<T>* plot = job_.TRANplot;
        // Cleared before EndPlot, so that if it throws the job no longer points at a plot already
        // being ended, and a second call does nothing.
        job_.TRANplot = nullptr;
        if (plot) EndPlot(plot);
    }

    // Also ends a cancelled run, which therefore returns 0 as well. The tranEnding flag is up only
    // while the plot closes, and comes down on an exception too.
    int NormalEnd() {
        g_.tranEnding = 1;
        try {
            ClosePlot();
        } catch (...) {
            g_.tranEnding = 0;
            throw;
        }
        g_.tranEnding = 0;
        ckt_->CKTsetupMode = 0;
        SumIterations();
        StatusTextFunctionAssign(g_, {});
        CloseDefConLine();
        return 0;
    }

    // Leaves the plot open, unlike the other two endings, and hands back the nonzero stop code.
    int StoppedEnd() {
        ckt_->CKTsetupMode = 8;
        SumIterations();
        StatusTextFunctionAssign(g_, {});
        CloseDefConLine();
        return s_.stopCode;
    }

    [[noreturn]] int FailureEnd() {
        ckt_->CKTsetupMode = 8;
        SumIterations();
        StatusTextFunctionAssign(g_, {});
        // Closed before the raise, because control does not return to the loop afterwards.
        ClosePlot();
        const std::wstring message = CKTtrouble(ckt_, L"Time step too small");
        RaiseTarvexErrorStr(L"{:s}", message);
    }

    CKTcircuit<T>* ckt_;
    DCTranState<T>& s_;
    SolverGlobals<T>& g_;
    TRANan<T>& job_;
    const AnalysisDeviceHooks<T>& hooks_;
    double stopTime_;
};

} // namespace

template <class T> int TransientTimeLoop(CKTcircuit<T>* ckt, DCTranState<T>& state, double stopTime, bool resumed) {
    return TimeLoop<T>(ckt, state, stopTime).Run(resumed);
}

// The template's body is visible only here, so a further number type needs its own line or its
// callers will not link.
template int TransientTimeLoop(CKTcircuit<solver_traits::Binary64T>*, DCTranState<solver_traits::Binary64T>&, double,
                               bool);
template int TransientTimeLoop(CKTcircuit<solver_traits::Binary80T>*, DCTranState<solver_traits::Binary80T>&, double,
                               bool);

} // namespace tarvex

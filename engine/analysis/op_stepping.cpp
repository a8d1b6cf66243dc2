// Gmin stepping and source stepping. Every decision is written to the run log;
// under debugop the stage's outcome ends the run as its error text, with the
// iterations in the debug plot. A halt makes the stage hand back 12; Escape (the
// skip request) ends only the stage that offered it.
#include "engine/analysis/op_stepping.h"

#include "engine/analysis/newton_iteration.h"
#include "engine/circuit/analysis_modes.h"
#include "engine/circuit/circuit.h"
#include "engine/circuit/solver_state.h"
#include "engine/core/interface_vars.h"
#include "engine/core/raise_format.h"
#include "engine/core/run_log.h"
#include "engine/core/solver_traits.h"
#include "engine/netlist/solver_globals.h"
#include "engine/output/plot_writer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <string_view>

namespace tarvex {

namespace {

// The first diagonal conductance of Gmin stepping, and the bound of its search
// for a starting value.
constexpr double kGminStart = 10.0;
constexpr double kGminStartLimit = 1e6;
// The extra Gmin of source stepping starts here and grows tenfold up to 1.
constexpr double kFirstExtraGmin = 1e-6;
// The lowest Gmin from which Gmin stepping jumps to zero. A failed jump lowers
// that terminal value tenfold, but never below this: a diagonal conductance so
// small changes no solution the jump could not reach, and a circuit that keeps
// converging with it but not without would otherwise be stepped down a decade
// at a time until the conductance underflows.
constexpr double kLowestTerminalGmin = 1e-25;

constexpr const wchar_t* kGminSucceededText = L"Gmin stepping succeeded in finding the operating point.\n\n";
constexpr const wchar_t* kGminDebugFailedText =
    L"Gmin stepping failed to find .op point.  Use\n  \".option gminsteps=0\" to skip or use Visible\n"
    L"  Traces to plot the diagnostic iterations";
constexpr const wchar_t* kSourcesOffFailedText = L"Could not converge to DC with sources off!\n";
constexpr const wchar_t* kSourceAbortedText = L"Source stepping aborted.\n";
constexpr const wchar_t* kSourceSucceededText = L"Source stepping succeeded in finding the operating point.\n\n";
constexpr const wchar_t* kSourceFailedText = L"Source stepping failed\n\n";
constexpr const wchar_t* kSourceSkippedText = L"Source stepping method for .op point skipped.\n";

bool Halted(const CircuitCommonState& g) { return (g.cancelRequested.load() & 1) != 0; }
bool SkipRequested(const CircuitCommonState& g) { return (g.escapePressed.load() & 1) != 0; }

// Under debugop a stage's outcome ends the run: the debug plot is closed and the
// outcome raised as the error text. Nothing happens without debugop or its plot.
template <class T> void EndDebugRun(SolverGlobals<T>& g, std::wstring_view outcome) {
    if (!g.debugOp || !g.debugPlot) return;
    auto* plot = static_cast<RunDesc<T>*>(g.debugPlot);
    g.debugPlot = nullptr;
    EndPlot(plot);
    RaiseTarvexErrorStr(L"{:s}", outcome);
}

// One converged step into the debug plot, numbered from 0: its solution, which the
// devices' current probes read from the vector of the last solve.
template <class T> void DumpStep(CKTcircuit<T>* ckt, SolverGlobals<T>& g, unsigned& index) {
    if (!g.debugPlot) return;
    NIsolutionToRhs(ckt);
    CKTdump(ckt, static_cast<RunDesc<T>*>(g.debugPlot), static_cast<double>(index++));
}

// A converged step in a run of them: once more than `streak` steps have converged
// in a row, the vernier grows by `factor` (to 1 at the most) and the run starts again.
template <class T> void WidenVernier(SolverGlobals<T>& g, int& successes, int streak, double factor) {
    const int before = successes++;
    if (g.vernier < 1 && before >= streak) {
        g.vernier = std::min(factor * g.vernier, 1.0);
        LogWrite(g, FormatWide(L"vernier = {:g}\n", g.vernier));
        successes = 0;
    }
}

template <class T> void RequestReorder(CKTcircuit<T>* ckt) { ckt->CKTniState |= NISHOULDREORDER; }

// The device Gmin of source stepping at the present source factor, plus the extra.
template <class T> double SourceStepGmin(const SolverGlobals<T>& g, double extra, double factor) {
    return extra + (g.srcStepMethod ? GminInterpolate(g, factor) : g.opGmin);
}

enum class PassEnd {
    Found,    // the operating point: return 0
    Halted,   // return 12
    Ended,    // ended through the sources-off failure or a skip: the pass end
    Failed,   // the extra Gmin could not help: the pass failure
    NextStage // the node sets could not be released: straight to the pseudo-transient
};

// Sources off: the solution with the source factor at 0, helped by a diagonal
// conductance stepped down from 10 when the plain solve fails. 0 when found (a
// halt or skip may end the step-down early; the ramp then tells them apart).
template <class T> int SolveWithSourcesOff(OperatingPointCall<T>& call, double extra) {
    CKTcircuit<T>* ckt = call.ckt;
    SolverGlobals<T>& g = call.g;
    ckt->CKTgmin = SourceStepGmin(g, extra, 0.0);
    int r = NIiter(ckt, call.iterations);
    g.escapePressed.store(0);
    g.skipAllowed.store(1);
    if (r == 0) return 0;

    if (g.singularSeen) CKTzeroState(ckt);
    g.gminShown = ckt->CKTdiagGmin = kGminStart;
    ckt->mode = call.firstMode;
    r = NIiter(ckt, call.iterations);
    ckt->mode = call.continueMode;
    while (r == 0 && ckt->CKTdiagGmin != 0 && !Halted(g) && !SkipRequested(g)) {
        ckt->CKTdiagGmin *= 0.8;
        if (ckt->CKTdiagGmin < ckt->CKTgmin) ckt->CKTdiagGmin = 0;
        g.gminShown = ckt->CKTdiagGmin;
        r = NIiter(ckt, call.iterations);
    }
    ckt->CKTdiagGmin = 0;
    g.gminShown = 0;
    if (g.singularSeen) CKTzeroState(ckt);
    return r;
}

// One pass of source stepping with the present method.
template <class T> PassEnd SourceSteppingPass(OperatingPointCall<T>& call, double& extra) {
    CKTcircuit<T>* ckt = call.ckt;
    SolverGlobals<T>& g = call.g;

    ckt->nodesetConductance = 1.0;
    g.tolerateSingular = 1;
    LogWrite(g, FormatWide(L"Starting source stepping with srcstepmethod={:d}\n", g.srcStepMethod ? 0 : 1));
    call.iterations *= 2;
    g.vernier = 1.0;
    ckt->mode = call.firstMode;
    const CircuitCommonState* shown = &g;
    ShowStatusText(g, [shown] { return SourceSteppingStatusText(*shown); });
    ckt->sourceFactor = 0;
    g.srcFactShown = 0;
    const int steps = ckt->CKTnumSrcSteps;
    g.escapePressed.store(0);
    g.skipAllowed.store(1);

    if (SolveWithSourcesOff(call, extra) != 0) {
        EndDebugRun(g, kSourcesOffFailedText);
        LogWrite(g, kSourcesOffFailedText);
        CKTzeroState(ckt);
        CKTopRestore(ckt, call.savedBypass, call.savedProducer);
        return PassEnd::Ended;
    }

    // The ramp.
    ckt->mode = call.continueMode;
    g.escapePressed.store(0);
    g.skipAllowed.store(1);
    int r = 0;
    if (!Halted(g) && !SkipRequested(g)) {
        const double nominal = 1.0 / steps;
        double last = 0;
        int successes = 0;
        unsigned count = 0;
        unsigned dumpIndex = 0;
        // The least extra Gmin that failed with the sources at full value.
        double failedAtFullSource = std::numeric_limits<double>::infinity();
        for (;;) {
            if (ckt->sourceFactor >= 1 && extra <= 0) break;
            if (ckt->sourceFactor > 0.9) extra = extra <= g.opGmin ? 0 : extra / 2;
            const double step = nominal * g.vernier;
            g.srcStepShown = step;
            ckt->sourceFactor = std::min(ckt->sourceFactor + step, 1.0);
            g.srcFactShown = ckt->sourceFactor;
            if (count % 10 == 0) LogWrite(g, FormatWide(L"Source Step = {:g}%\n", 100 * ckt->sourceFactor));
            ckt->CKTgmin = SourceStepGmin(g, extra, ckt->sourceFactor);
            r = NIiter(ckt, call.iterations);

            if (r != 0 && step > ckt->CKTminDeltaGmin && !g.singularSeen) {
                // Back to the last good factor with a quarter of the step.
                ckt->sourceFactor = last;
                g.vernier *= 0.25;
                if (count % 10 == 0) LogWrite(g, FormatWide(L"vernier = {:g}\n", g.vernier));
                successes = 0;
                if (ckt->sourceFactor + g.vernier * nominal >= 1) ckt->sourceFactor -= 0.33 * nominal;
            } else if (r != 0) {
                // The step cannot shrink further: more Gmin, up to 1 S. With the
                // sources at full value only the extra Gmin still moves, halved
                // towards zero; a failure there that is no lower than an earlier
                // one would only retrace the same values, for ever.
                const bool fullSource = ckt->sourceFactor >= 1;
                if (extra >= 1 || (fullSource && extra >= failedAtFullSource)) {
                    EndDebugRun(g, kSourceFailedText);
                    return PassEnd::Failed;
                }
                if (fullSource) failedAtFullSource = extra;
                successes = 0;
                extra = extra == 0 ? kFirstExtraGmin : 10 * extra;
            } else {
                WidenVernier(g, successes, 50, 1.5);
                last = ckt->sourceFactor;
                DumpStep(ckt, g, dumpIndex);
            }
            if (Halted(g)) break;
            ++count;
            if (SkipRequested(g)) break;
        }
    }

    // The ramp's end.
    if (Halted(g)) {
        CKTopRestore(ckt, call.savedBypass, call.savedProducer);
        return PassEnd::Halted;
    }
    if (SkipRequested(g)) {
        g.escapePressed.store(0);
        EndDebugRun(g, kSourceAbortedText);
        CKTzeroState(ckt);
        LogWrite(g, kSourceAbortedText);
        CKTopRestore(ckt, call.savedBypass, call.savedProducer);
        return PassEnd::Ended;
    }
    if (r == 0 && ckt->sourceFactor == 1 && extra == 0 && HasNodesets(ckt))
        r = RampDownNodeSetCond(ckt, static_cast<int>(call.iterations));
    ckt->nodesetConductance = 0;
    const bool found = r == 0 && ckt->sourceFactor == 1 && extra == 0;
    if (found) LogWrite(g, kSourceSucceededText);
    EndDebugRun(g, found ? kSourceSucceededText : kSourceFailedText);
    ckt->sourceFactor = 1.0;
    StatusTextFunctionAssign(g, call.savedProducer);
    g.tolerateSingular = 0;
    if (!found) return PassEnd::NextStage;
    CKTopRestore(ckt, call.savedBypass, call.savedProducer);
    return PassEnd::Found;
}

} // namespace

double GminInterpolate(const CircuitCommonState& g, double f) {
    const double gmin = g.opGmin;
    if (gmin <= 0) return 0;
    if (gmin == g.opGminSqrt) return gmin;
    if (f <= 0) return g.opGminSqrt;
    if (f >= 1) return gmin;
    const double value = std::exp(std::log(gmin) * (1 + f) / 2);
    const double low = std::min(gmin, g.opGminSqrt);
    const double high = std::max(gmin, g.opGminSqrt);
    return std::clamp(value, low, high);
}

std::wstring GminSteppingStatusText(const CircuitCommonState& g) {
    if (SkipRequested(g)) return L"Proceeding to source stepping...";
    const double s = 1 - 1 / (1 + 0.25 * g.vernier);
    if (s > 0.001)
        return FormatWide(L"Stepping Gmin={:g} step={:g}%   Newton-Raphson iterations: {:d}  fill-ins: {:d}",
                          g.gminShown, 100 * s, g.niIterCount, g.fillIns);
    if (s > 1e-7)
        return FormatWide(L"Stepping Gmin={:g} step={:g} ppm   Newton-Raphson iterations: {:d}  fill-ins: {:d}",
                          g.gminShown, 1e6 * s, g.niIterCount, g.fillIns);
    if (s > 1e-10)
        return FormatWide(L"Stepping Gmin={:g} step={:g} ppb   Newton-Raphson iterations: {:d}  fill-ins: {:d}",
                          g.gminShown, 1e9 * s, g.niIterCount, g.fillIns);
    return FormatWide(L"Stepping Gmin={:g} step={:g}   Newton-Raphson iterations: {:d}  fill-ins: {:d}", g.gminShown,
                      s, g.niIterCount, g.fillIns);
}

std::wstring SourceSteppingStatusText(const CircuitCommonState& g) {
    if (g.gminShown != 0)
        return FormatWide(
            L"Source Stepping -- Trying to find solution with sources off, Gmin={:g} iterations: {:d}  fill-ins: {:d}",
            g.gminShown, g.niIterCount, g.fillIns);
    if (g.srcStepShown < 0.001)
        return FormatWide(L"Stepping Source: {:g}%  step size={:g} N-R iterations: {:d} fill-ins: {:d}",
                          100 * g.srcFactShown, g.srcStepShown, g.niIterCount, g.fillIns);
    return FormatWide(L"Stepping Source: {:g}%  step size={:g}% N-R iterations: {:d} fill-ins: {:d}",
                      100 * g.srcFactShown, 100 * g.srcStepShown, g.niIterCount, g.fillIns);
}

template <class T> int GminStepping(OperatingPointCall<T>& call) {
    CKTcircuit<T>* ckt = call.ckt;
    SolverGlobals<T>& g = call.g;
    const unsigned L = call.iterations;

    ckt->nodesetConductance = 1.0;
    g.tolerateSingular = 1;
    g.singularSeen = 0;
    LogWrite(g, L"Starting Gmin stepping\n");
    g.escapePressed.store(0);
    g.vernier = 1.0;
    ckt->mode = call.firstMode;
    g.gminShown = ckt->CKTdiagGmin = kGminStart;
    const CircuitCommonState* shown = &g;
    ShowStatusText(g, [shown] { return GminSteppingStatusText(*shown); });

    // The starting conductance: 10, raised tenfold while the solve fails.
    bool initialFailed = false;
    int r = NIiter(ckt, L);
    while (r != 0) {
        if (g.singularSeen) break;
        ckt->CKTdiagGmin *= 10;
        g.gminShown = ckt->CKTdiagGmin;
        LogWrite(g, FormatWide(L"Increasing initial diagonal Gmin to {:g}\n", ckt->CKTdiagGmin));
        if (g.singularSeen || Halted(g) || SkipRequested(g) || !(ckt->CKTdiagGmin < kGminStartLimit)) break;
        r = NIiter(ckt, L);
    }
    initialFailed = r != 0 || g.singularSeen;

    bool found = false;
    if (!initialFailed) {
        // Stepping down, each converged step dividing the conductance by 1 + vernier/4.
        ckt->mode = call.continueMode;
        g.skipAllowed.store(1);
        if (!Halted(g)) {
            double terminal = std::max(0.1 * ckt->CKTgmin, kLowestTerminalGmin);
            double lastGood = ckt->CKTdiagGmin;
            bool final = false;
            int successes = 0;
            unsigned count = 0;
            unsigned dumpIndex = 0;
            for (;;) {
                if (SkipRequested(g) || ckt->CKTdiagGmin == 0) break;
                RequestReorder(ckt);
                if (ckt->CKTdiagGmin < terminal || final) ckt->CKTdiagGmin = 0;
                if (count % 10 == 0) LogWrite(g, FormatWide(L"Gmin = {:g}\n", ckt->CKTdiagGmin));
                r = NIiter(ckt, L);
                if (r != 0) {
                    if (final || g.singularSeen) break;
                    if (ckt->CKTdiagGmin == 0) {
                        // The jump to zero failed: go on from the last good value
                        // with a lower terminal, while one is left (the tolerance
                        // absorbs the rounding of the repeated tenfold steps).
                        if (0.1 * terminal < kLowestTerminalGmin * (1 - 1e-9)) break;
                        terminal *= 0.1;
                        LogWrite(g, FormatWide(L"Terminal Gmin changed to {:g}\n", terminal));
                        final = false;
                    } else {
                        const double v = g.vernier;
                        bool changed = true;
                        if (std::fabs(1 / (1 + 0.125 * v) - 1) > ckt->CKTminDeltaGmin)
                            g.vernier = 0.5 * v;
                        else if (std::fabs(1 / (1 + 0.1875 * v) - 1) > ckt->CKTminDeltaGmin)
                            g.vernier = 0.75 * v;
                        else {
                            // No smaller step: the next try jumps to zero.
                            changed = false;
                            final = true;
                        }
                        if (changed) {
                            LogWrite(g, FormatWide(L"vernier = {:g}\n", g.vernier));
                            final = false;
                        }
                    }
                    successes = 0;
                    ckt->CKTdiagGmin = lastGood;
                } else {
                    WidenVernier(g, successes, 5, 1.333333);
                    lastGood = ckt->CKTdiagGmin;
                    if (ckt->CKTdiagGmin != 0) ckt->CKTdiagGmin /= 1 + 0.25 * g.vernier;
                    DumpStep(ckt, g, dumpIndex);
                }
                g.gminShown = ckt->CKTdiagGmin;
                ++count;
                if (Halted(g)) break;
            }
        }

        // The final solve without the conductance.
        g.skipAllowed.store(0);
        ckt->CKTdiagGmin = 0;
        LogWrite(g, FormatWide(L"Gmin = {:g}\n", 0.0));
        RequestReorder(ckt);
        r = NIiter(ckt, L);
        if (r == 0 && HasNodesets(ckt)) r = RampDownNodeSetCond(ckt, static_cast<int>(L));
        ckt->nodesetConductance = 0;
        found = r == 0;
    }

    if (found) {
        EndDebugRun(g, kGminSucceededText);
        LogWrite(g, kGminSucceededText);
        CKTopRestore(ckt, call.savedBypass, call.savedProducer);
        return 0;
    }

    if (initialFailed) {
        LogWrite(g, FormatWide(L"Initial Gmin={:g} failed\n", ckt->CKTdiagGmin));
        LogWrite(g, std::wstring());
        if (g.singularSeen) CKTzeroState(ckt);
    }
    if (Halted(g)) {
        CKTopRestore(ckt, call.savedBypass, call.savedProducer);
        return 12;
    }
    if (SkipRequested(g)) {
        g.escapePressed.store(0);
        LogWrite(g, L"Gmin stepping aborted per request.\n\n");
    } else {
        LogWrite(g, L"Gmin stepping failed\n\n");
    }
    g.tolerateSingular = 0;
    EndDebugRun(g, kGminDebugFailedText);
    return kOpNextStage;
}

template <class T> int SourceStepping(OperatingPointCall<T>& call) {
    CKTcircuit<T>* ckt = call.ckt;
    SolverGlobals<T>& g = call.g;

    ckt->CKTdiagGmin = 0;
    g.gminShown = 0;
    if (g.singularSeen) CKTzeroState(ckt);
    if (Halted(g)) {
        CKTopRestore(ckt, call.savedBypass, call.savedProducer);
        return 12;
    }
    // Fewer than two steps is no ramp; exactly one is the quiet way to ask for none.
    auto tooFewSteps = [&] {
        if (ckt->CKTnumSrcSteps >= 2) return false;
        if (ckt->CKTnumSrcSteps != 1) LogWrite(g, kSourceSkippedText);
        return true;
    };
    if (tooFewSteps()) return kOpNextStage;

    // Set once: a second pass starts with the extra Gmin the first left.
    double extra = 0;
    for (int pass = 0; pass < 2; ++pass) {
        const PassEnd end = SourceSteppingPass(call, extra);
        if (end == PassEnd::Found) return 0;
        if (end == PassEnd::Halted) return 12;
        if (end == PassEnd::NextStage) return kOpNextStage;
        if (pass == 1) {
            if (end == PassEnd::Failed) LogWrite(g, kSourceFailedText);
            break;
        }
        // The first pass ended: the other method gets its turn.
        g.srcStepMethod = g.srcStepMethod ? 0 : 1;
        if (tooFewSteps() || Halted(g)) break;
    }
    return kOpNextStage;
}

#define TARVEX_OP_STEPPING(T)                                                                                \
    template int GminStepping(OperatingPointCall<T>&);                                                       \
    template int SourceStepping(OperatingPointCall<T>&);
TARVEX_OP_STEPPING(solver_traits::Binary64T)
TARVEX_OP_STEPPING(solver_traits::Binary80T)
#undef TARVEX_OP_STEPPING

} // namespace tarvex

// The run driver. Measurements run once per run: in a stepped run only after the
// last pass, when every step's data is in the file. A halted run keeps its file
// but is not post-processed.
#include "engine/run/run_driver.h"

#include "engine/analysis/steady_state.h"
#include "engine/circuit/task_job.h"

#include "engine/circuit/circuit.h"
#include "engine/control/fourier_analysis.h"
#include "engine/control/meas_runner.h"
#include "engine/core/run_log.h"
#include "engine/core/string_utils.h"
#include "engine/core/tarvex_error.h"
#include "engine/netlist/cards/card.h"
#include "engine/netlist/cards/word_list.h"
#include "engine/netlist/deck/circuit_deck.h"
#include "engine/netlist/solver_globals.h"
#include "engine/output/fast_access.h"
#include "engine/run/run_analysis.h"

#include <fmt/xchar.h>

#include <chrono>
#include <cstdio>

namespace tarvex {

namespace {

double SecondsSinceRunStart(const SolverGlobalsCommon& g) {
    const auto us =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now() - g.runStartTime);
    return static_cast<double>(us.count()) / 1e6;
}

template <class T> void ConvertToFastAccessTimed(SolverGlobals<T>& g, const std::filesystem::path& raw) {
    g.fastAccessBusy.store(1, std::memory_order_release);
    const double t0 = SecondsSinceRunStart(g);
    convertRawfileToFastAccess(g, raw);
    const double d = SecondsSinceRunStart(g) - t0;
    g.fastAccessSeconds = d > 0 ? d : 1e-6;
    g.fastAccessBusy.store(0, std::memory_order_release);
    g.callBacks->FastAccessDone();
}

} // namespace

template <class T> void RunAnalysisAndPostProcess(SolverGlobals<T>& g, const std::filesystem::path& raw) {
    g.fastAccessSeconds = 0.0;
    if (!g.circuitDeck) RaiseTarvexError(L"No circuits loaded.");
    CKTcircuit<T>* ckt = g.circuitDeck->circuit;
    if (!ckt) RaiseTarvexError(L"Circuit not parsed.");
    if (ckt->analysisName.empty()) RaiseTarvexError(L"No analysis request found.");
    // Steady-state detection rewrites the waveform's past, which an ASCII file cannot do.
    if (g.asciiRaw && g.circuitDeck->defaultTask) {
        const JOB* head = g.circuitDeck->defaultTask->jobs.get();
        if (head && head->type == 4) SteadyStateAsciiCheck(static_cast<const TRANan<T>&>(*head), g);
    }
    g.rawPath = raw;
    // What the run logged so far reaches the file before the analysis starts:
    // a run killed while it analyses leaves its log with the circuit line and
    // the notices.
    if (g.logFile) std::fflush(g.logFile);
    RunAnalysis(ckt);
    if (!g.rawFile) return;
    // The passes of a stepped run go into one file, kept open between them.
    const bool morePasses = (g.stepFlags & 1) && !(g.stepFlags & 8);
    CloseRawFile(g, morePasses);
    if (g.cancelRequested.load(std::memory_order_relaxed) & 1) return;
    if (DeckHasFourierCard(g)) DoFourierCommands(g.rawPath, g);
    if (g.stepFlags == 0 || (g.stepFlags & 8)) DoMeasureCommands(g.rawPath, g);
    // A stepped run appends every pass to one file: convert it once, after the last pass.
    if ((ckt->CKToptFlags & kCktFastAccess) && (g.stepFlags == 0 || (g.stepFlags & 8)))
        ConvertToFastAccessTimed(g, raw);
}

template <class T> bool DeckHasFourierCard(SolverGlobals<T>& g) {
    if (!g.circuitDeck) return false;
    // .four and .meas cards leave the deck with the other output requests.
    for (const WordNode* w = g.circuitDeck->outputRequests; w; w = w->next)
        if (w->word && StartsWithNoCase(L".four", w->word)) return true;
    return false;
}

void convertRawfileToFastAccess(SolverGlobalsCommon& g, const std::filesystem::path& raw) {
    static constexpr const wchar_t* kTrouble = L"Trouble converting {:s} to Fast Access format.\n\n   {:s}";
    FastAccessProgress progress;
    std::function<std::wstring()> saved = ExchangeStatusText(g, nullptr);
    StatusTextFunctionAssign(g, [&progress] { return FastAccessProgressText(progress); });
    std::filesystem::path target;
    try {
        ConvertToFastAccessLayout(g, progress, raw, target);
    } catch (const FastAccessNotApplicable& e) {
        // The file is a complete waveform file that this layout does not suit:
        // the run keeps it as written and the log says why.
        StatusTextFunctionAssign(g, std::move(saved));
        LogWriteFormat2(g, kTrouble, Utf8ToWide(raw.string()), e.message());
        return;
    } catch (const TarvexError& e) {
        // The conversion was asked for and did not happen: the run fails with the
        // reason. The waveform file is still the one the analysis wrote.
        StatusTextFunctionAssign(g, std::move(saved));
        g.fastAccessBusy.store(0, std::memory_order_release);
        throw TarvexError(FormatMessageStrStr(kTrouble, Utf8ToWide(raw.string()), e.message()));
    } catch (...) {
        StatusTextFunctionAssign(g, std::move(saved));
        g.fastAccessBusy.store(0, std::memory_order_release);
        throw;
    }
    StatusTextFunctionAssign(g, std::move(saved));
}

void LogWriteFormat2(SolverGlobalsCommon& g, std::wstring_view format, std::wstring_view a, std::wstring_view b) {
    LogWriteAlways(g, fmt::format(fmt::runtime(format), a, b));
}

#define TARVEX_RUN_DRIVER(T)                                                                                 \
    template void RunAnalysisAndPostProcess(SolverGlobals<T>&, const std::filesystem::path&);                \
    template bool DeckHasFourierCard(SolverGlobals<T>&);
TARVEX_RUN_DRIVER(solver_traits::Binary64T)
TARVEX_RUN_DRIVER(solver_traits::Binary80T)

} // namespace tarvex

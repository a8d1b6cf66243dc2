// Run statistics: the time lines, the option values of the current circuit and
// the solver's counters, written through the measurement channel of the run log
// so that a .step run shows them once, after its last pass.
#include "engine/control/run_statistics.h"

#include "engine/circuit/task_job.h"
#include "engine/core/number_format.h"
#include "engine/core/raise_format.h"
#include "engine/core/run_log.h"
#include "engine/netlist/deck/circuit_deck.h"
#include "engine/netlist/deck/deck_to_circuit.h"
#include "engine/netlist/nodes/node_name_table.h"
#include "engine/netlist/nodes/shorted_elements.h"
#include "engine/netlist/options/option_card_parser.h"
#include "engine/netlist/solver_globals.h"

#include <chrono>
#include <cstring>
#include <type_traits>

namespace tarvex {

namespace {

// Writes the statistics of a run from counters held in the solver globals. ReportSolverStatistics
// starts with ReportRunStatistics(g, nullptr) for times and options, then adds the thread
// averages, a line per matrix compiler and the optional blocks. A "reset" request clears counters
// that these reports print, so it must not fall between a run and its report. Lines about the
// circuit are skipped when the deck or its circuit is null.
template <class T> CKTcircuit<T>* CurrentCircuit(SolverGlobals<T>& g) {
    return g.circuitDeck ? g.circuitDeck->circuit : nullptr;
}

void WriteTimeLines(SolverGlobalsCommon& g) {
    const auto now = std::chrono::system_clock::now();
    // The count becomes a double before the division, since an integer division would lose the
    // fraction: 2345678 microseconds give 2.345678, printed as 2.346.
    const double elapsed =
        static_cast<double>(std::chrono::duration_cast<std::chrono::microseconds>(now - g.runStartTime).count()) /
        1e6;
    if (g.fastAccessSeconds > 0)
        LogWriteMeas(g, FormatWide(L"Time to convert to fast access format: {:.3f} seconds.\n", g.fastAccessSeconds));
    LogWriteMeas(g, FormatWide(L"Total elapsed time: {:.3f} seconds.\n", g.bankedRunTime + elapsed));
    // Holds only the time since runStartTime, whereas the line just written also includes
    // bankedRunTime.
    g.lastElapsedSeconds = elapsed;
}

template <class T> void WriteOptionValues(SolverGlobals<T>& g) {
    CKTcircuit<T>* ckt = CurrentCircuit(g);
    if (!ckt) return;
    // The head owns the list through the next pointers, so it has to stay alive while the raw
    // pointer walks the entries.
    std::unique_ptr<OptionEntry> entries = ListOptionValues<T>(ckt, nullptr);
    for (OptionEntry* e = entries.get(); e; e = e->next.get()) {
        std::wstring line = FormatWide(L"{:s} = ", e->name);
        const std::vector<std::wstring> pieces = FormatOptionValue(*e);
        for (std::size_t k = 0; k < pieces.size(); ++k) {
            // The blank goes between pieces only: pieces "1" and "2" of an option "x" print as "x
            // = 1 2".
            if (k) line += L' ';
            line += pieces[k];
        }
        line += L'\n';
        LogWriteMeas(g, line);
    }
}

// One Matrix Compiler's line: the code size, else the opcode count, else "off";
// then the three method timings with the level in use bracketed.
void WriteCompilerLine(SolverGlobalsCommon& g, int number, const ExecMemory& code, std::int64_t opCount,
                       std::int32_t level, const std::array<double, 3>& times) {
    // None of these three texts ends its line; each path below adds the line break, with or
    // without timings.
    if (code.Address)
        LogWriteMeas(g, FormatWide(L"Matrix Compiler{:d}: {:s} object code size", number,
                                   std::wstring_view(FormatByteCount(code.Used))));
    else if (opCount != 0)
        LogWriteMeas(g, FormatWide(L"Matrix Compiler{:d}:{:8d} opcodes", number, opCount));
    else
        LogWriteMeas(g, FormatWide(L"Matrix Compiler{:d}: off", number));
    // Written as a negated "less than" so that a NaN also counts as no timing. A single time of
    // 1e300 or more suppresses all three.
    if (!(times[0] < 1e300 && times[1] < 1e300 && times[2] < 1e300)) {
        LogWriteMeas(g, L"\n");
        return;
    }
    // With times 1.5, 2 and 3, level 1 prints "  1.5/[2.0]/3.0".
    switch (level) {
    case 0:
        LogWriteMeas(g, FormatWide(L"  [{:.1f}]/{:.1f}/{:.1f}\n", times[0], times[1], times[2]));
        break;
    case 1:
        LogWriteMeas(g, FormatWide(L"  {:.1f}/[{:.1f}]/{:.1f}\n", times[0], times[1], times[2]));
        break;
    case 2:
        LogWriteMeas(g, FormatWide(L"  {:.1f}/{:.1f}/[{:.1f}]\n", times[0], times[1], times[2]));
        break;
    default:
        // No method timing belongs to a higher level; the line still ends here,
        // or the next compiler's text would run on in the same line.
        LogWriteMeas(g, L"\n");
        break;
    }
}

} // namespace

template <class T> void ReportRunStatistics(SolverGlobals<T>& g, const wchar_t* what) {
    // A string_view must not be built from a null pointer, so null becomes an empty view here. The
    // tests below check `what` itself to tell null apart, and an unknown request writes nothing.
    const std::wstring_view request = what ? std::wstring_view(what) : std::wstring_view();
    if (request == L"reset") {
        g.lastElapsedSeconds = 0.0;
        g.frontEndWait = {};
        ResetTranCounters(g);
        g.fraRunCount = 0;
        g.fraSeconds = 0.0;
        g.statLoadTimeTotal = 0.0;
        g.statFactorTimeTotal = 0.0;
        g.statSolveTimeTotal = 0.0;
        g.statConvTestTime = 0.0;
        g.plotSecondsTotal = 0.0;
        return;
    }
    if (!what || request == L"totalcputime") WriteTimeLines(g);
    if (!what || request == L"cputime") WriteOptionValues(g);
}

template <class T> void ReportSolverStatistics(SolverGlobals<T>& g) {
    ReportRunStatistics(g, nullptr);
    LogWriteMeas(g, std::is_same_v<T, solver_traits::Binary64T> ? L"solver = Normal\n" : L"solver = Alternate\n");

    CKTcircuit<T>* ckt = CurrentCircuit(g);
    // The tests run left to right, so each pointer is known to be non-null before it is followed.
    if (ckt && ckt->referenceRecord && !ckt->referenceRecord->name.empty())
        LogWriteMeas(g, FormatWide(L"ref = {:s}\n", ckt->referenceRecord->name));
    if (ckt && (ckt->CKToptFlags & kCktAutoGnd)) ReportNodeUsage<T>(g, nullptr);

    const auto& t = g.threadTimings;
    LogWriteMeas(g, FormatWide(L"Avg thread counts: {:.1f}/{:.1f}/{:.1f}/{:.1f}\n", t[0].AverageThreads(),
                               t[1].AverageThreads(), t[2].AverageThreads(), t[3].AverageThreads()));

    // Compiler 1 reports the factor code and compiler 2 the solve code, each with its own level
    // and timings.
    WriteCompilerLine(g, 1, g.FactorCode, g.FactorOpCount, g.compileMatrix1, g.FactorTimes);
    WriteCompilerLine(g, 2, g.SolveCode, g.SolveOpCount, g.compileMatrix2, g.SolveTimes);
    LogWriteMeas(g, L"\n");

    if (g.fraRunCount != 0)
        LogWriteMeas(g, FormatWide(L"Total FRA post-processing time: {:.1f}s\n\n", g.fraSeconds));

    if (g.logInternals) {
        LogWriteMeas(g, FormatWide(L"Total load time:             {:.3f}s\n", g.statLoadTimeTotal));
        LogWriteMeas(g, FormatWide(L"Total factor time:           {:.3f}s\n", g.statFactorTimeTotal));
        LogWriteMeas(g, FormatWide(L"Total solve time:            {:.3f}s\n", g.statSolveTimeTotal));
        LogWriteMeas(g, FormatWide(L"Total convergence test time: {:.3f}s\n", g.statConvTestTime));
        LogWriteMeas(g, FormatWide(L"Total plot time:             {:.3f}s\n\n", g.plotSecondsTotal));
    }

    // Needs the account flag of a current circuit and no printed listing. The line break after the
    // count goes through LogWrite, not through the measurement channel used above.
    if (!g.PrintListing && ckt && (ckt->CKToptFlags & kCktAcct)) {
        ReportComponentCount(g);
        LogWrite(g, L"\n");
    }
}

#define TARVEX_RUN_STATISTICS(T)                                                                             \
    template void ReportRunStatistics(SolverGlobals<T>&, const wchar_t*);                                   \
    template void ReportSolverStatistics(SolverGlobals<T>&);
// The template bodies are in this .cpp file, so other files can link only against the types
// instantiated here. A further solver type needs its own line.
TARVEX_RUN_STATISTICS(solver_traits::Binary64T)
TARVEX_RUN_STATISTICS(solver_traits::Binary80T)

} // namespace tarvex

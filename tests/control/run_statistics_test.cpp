// The run statistics written to the run log: the exact lines for a state with
// known counters in both number types, the variants of the compiler lines, the
// .step rules of the measurement channel, and the "reset", "totalcputime" and
// "cputime" requests.
#include "engine/circuit/solver_state.h"
#include "engine/circuit/task_job.h"
#include "engine/control/run_statistics.h"
#include "engine/netlist/deck/deck_to_circuit.h"
#include "tests/support/card_list.h"
#include "tests/support/number_types.h"
#include "tests/support/run_state.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>

using namespace tarvex;
using namespace tarvex::test_support;

namespace {

constexpr wchar_t kElapsedPrefix[] = L"Total elapsed time: ";

// The run state with the circuit of a one-line deck, its run started `ago` seconds back.
template <class T> struct StatsState : TestState<T> {
    CKTcircuit<T>* ckt = nullptr;
    CKTnode<T> refNode;
    std::uint8_t codeByte = 0;

    explicit StatsState(double ago = 10.0) {
        Card* deck = MakeDeck({L"title"}).release(); // owned by the circuit deck
        this->g.circuitDeck = std::make_unique<CircuitDeck<T>>();
        this->g.circuitDeck->cards = deck;
        if_inpdeck(this->g, deck);
        ckt = this->g.circuitDeck->circuit;
        // As a job's start leaves them: 27 degrees Celsius, trapezoidal integration.
        ckt->tnom = 300.15;
        ckt->temp = 300.15;
        ckt->method = 1;
        this->g.runStartTime = std::chrono::system_clock::now() -
                               std::chrono::duration_cast<std::chrono::system_clock::duration>(
                                   std::chrono::duration<double>(ago));
    }
    ~StatsState() {
        // The fake code block and node are not the state's to release.
        this->g.FactorCode = ExecMemory{};
        this->g.SolveCode = ExecMemory{};
        this->g.topNodes.fill(nullptr);
        ckt->referenceRecord = nullptr;
    }
};

// Cuts the elapsed-time line out of a log text (it depends on the clock),
// leaving "Total elapsed time: *\n" in its place; `seconds` gets its value.
std::wstring MaskElapsed(std::wstring text, double& seconds) {
    seconds = -1;
    const std::size_t at = text.find(kElapsedPrefix);
    if (at == std::wstring::npos) return text;
    const std::size_t from = at + std::wcslen(kElapsedPrefix);
    const std::size_t end = text.find(L" seconds.\n", from);
    if (end == std::wstring::npos) return text;
    seconds = std::wcstod(text.substr(from, end - from).c_str(), nullptr);
    text.replace(from, end - from, L"*");
    return text;
}

// The seconds since the run's start that a report reads from the clock, bounded by
// the clock read just before and just after it (the report keeps whole microseconds).
struct ElapsedBounds {
    double low = 0;
    double high = 0;
};
template <class Report> ElapsedBounds ElapsedAround(const CircuitCommonState& g, Report&& report) {
    auto since = [&g](std::chrono::system_clock::time_point t) {
        return std::chrono::duration<double>(t - g.runStartTime).count();
    };
    const auto before = std::chrono::system_clock::now();
    report();
    const auto after = std::chrono::system_clock::now();
    return {since(before) - 1e-6, since(after)};
}

// The elapsed time as the log prints it: to the millisecond.
constexpr double kPrintedElapsed = 0.5e-3 + 1e-9;

const wchar_t kOptionLines[] = L"tnom = 27\n"
                               L"temp = 27\n"
                               L"method = trap\n"
                               L"totiter = 0\n"
                               L"traniter = 0\n"
                               L"tranpoints = 0\n"
                               L"accept = 0\n"
                               L"rejected = 0\n"
                               L"matrix size = 0\n"
                               L"fillins = 0\n";

template <class T> using RunStatisticsTyped = test_support::EachNumberType<T>;
TYPED_TEST_SUITE(RunStatisticsTyped, test_support::NumberTypes);

TYPED_TEST(RunStatisticsTyped, FullBlockForKnownCounters) {
    StatsState<TypeParam> s(10.0);
    auto& g = s.g;
    g.bankedRunTime = 1.0;
    g.fastAccessSeconds = 0.0125;

    s.refNode.name = L"vdd";
    s.refNode.uses = 4;
    s.ckt->referenceRecord = &s.refNode;
    g.topNodes[0] = &s.refNode;
    s.ckt->CKToptFlags = kCktAutoGnd | kCktAcct;
    g.cardCounts[L'R'] = 2;
    g.cardCounts[L'V'] = 1;

    // Load: one thread. Clear: 10 threads over 4 passes. Truncation: no
    // samples yet. Convergence: 9 over 3.
    g.threadTimings[0].maxThreads = 1;
    g.threadTimings[1].maxThreads = 4;
    g.threadTimings[1].countSum = 10;
    g.threadTimings[1].passes = 4;
    g.threadTimings[2].maxThreads = 4;
    g.threadTimings[3].maxThreads = 8;
    g.threadTimings[3].countSum = 9;
    g.threadTimings[3].passes = 3;

    g.FactorCode.Address = &s.codeByte;
    g.FactorCode.Used = 2048;
    g.compileMatrix1 = 1;
    g.FactorTimes = {3.0, 1.5, 2.0};
    g.SolveOpCount = 1234;
    g.compileMatrix2 = 0;

    g.fraRunCount = 2;
    g.fraSeconds = 0.3;
    g.logInternals = 1;
    g.statLoadTimeTotal = 1.5;
    g.statFactorTimeTotal = 0.25;
    g.statSolveTimeTotal = 0.125;
    g.statConvTestTime = 2.0;
    g.plotSecondsTotal = 0.0004;

    const ElapsedBounds clock = ElapsedAround(g, [&] { ReportSolverStatistics(g); });
    double elapsed = 0;
    const std::wstring log = MaskElapsed(s.LogText(), elapsed);
    const std::wstring solver = TypeParam::kExtended ? L"solver = Alternate\n" : L"solver = Normal\n";
    EXPECT_EQ(log, L"Time to convert to fast access format: 0.013 seconds.\n"
                   L"Total elapsed time: * seconds.\n" +
                       std::wstring(kOptionLines) + solver +
                       L"ref = vdd\n"
                       L" --- Top 10 Node Usage ---\n"
                       L"     5] vdd\n"
                       L"\n"
                       L"Avg thread counts: 1.0/2.5/0.0/3.0\n"
                       L"Matrix Compiler1: 2.00 KB object code size  3.0/[1.5]/2.0\n"
                       L"Matrix Compiler2:    1234 opcodes\n"
                       L"\n"
                       L"Total FRA post-processing time: 0.3s\n\n"
                       L"Total load time:             1.500s\n"
                       L"Total factor time:           0.250s\n"
                       L"Total solve time:            0.125s\n"
                       L"Total convergence test time: 2.000s\n"
                       L"Total plot time:             0.000s\n\n"
                       L"\n   --- Expanded Deck Component Count ---\nR's 2\nV's 1\ntot: 3\n"
                       L"\n");
    // The time since the start (10 s and a little); the log adds the 1 s banked before a pause.
    EXPECT_GE(g.lastElapsedSeconds, clock.low);
    EXPECT_LE(g.lastElapsedSeconds, clock.high);
    EXPECT_NEAR(elapsed, 1.0 + g.lastElapsedSeconds, kPrintedElapsed);
}

TEST(RunStatistics, PlainRunHasNoOptionalLines) {
    StatsState<B64> s(0.0);
    s.g.PrintListing = 1; // the listing leaves the component count out even with acct
    s.ckt->CKToptFlags = kCktAcct;
    ReportSolverStatistics(s.g);
    double elapsed = 0;
    EXPECT_EQ(MaskElapsed(s.LogText(), elapsed), L"Total elapsed time: * seconds.\n" + std::wstring(kOptionLines) +
                                                     L"solver = Normal\n"
                                                     L"Avg thread counts: 1.0/1.0/1.0/1.0\n"
                                                     L"Matrix Compiler1: off\n"
                                                     L"Matrix Compiler2: off\n"
                                                     L"\n");
    EXPECT_GE(elapsed, 0.0);
}

TEST(RunStatistics, CompilerLineMarksTheLevelInUse) {
    const struct {
        std::int32_t level;
        const wchar_t* line;
    } cases[] = {
        {0, L"Matrix Compiler1:      77 opcodes  [4.0]/5.5/6.0\n"},
        {1, L"Matrix Compiler1:      77 opcodes  4.0/[5.5]/6.0\n"},
        {2, L"Matrix Compiler1:      77 opcodes  4.0/5.5/[6.0]\n"},
        {3, L"Matrix Compiler1:      77 opcodes\n"},
    };
    for (const auto& c : cases) {
        StatsState<B64> s;
        s.g.FactorOpCount = 77;
        s.g.compileMatrix1 = c.level;
        s.g.FactorTimes = {4.0, 5.5, 6.0};
        ReportSolverStatistics(s.g);
        const std::wstring log = s.LogText();
        EXPECT_NE(log.find(std::wstring(c.line) + L"Matrix Compiler2: off\n"), std::wstring::npos)
            << c.level << "\n" << std::string(log.begin(), log.end());
    }
    // One method not yet timed: no timings at all.
    StatsState<B64> s;
    s.g.FactorOpCount = 77;
    s.g.FactorTimes = {4.0, 1e308, 6.0};
    ReportSolverStatistics(s.g);
    EXPECT_NE(s.LogText().find(L"Matrix Compiler1:      77 opcodes\nMatrix Compiler2: off\n"), std::wstring::npos);
}

TEST(RunStatistics, SteppedRunWritesTheBlockOnlyAfterItsLastPass) {
    StatsState<B64> s;
    s.ckt->CKToptFlags = kCktAcct;
    s.g.cardCounts[L'R'] = 1;
    s.g.stepFlags = 1 | 2; // first pass of several
    ReportSolverStatistics(s.g);
    std::wstring log = s.TakeLog();
    // Only the component count, ordinary text, belongs to the first pass.
    EXPECT_EQ(log, L"\n   --- Expanded Deck Component Count ---\nR's 1\ntot: 1\n\n");

    s.g.stepFlags = 1; // a middle pass
    ReportSolverStatistics(s.g);
    EXPECT_EQ(s.TakeLog(), L"");

    s.g.stepFlags = 1 | 8; // the last pass
    ReportSolverStatistics(s.g);
    log = s.TakeLog();
    EXPECT_EQ(log.rfind(kElapsedPrefix, 0), 0u);
    EXPECT_NE(log.find(L"solver = Normal\n"), std::wstring::npos);
    EXPECT_EQ(log.find(L"Component Count"), std::wstring::npos);
}

TEST(RunStatistics, ResetClearsTheRunsFiguresAndWritesNothing) {
    StatsState<B80> s;
    auto& g = s.g;
    g.lastElapsedSeconds = 4.0;
    g.tranCounters.fill(7);
    g.fraRunCount = 1;
    g.fraSeconds = 1.0;
    g.statLoadTimeTotal = g.statFactorTimeTotal = g.statSolveTimeTotal = g.statConvTestTime = 1.0;
    g.plotSecondsTotal = 1.0;
    ReportRunStatistics(g, L"reset");
    EXPECT_EQ(s.LogText(), L"");
    EXPECT_EQ(g.lastElapsedSeconds, 0.0);
    for (std::uint64_t c : g.tranCounters) EXPECT_EQ(c, 0u);
    EXPECT_EQ(g.fraRunCount, 0u);
    EXPECT_EQ(g.fraSeconds + g.statLoadTimeTotal + g.statFactorTimeTotal + g.statSolveTimeTotal +
                  g.statConvTestTime + g.plotSecondsTotal,
              0.0);
}

// The Newton iteration adds its load and convergence-test times to the solver
// state's totals: those are the ones listed.
TEST(RunStatistics, TheIterationsTimeTotalsAreTheOnesListed) {
    StatsState<B64> s;
    auto& g = s.g;
    g.logInternals = 1;
    CircuitCommonState& solver = g;
    solver.statLoadTimeTotal = 0.75;
    solver.statConvTestTime = 0.5;
    ReportSolverStatistics(g);
    const std::wstring log = s.LogText();
    EXPECT_NE(log.find(L"Total load time:             0.750s\n"), std::wstring::npos) << log;
    EXPECT_NE(log.find(L"Total convergence test time: 0.500s\n"), std::wstring::npos) << log;
}

TEST(RunStatistics, TotalCpuTimeWritesOnlyTheTimeLines) {
    StatsState<B64> s(2.0);
    s.g.bankedRunTime = 0.5;
    const ElapsedBounds clock = ElapsedAround(s.g, [&] { ReportRunStatistics(s.g, L"totalcputime"); });
    double elapsed = 0;
    EXPECT_EQ(MaskElapsed(s.LogText(), elapsed), L"Total elapsed time: * seconds.\n");
    EXPECT_GE(s.g.lastElapsedSeconds, clock.low);
    EXPECT_LE(s.g.lastElapsedSeconds, clock.high);
    EXPECT_NEAR(elapsed, 0.5 + s.g.lastElapsedSeconds, kPrintedElapsed);
}

TEST(RunStatistics, CpuTimeListsTheOptionValues) {
    StatsState<B64> s;
    s.ckt->temp = 300.15 + 73.0; // 100 degrees Celsius
    ReportRunStatistics(s.g, L"cputime");
    std::wstring expected = kOptionLines;
    expected.replace(expected.find(L"temp = 27"), 9, L"temp = 100");
    EXPECT_EQ(s.LogText(), expected);
    EXPECT_EQ(s.g.lastElapsedSeconds, 0.0); // the time lines were not asked for

    // Without a circuit there is nothing to list.
    TestState<B64> bare;
    ReportRunStatistics(bare.g, L"cputime");
    EXPECT_EQ(bare.LogText(), L"");
}

} // namespace

// Operating points of small decks run end to end: found by inspection, by the
// direct Newton iteration, with .nodeset and .ic, and the run-log lines that go
// with them. The solution is read from the circuit right after the analysis.
#include "engine/analysis/operating_point.h"
#include "engine/circuit/circuit.h"
#include "engine/circuit/node_table.h"
#include "engine/core/tarvex_error.h"
#include "engine/netlist/solver_globals.h"
#include "engine/run/spice_main.h"
#include "tests/support/analysis_probe.h"
#include "tests/support/deck_run_fixture.h"
#include "tests/support/raw_reader.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

using namespace tarvex;
using namespace tarvex::test_support;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

class OperatingPointRun : public DeckRunFixture {
protected:
    std::map<std::wstring, double> volts; // node voltages of the last solution
    std::uint32_t newtonIterations = 0;

    template <class T = B64> int Run(const std::string& text) { return RunText<T>(text); }

    // The analysis writes its waveform plot before it solves; a build without
    // the waveform-file writer stops the run there.

    // Runs the real operating-point analysis and keeps the voltage of every node.
    int RunOp(const std::string& text) {
        WithOpAnalysis probe([&](CKTcircuit<B64>* ckt) {
            const std::uint32_t code = OPan(ckt);
            for (const CKTnode<B64>& n : ckt->CKTnodes)
                if (n.Kind() == kNodeKindVoltage && n.number < ckt->CKTrhsOld.size())
                    volts[n.name] = ckt->CKTrhsOld[n.number];
            newtonIterations = ckt->iterationCounts[0];
            return code;
        });
        return Run(text);
    }
};

TEST_F(OperatingPointRun, DividerWithAZeroSourceIsFoundByInspection) {
    const int code = RunOp("divider\nv1 in 0 0\nr1 in out 1k\nr2 out 0 3k\n.op\n.end\n");
    ASSERT_EQ(code, 0) << common.errorText;
    const std::wstring log = LogText();
    EXPECT_THAT(log, HasSubstr(L".OP point found by inspection.\n"));
    EXPECT_THAT(log, Not(HasSubstr(L"Direct Newton")));
    EXPECT_EQ(newtonIterations, 0u);
    EXPECT_EQ(volts[L"in"], 0.0);
    EXPECT_EQ(volts[L"out"], 0.0);
}

TEST_F(OperatingPointRun, DividerIsSolvedByTheDirectNewtonIteration) {
    const int code = RunOp("divider\nv1 in 0 5\nr1 in out 1k\nr2 out 0 3k\n.op\n.end\n");
    ASSERT_EQ(code, 0) << common.errorText;
    const std::wstring log = LogText();
    EXPECT_THAT(log, HasSubstr(L"Direct Newton iteration for .op point succeeded.\n"));
    EXPECT_THAT(log, Not(HasSubstr(L"by inspection")));
    EXPECT_NEAR(volts[L"in"], 5.0, 1e-12);
    EXPECT_NEAR(volts[L"out"], 5.0 * 3.0 / 4.0, 1e-12);
    EXPECT_GT(newtonIterations, 0u);
}

TEST_F(OperatingPointRun, TransferFunctionCardSkipsTheInspection) {
    // The card names the circuit's analysis; its own analysis is not run here.
    WithOpAnalysis probe([](CKTcircuit<B64>* ckt) {
        ckt->analysisName = L".tf v(out) v1";
        return static_cast<std::uint32_t>(OPan(ckt));
    });
    const int code = Run("divider\nv1 in 0 0\nr1 in out 1k\nr2 out 0 3k\n.op\n.end\n");
    ASSERT_EQ(code, 0) << common.errorText;
    EXPECT_THAT(LogText(), HasSubstr(L"Direct Newton iteration for .op point succeeded.\n"));
}

TEST_F(OperatingPointRun, NodesetIsReleasedAndTheSolutionIsTheCircuits) {
    const int code = RunOp("divider\nv1 in 0 5\nr1 in out 1k\nr2 out 0 3k\n.nodeset v(out)=2\n.op\n.end\n");
    ASSERT_EQ(code, 0) << common.errorText;
    EXPECT_NEAR(volts[L"out"], 3.75, 1e-9);
}

TEST_F(OperatingPointRun, IcPullsTheNodeThroughFiveHundredSiemens) {
    const int code = RunOp("divider\nv1 in 0 5\nr1 in out 1k\nr2 out 0 3k\n.ic v(out)=1\n.op\n.end\n");
    ASSERT_EQ(code, 0) << common.errorText;
    const double g1 = 1e-3, g2 = 1.0 / 3000, gic = 500;
    EXPECT_NEAR(volts[L"out"], (5 * g1 + 1 * gic) / (g1 + g2 + gic), 1e-12);
}

TEST_F(OperatingPointRun, NoopiterSkipsInspectionAndNewtonAndGminSteppingFindsThePoint) {
    const int code = RunOp("divider\nv1 in 0 0\nr1 in out 1k\nr2 out 0 3k\n.options noopiter\n.op\n.end\n");
    ASSERT_EQ(code, 0) << common.errorText;
    const std::wstring log = LogText();
    EXPECT_THAT(log, HasSubstr(L"Direct Newton iteration for .op point skipped.\n"));
    EXPECT_THAT(log, Not(HasSubstr(L"by inspection")));
    EXPECT_THAT(log, HasSubstr(L"Gmin stepping succeeded in finding the operating point.\n\n"));
    EXPECT_EQ(volts[L"out"], 0.0);
}

TEST_F(OperatingPointRun, RunStatisticsFollowTheRun) {
    const int code = Run("divider\nv1 in 0 5\nr1 in out 1k\nr2 out 0 3k\n.op\n.end\n");
    ASSERT_EQ(code, 0) << common.errorText;
    const std::wstring log = LogText();
    EXPECT_THAT(log, HasSubstr(L"Total elapsed time: "));
    EXPECT_THAT(log, HasSubstr(L"solver = Normal\n"));
    EXPECT_THAT(log, HasSubstr(L"\ntotiter = 3\n"));
    EXPECT_THAT(log, HasSubstr(L"\nmatrix size = 3\n"));
}

TEST_F(OperatingPointRun, ExtendedPrecisionEngineSolvesTheDivider) {
    const int code = Run<B80>("divider\nv1 in 0 5\nr1 in out 1k\nr2 out 0 3k\n.op\n.end\n");
    ASSERT_EQ(code, 0) << common.errorText;
    const std::wstring log = LogText();
    EXPECT_THAT(log, HasSubstr(L"Direct Newton iteration for .op point succeeded.\n"));
    EXPECT_THAT(log, HasSubstr(L"solver = Alternate\n"));
}

// At DC the inductors are shorts: the coupling of L1 with a negative L2, whose
// mutual inductance is not a number, adds nothing, and the solution is finite.
TEST_F(OperatingPointRun, CoupledInductorsOfOppositeSignsAreShortsAtDc) {
    const std::vector<double> v =
        OperatingPoint("k\nV1 a 0 1\nR1 a n1 1k\nL1 n1 0 1u\nR2 n2 0 1k\nL2 n2 0 -4u\nK12 L1 L2 0.0005\n.op\n.end\n",
                       {L"I(V1)", L"I(L1)", L"V(n1)", L"V(n2)"});
    EXPECT_NEAR(v[0], -1e-3, 1e-9); // the waveform file holds single-precision values
    EXPECT_NEAR(v[1], 1e-3, 1e-9);
    EXPECT_NEAR(v[2], 0, 1e-12);
    EXPECT_NEAR(v[3], 0, 1e-12);
}

// Under debugop the run ends after the direct Newton iteration, whose every
// iterate is a point of the waveform file, numbered from 1 by the "Iteration"
// variable; the last one is the operating point.
TEST_F(OperatingPointRun, DebugopWritesEveryNewtonIterationToTheWaveformFile) {
    const std::string deck = "diode\nv1 a 0 1\nr1 a b 1k\nd1 b 0 dm\n.model dm d\n.op\n.end\n";
    const double vb = OperatingPoint(deck, {L"V(b)"})[0];
    EXPECT_NE(Run("diode\nv1 a 0 1\nr1 a b 1k\nd1 b 0 dm\n.model dm d\n.options debugop\n.op\n.end\n"), 0);
    EXPECT_EQ(common.errorText, L"Direct Newton iteration for .op point succeeded.\n");

    RawPlot plot;
    std::string error;
    ASSERT_TRUE(ReadRawFile(folder.path() / "deck.raw", plot, &error)) << error;
    ASSERT_FALSE(plot.names.empty());
    EXPECT_EQ(plot.names.front(), L"Iteration");
    ASSERT_GE(plot.Points(), 3u);
    for (std::size_t k = 0; k < plot.Points(); ++k) EXPECT_EQ(plot.columns[0][k], static_cast<double>(k + 1));
    const std::vector<double>* b = plot.Column(L"V(b)");
    ASSERT_NE(b, nullptr);
    EXPECT_NEAR(b->back(), vb, 1e-6);
    EXPECT_GT(std::abs(b->front() - vb), 1e-3); // the first iterate is not yet the solution

    // The variable line carries its own type word (the file's header is UTF-16).
    std::ifstream in(folder.path() / "deck.raw", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string line;
    for (char c : std::string("\t0\tIteration\tIteration\n")) line += {c, '\0'};
    EXPECT_NE(bytes.find(line), std::string::npos);
}

// Each point of the debug plot is one iterate throughout: its node voltages and the
// zero source's branch current satisfy the resistor's Ohm law to the file's rounding, where a
// point whose current came from the iterate before missed it by the whole Newton step.
// The direct Newton iterates and the converged source steps are written alike.
TEST_F(OperatingPointRun, DebugopPointsHoldOneIterate) {
    const std::string circuit = "diode\nv1 in 0 1\nr1 in a 1k\nvmon a b 0\nd1 b 0 dm\n.model dm d\n";
    const std::string cases[] = {".options debugop\n", ".options debugop noopiter gminsteps=0\n"};
    for (const std::string& options : cases) {
        SCOPED_TRACE(options);
        EXPECT_NE(Run(circuit + options + ".op\n.end\n"), 0);
        RawPlot plot;
        std::string error;
        ASSERT_TRUE(ReadRawFile(folder.path() / "deck.raw", plot, &error)) << error;
        const std::vector<double>* in = plot.Column(L"V(in)");
        const std::vector<double>* a = plot.Column(L"V(a)");
        const std::vector<double>* i = plot.Column(L"I(vmon)");
        ASSERT_TRUE(in && a && i);
        ASSERT_GE(plot.Points(), 2u);
        for (std::size_t k = 0; k < plot.Points(); ++k) {
            // The file holds the values in single precision.
            const double rounding =
                1.2e-7 * ((std::abs((*in)[k]) + std::abs((*a)[k])) / 1000 + std::abs((*i)[k]));
            EXPECT_NEAR((*i)[k], ((*in)[k] - (*a)[k]) / 1000, rounding) << "point " << k;
        }
    }
}

TEST_F(OperatingPointRun, SecondAnalysisCardIsRefused) {
    EXPECT_EQ(Run("t\nv1 in 0 5\nr1 in 0 1k\n.tran 1m\n.ac dec 10 1 1k\n.end\n"), -1);
    EXPECT_EQ(common.errorText, L"Previous analysis already found: .tran 1m");
}

} // namespace

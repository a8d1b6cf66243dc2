// DC sweeps of small decks end to end: the swept values and the solutions read
// back from the waveform file and compared with hand calculations, the sweep
// variable's name and type in the file, the stepped layout of nested sweeps,
// and the sweeps that are refused.
#include "engine/netlist/solver_globals.h"
#include "tests/run/refused_card.h"
#include "tests/support/deck_run_fixture.h"
#include "tests/support/raw_reader.h"
#include "tests/support/utf16_log.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace tarvex;
using namespace tarvex::test_support;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

class DcSweepRun : public PlotRunFixture {
protected:
    template <class T = B64> void RunAndRead(const std::string& text) {
        PlotRunFixture::RunAndRead<T>(text);
        ASSERT_EQ(plot.plotName, L"DC transfer characteristic");
    }

    // The header's variable line of variable 0, as "name\ttype" (the header is UTF-16).
    std::wstring FirstVariableLine() const {
        std::ifstream in(RawPath(), std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::wstring text;
        for (std::size_t k = 0; k + 1 < bytes.size(); k += 2) {
            const wchar_t c = static_cast<wchar_t>(static_cast<unsigned char>(bytes[k]) |
                                                   (static_cast<unsigned char>(bytes[k + 1]) << 8));
            text += c;
            if (text.ends_with(L"Binary:")) break;
        }
        const std::size_t at = text.find(L"\t0\t");
        if (at == std::wstring::npos) return {};
        const std::size_t end = text.find(L'\n', at);
        return text.substr(at + 3, end - at - 3);
    }

    void ExpectColumn(std::wstring_view name, const std::vector<double>& expected, double tol = 1e-6) const {
        const std::vector<double>* v = plot.Column(name);
        ASSERT_NE(v, nullptr) << "no trace";
        ASSERT_EQ(v->size(), expected.size());
        for (std::size_t k = 0; k < expected.size(); ++k) EXPECT_NEAR((*v)[k], expected[k], tol) << k;
    }
};

std::string Divider(const std::string& sweep) {
    return "divider\n"
           "v1 in 0 0\n"
           "r1 in out 1k\n"
           "r2 out 0 1k\n" +
           sweep + "\n.end\n";
}

TEST_F(DcSweepRun, LinearSweepLandsOnItsStop) {
    RunAndRead(Divider(".dc v1 0 1 0.3"));
    // Node values are written in single precision, the scale in double.
    // The last interval is shortened so that the sweep ends on the stop value.
    ExpectColumn(plot.names[0], {0, 0.3, 0.6, 0.9, 1.0}, 1e-12);
    ExpectColumn(L"V(out)", {0, 0.15, 0.3, 0.45, 0.5});
    EXPECT_EQ(FirstVariableLine(), L"v1\tvoltage");
    EXPECT_THAT(plot.flags, HasSubstr(L"forward"));
    EXPECT_THAT(plot.flags, Not(HasSubstr(L"stepped")));
}

TEST_F(DcSweepRun, ExtendedNumberTypeSweepsAlike) {
    RunAndRead<B80>(Divider(".dc v1 0 1 0.3"));
    ExpectColumn(L"V(out)", {0, 0.15, 0.3, 0.45, 0.5});
}

TEST_F(DcSweepRun, ReversedSweepFixesTheSignAndRunsDownward) {
    RunAndRead(Divider(".dc v1 1 0 0.25"));
    ExpectColumn(plot.names[0], {1, 0.75, 0.5, 0.25, 0}, 1e-12);
    ExpectColumn(L"V(out)", {0.5, 0.375, 0.25, 0.125, 0});
    EXPECT_THAT(plot.flags, HasSubstr(L"reverse"));
    EXPECT_THAT(LogText(), HasSubstr(L".dc sweep increment has wrong sign -- fixing...\n"));
}

TEST_F(DcSweepRun, EqualStartAndStopWithZeroStepGivesOnePoint) {
    RunAndRead(Divider(".dc v1 1 1 0"));
    ExpectColumn(plot.names[0], {1});
    ExpectColumn(L"V(out)", {0.5});
}

TEST_F(DcSweepRun, CurrentSourceSweep) {
    // 1 mA .. 3 mA into 2k: V(a) = 2k x I.
    RunAndRead("current sweep\n"
               "i1 0 a 0\n"
               "r1 a 0 2k\n"
               ".dc i1 1m 3m 1m\n"
               ".end\n");
    ExpectColumn(plot.names[0], {1e-3, 2e-3, 3e-3}, 1e-15);
    ExpectColumn(L"V(a)", {2, 4, 6});
    EXPECT_EQ(FirstVariableLine(), L"i1\tcurrent");
}

TEST_F(DcSweepRun, TemperatureSweepFollowsTheResistorTempco) {
    // R2 = 1k x (1 + 0.01 x (T - 27)): 1k, 1.5k, 2k; V(out) = R2 / (1k + R2).
    RunAndRead("temperature sweep\n"
               "v1 in 0 1\n"
               "r1 in out 1k\n"
               "r2 out 0 1k tc1=0.01\n"
               ".dc temp 27 127 50\n"
               ".end\n");
    ExpectColumn(plot.names[0], {27, 77, 127}, 1e-9);
    // Node values are written in single precision.
    ExpectColumn(L"V(out)", {0.5, 0.6, 2.0 / 3.0});
    EXPECT_EQ(FirstVariableLine(), L"temperature\ttemperature");
}

TEST_F(DcSweepRun, NestedSweepWritesOnePassPerOuterValue) {
    // out = (V1 + V2) / 2 with two equal resistors from in1 and in2.
    RunAndRead("nested\n"
               "v1 in1 0 0\n"
               "v2 in2 0 0\n"
               "r1 in1 out 1k\n"
               "r2 in2 out 1k\n"
               ".dc v1 0 1 0.5 v2 0 2 1\n"
               ".end\n");
    EXPECT_THAT(plot.flags, HasSubstr(L"stepped"));
    ExpectColumn(plot.names[0], {0, 0.5, 1, 0, 0.5, 1, 0, 0.5, 1}, 1e-12);
    ExpectColumn(L"V(out)", {0, 0.25, 0.5, 0.5, 0.75, 1, 1, 1.25, 1.5});
    const std::wstring log = LogText();
    EXPECT_THAT(log, HasSubstr(L".step v2=0\n.step v2=1\n"));
    EXPECT_THAT(log, HasSubstr(L".step v2=2\n"));
}

// The point where every source is 0 is found by inspection; the devices are
// loaded at it, so their currents are of that point and not of an earlier one
// (the JFET carried milliamperes at Vds = Vgs = 0 from the points before).
TEST_F(DcSweepRun, PointFoundByInspectionGivesTheDeviceCurrentsOfThatPoint) {
    const std::string deck = "jfet\n"
                             "vd d 0 0\n"
                             "vg g 0 0\n"
                             "j1 d g 0 jm\n"
                             ".model jm njf vto=-2 beta=1e-3\n"
                             ".dc vd 10 0 -1 vg 0 -1 -1\n"
                             ".save Id(j1) I(vd)\n"
                             ".end\n";
    RunAndRead(deck);
    EXPECT_THAT(LogText(), HasSubstr(L".OP point found by inspection.\n"));
    const std::vector<double>* id = plot.Column(L"Id(j1)");
    ASSERT_NE(id, nullptr);
    ASSERT_EQ(id->size(), 22u);
    EXPECT_NEAR((*id)[0], 4e-3, 1e-9); // Vds = 10, Vgs = 0: Idss = beta vto^2
    EXPECT_EQ(plot.columns[0][10], 0.0);
    EXPECT_EQ((*id)[10], 0.0);
    EXPECT_EQ((*plot.Column(L"I(vd)"))[10], 0.0);
    RunAndRead<B80>(deck);
    EXPECT_EQ((*plot.Column(L"Id(j1)"))[10], 0.0);
}

// Each point's node voltages and branch currents are one solution: V(1) is
// 100 ohms times the current of the 0 V source under R1, to the precision the
// file stores, although the diode makes the solve iterate (the point once took
// its voltages from one iterate and the source current from the next, 6e-4 apart).
// Against the closed form (V1 = Vd + 100 Is (exp(Vd/Vt) - 1)) within the
// default tolerances.
TEST_F(DcSweepRun, EveryPointWritesOneSolution) {
    const std::string deck = "diode\n"
                             "v1 in 0 0\n"
                             "d1 in 1 dm\n"
                             "r1 1 2 100\n"
                             "vmon 2 0 0\n"
                             ".model dm d\n"
                             ".dc v1 0 5 0.5\n"
                             ".end\n";
    RunAndRead(deck);
    const std::vector<double>* v1 = plot.Column(L"V(1)");
    const std::vector<double>* im = plot.Column(L"I(vmon)");
    const std::vector<double>* ir = plot.Column(L"I(r1)");
    ASSERT_NE(v1, nullptr);
    ASSERT_NE(im, nullptr);
    ASSERT_NE(ir, nullptr);
    ASSERT_EQ(v1->size(), 11u);
    const double vt = 1.380649e-23 * 300.15 / 1.602176634e-19;
    for (std::size_t k = 1; k < v1->size(); ++k) {
        EXPECT_NEAR((*v1)[k], 100 * (*im)[k], 1e-6 * (*v1)[k]) << k;
        EXPECT_NEAR((*ir)[k], (*im)[k], 1e-6 * (*im)[k]) << k;
        const double v = plot.columns[0][k];
        double lo = 0, hi = v;
        for (int n = 0; n < 200; ++n) {
            const double vd = (lo + hi) / 2;
            (vd + 100 * 1e-14 * std::expm1(vd / vt) > v ? hi : lo) = vd;
        }
        EXPECT_NEAR((*v1)[k], v - lo, 1e-3 * (v - lo) + 1e-6) << k;
    }
}

TEST_F(DcSweepRun, ListSweepKeepsTheListOrder) {
    RunAndRead(Divider(".dc v1 list 3 1 2"));
    ExpectColumn(plot.names[0], {3, 1, 2});
    ExpectColumn(L"V(out)", {1.5, 0.5, 1});
    EXPECT_THAT(plot.flags, HasSubstr(L"reverse"));
}

TEST_F(DcSweepRun, DecadeSweepMultipliesToItsStop) {
    RunAndRead(Divider(".dc dec v1 1 100 2"));
    ExpectColumn(plot.names[0], {1, std::sqrt(10.0), 10, std::sqrt(1000.0), 100}, 1e-9);
    EXPECT_THAT(plot.flags, HasSubstr(L"log"));
}

TEST_F(DcSweepRun, StepLargerThanTheSpanGivesStartAndStop) {
    RunAndRead(Divider(".dc v1 0 1 2"));
    ExpectColumn(plot.names[0], {0, 1});
    EXPECT_THAT(LogText(), HasSubstr(L".dc: Increment so large that there's only one step.\n"));
}

TEST_F(DcSweepRun, ZeroStepTakesAThousandIntervals) {
    RunAndRead(Divider(".dc v1 0 2 0"));
    ASSERT_EQ(plot.Points(), 1001u);
    EXPECT_NEAR(plot.columns[0][500], 1.0, 1e-12);
    EXPECT_DOUBLE_EQ(plot.columns[0].back(), 2.0);
}

TEST_F(DcSweepRun, SaveBiasIsWrittenAtTheNearestSweepPoint) {
    // 0.62 lies nearest to the point 0.6, where V(out) = 0.3; a request without
    // dc values is served at the first point (V1 = 0).
    RunAndRead(Divider(".savebias near.txt dc dc=0.62\n.savebias first.txt\n.dc v1 0 1 0.3"));
    EXPECT_THAT(ReadUtf16File(folder.path() / "near.txt"), HasSubstr(L".nodeset V(in)=0.6 V(out)=0.3\n"));
    EXPECT_THAT(ReadUtf16File(folder.path() / "first.txt"), HasSubstr(L".nodeset V(in)=0 V(out)=0\n"));
}

class DcSweepRefusal : public DcSweepRun, public ::testing::WithParamInterface<Refusal> {};

TEST_P(DcSweepRefusal, IsReportedAndNotRun) {
    EXPECT_NE(RunText(Divider(GetParam().card)), 0);
    EXPECT_THAT(common.errorText + LogText(), HasSubstr(GetParam().message));
}

INSTANTIATE_TEST_SUITE_P(
    Cards, DcSweepRefusal,
    ::testing::Values(Refusal{".dc v9 0 1 0.1", L"DC sweep: Source \"v9\" not found"},
                      Refusal{".dc v9 0 1 0.1 v9 0 1 0.5", L"Duplicate source swept on .DC card: v9"},
                      Refusal{".dc dec v1 0 0 10", L"Can't do log sweeps to/from zero."},
                      Refusal{".dc dec v1 -1 1 10", L"Can't do log sweeps through zero."},
                      // Steps too small to ever reach the stop, or to move the value at all.
                      Refusal{".dc v1 0 1 1e-12", L"would need too many points."},
                      Refusal{".dc v1 1e17 1.0000000000000002e17 1", L"would need too many points."},
                      Refusal{".dc v1 0 1 1e-5 temp 0 100 1e-3", L"would need too many points."}));

} // namespace

// Transfer-function runs of small resistive decks: the three small-signal values
// compared with the circuits' hand-worked gains and resistances, the names of
// the plot, the operating-point file written beside it, and the inputs refused.
#include "engine/netlist/solver_globals.h"
#include "tests/support/deck_run_fixture.h"
#include "tests/support/raw_reader.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

using namespace tarvex;
using namespace tarvex::test_support;
using ::testing::HasSubstr;

namespace {

// A plot of one point without a scale: the common reader takes the first
// value for a time and drops its sign, so the gain (which may be negative) is
// read here. The first value of a point is a double; the others are floats
// unless the flags say "double".
struct ScalarPlot {
    std::wstring plotName;
    std::vector<std::wstring> names;
    std::vector<double> values;
};

std::wstring FromU16(const std::string& bytes, std::size_t end) {
    std::wstring out;
    for (std::size_t i = 0; i + 1 < end; i += 2)
        out.push_back(static_cast<wchar_t>(static_cast<unsigned char>(bytes[i]) |
                                           (static_cast<unsigned char>(bytes[i + 1]) << 8)));
    return out;
}

bool ReadScalarPlot(const std::filesystem::path& path, ScalarPlot& plot) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string marker;
    for (char c : std::string("Binary:\n"))
        marker += std::string{c, '\0'};
    std::size_t at = std::string::npos;
    for (std::size_t i = 0; i + marker.size() <= bytes.size(); i += 2)
        if (bytes.compare(i, marker.size(), marker) == 0) {
            at = i;
            break;
        }
    if (at == std::string::npos) return false;
    std::wistringstream lines(FromU16(bytes, at));
    std::wstring line, flags;
    bool inVariables = false;
    plot = ScalarPlot{};
    while (std::getline(lines, line)) {
        if (inVariables) {
            std::wistringstream fields(line);
            std::wstring index, name;
            fields >> index >> name;
            plot.names.push_back(name);
        } else if (line.starts_with(L"Plotname: ")) {
            plot.plotName = line.substr(10);
        } else if (line.starts_with(L"Flags:")) {
            flags = line;
        } else if (line.starts_with(L"Variables:")) {
            inVariables = true;
        }
    }
    const bool doubles = flags.find(L"double") != std::wstring::npos;
    const char* p = bytes.data() + at + marker.size();
    const std::size_t need = 8 + (plot.names.size() - 1) * (doubles ? 8 : 4);
    if (plot.names.empty() || bytes.size() - (at + marker.size()) < need) return false;
    for (std::size_t v = 0; v < plot.names.size(); ++v) {
        if (v == 0 || doubles) {
            double x;
            std::memcpy(&x, p, 8);
            p += 8;
            plot.values.push_back(x);
        } else {
            float x;
            std::memcpy(&x, p, 4);
            p += 4;
            plot.values.push_back(x);
        }
    }
    return true;
}

// The values as floats hold them to about 7 digits.
void ExpectFloatClose(double got, double want) {
    EXPECT_NEAR(got, want, 1e-6 * std::fabs(want)) << want;
}

struct Case {
    const char* what;
    std::string deck;
    std::vector<std::wstring> names;
    double gain, input, output;
};

// The waveform file lists a current output's impedance as a voltage, V(...),
// as it does every name that is not exempt from that form.
// Gains and resistances worked by hand (all sources shorted or opened as the
// small-signal circuit has them).
const Case kCases[] = {
    {"divider",
     "div\nv1 in 0 1\nr1 in out 1k\nr2 out 0 1k\n.tf V(out) V1\n.end\n",
     {L"Transfer_function", L"v1#Input_impedance", L"output_impedance_at_V(out)"},
     0.5,
     2000,
     500},
    // 1 A pushed from node 0 into `in` through 4k: V(in) = 4000, V(out) = 3000;
    // at out, 3k parallel to 1k leading to an open end.
    {"current-source input",
     "isrc\ni1 0 in 1m\nr1 in out 1k\nr2 out 0 3k\n.tf V(out) I1\n.end\n",
     {L"Transfer_function", L"i1#Input_impedance", L"output_impedance_at_V(out)"},
     3000,
     4000,
     3000},
    // V(a) = 0.75, V(b) = 0.5; between a and b: 1k parallel to 1k + 2k.
    {"differential output",
     "diff\nv1 in 0 1\nr1 in a 1k\nr2 a b 1k\nr3 b 0 2k\n.tf V(a,b) V1\n.end\n",
     {L"Transfer_function", L"v1#Input_impedance", L"output_impedance_at_V(a,b)"},
     0.25,
     4000,
     750},
    // The loop current of 1 V through 4k flows through vx from its positive
    // terminal: +1/4000; the port of vx sees 1k + 3k.
    {"current output",
     "iout\nv1 in 0 1\nr1 in out 1k\nvx out mid 0\nr2 mid 0 3k\n.tf I(Vx) V1\n.end\n",
     {L"Transfer_function", L"v1#Input_impedance", L"V(vx#Output_impedance)"},
     1.0 / 4000,
     4000,
     4000},
    // The branch current of v2 driving 2k is -1/2000; no third solve.
    {"own input current",
     "own\nv2 in 0 1\nr1 in 0 2k\n.tf I(V2) V2\n.end\n",
     {L"Transfer_function", L"v2#Input_impedance", L"V(v2#Output_impedance)"},
     -1.0 / 2000,
     2000,
     2000},
    // A capacitor is open at zero frequency: no input current.
    {"open input",
     "open\nv1 in 0 1\nc1 in out 1u\nr2 out 0 1k\n.tf V(out) V1\n.end\n",
     {L"Transfer_function", L"v1#Input_impedance", L"output_impedance_at_V(out)"},
     0,
     1e20,
     1000},
    // An inductor is a short at zero frequency.
    {"inductor short",
     "ind\nv1 in 0 1\nl1 in out 1m\nr1 out mid 1k\nr2 mid 0 1k\n.tf V(mid) V1\n.end\n",
     {L"Transfer_function", L"v1#Input_impedance", L"output_impedance_at_V(mid)"},
     0.5,
     2000,
     500},
};

class TransferFunctionRun : public DeckRunFixture {
protected:
    ScalarPlot plot;

    template <class T = B64> void RunAndRead(const std::string& text) {
        ASSERT_EQ(RunText<T>(text), 0) << common.errorText;
        ASSERT_TRUE(ReadScalarPlot(folder.path() / "deck.raw", plot));
        ASSERT_EQ(plot.plotName, L"Transfer Function");
        ASSERT_EQ(plot.values.size(), 3u);
    }

    template <class T> void CheckCases() {
        for (const Case& c : kCases) {
            SCOPED_TRACE(c.what);
            ASSERT_NO_FATAL_FAILURE(RunAndRead<T>(c.deck));
            EXPECT_EQ(plot.names, c.names);
            if (c.gain == 0)
                EXPECT_NEAR(plot.values[0], 0, 1e-15);
            else
                ExpectFloatClose(plot.values[0], c.gain);
            ExpectFloatClose(plot.values[1], c.input);
            ExpectFloatClose(plot.values[2], c.output);
        }
    }
};

TEST_F(TransferFunctionRun, SmallSignalValuesMatchHandCalculations) {
    CheckCases<B64>();
}

TEST_F(TransferFunctionRun, SmallSignalValuesInTheExtendedNumberType) {
    CheckCases<B80>();
}

TEST_F(TransferFunctionRun, OperatingPointIsWrittenBesideThePlot) {
    RunAndRead("div\nv1 in 0 1\nr1 in out 1k\nr2 out 0 3k\n.tf V(out) V1\n.end\n");
    RawPlot op;
    std::string error;
    ASSERT_TRUE(ReadRawFile(folder.path() / "deck.op.raw", op, &error)) << error;
    EXPECT_EQ(op.plotName, L"Operating Point");
    ASSERT_NE(op.Column(L"V(out)"), nullptr);
    EXPECT_NEAR(op.Column(L"V(out)")->front(), 0.75, 1e-6);
}

TEST_F(TransferFunctionRun, SteppedRunKeepsTheFirstOperatingPoint) {
    ASSERT_EQ(RunText("div\n.param rv=1k\nv1 in 0 1\nr1 in out 1k\nr2 out 0 {rv}\n"
                      ".step param rv list 1k 3k\n.tf V(out) V1\n.end\n"),
              0)
        << common.errorText;
    RawPlot raw;
    std::string error;
    ASSERT_TRUE(ReadRawFile(folder.path() / "deck.raw", raw, &error)) << error;
    EXPECT_EQ(raw.plotName, L"Transfer Function");
    ASSERT_EQ(raw.Points(), 2u);
    ASSERT_NE(raw.Column(L"v1#Input_impedance"), nullptr);
    // 1k over 1k, then 3k under 1k: gains 1/2 and 3/4, 1k || rv at out.
    const double gain[] = {0.5, 0.75}, input[] = {2000, 4000}, output[] = {500, 750};
    for (std::size_t k = 0; k < 2; ++k) {
        ExpectFloatClose((*raw.Column(L"Transfer_function"))[k], gain[k]);
        ExpectFloatClose((*raw.Column(L"v1#Input_impedance"))[k], input[k]);
        ExpectFloatClose((*raw.Column(L"output_impedance_at_V(out)"))[k], output[k]);
    }
    // The operating-point file is written by the first step only.
    ASSERT_TRUE(ReadRawFile(folder.path() / "deck.op.raw", raw, &error)) << error;
    EXPECT_EQ(raw.plotName, L"Operating Point");
    ASSERT_EQ(raw.Points(), 1u);
    ASSERT_NE(raw.Column(L"V(out)"), nullptr);
    EXPECT_NEAR(raw.Column(L"V(out)")->front(), 0.5, 1e-6);
}

TEST_F(TransferFunctionRun, NetStatementLeavesTheTransferFunctionAlone) {
    // The two-port ports are terminated only in an AC analysis.
    RunAndRead("div\nv1 in 0 1\nr1 in out 1k\nr2 out 0 1k\n.net V(out) V1 rin=50 rout=50\n"
               ".tf V(out) V1\n.end\n");
    ExpectFloatClose(plot.values[0], 0.5);
    ExpectFloatClose(plot.values[1], 2000);
    ExpectFloatClose(plot.values[2], 500);
}

TEST_F(TransferFunctionRun, RefusedInputsAndOutputs) {
    struct Refused {
        std::string deck;
        std::wstring message;
    };
    const Refused cases[] = {
        {"div\nv1 in 0 1\nr1 in out 1k\nr2 out 0 1k\n.tf V(out) V9\n.end\n",
         L"Transfer function source v9 not in circuit"},
        {"div\nv1 in 0 1 rser=10\nr1 in out 1k\nr2 out 0 1k\n.tf V(out) V1\n.end\n",
         L".tf error: Voltage source, \"v1\", can not have non-zero Rser."},
        {"div\nv1 in 0 1\nr1 in out 1k\nr2 out 0 1k\n.tf I(V7) V1\n.end\n",
         L"Transfer function source v7 not in circuit"},
    };
    for (const Refused& c : cases) {
        SCOPED_TRACE(c.deck);
        EXPECT_NE(RunText(c.deck), 0);
        EXPECT_EQ(common.errorText, c.message);
        // The operating point was found and written before the source was sought.
        EXPECT_TRUE(std::filesystem::exists(folder.path() / "deck.op.raw"));
        std::filesystem::remove(folder.path() / "deck.op.raw");
    }
}

} // namespace

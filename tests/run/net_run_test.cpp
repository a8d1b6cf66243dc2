// Two-port (.net) results of AC runs, read back from the complex waveform file
// and compared with networks solved by hand: the S, Z, Y and H parameters and
// the terminated immittances, the one-port form, the resistor output, sources
// with their own series resistance, current-source inputs and the errors.
#include "tests/support/deck_run_fixture.h"
#include "tests/support/raw_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <filesystem>
#include <numbers>
#include <stdexcept>
#include <string>
#include <vector>

using namespace tarvex;
using namespace tarvex::test_support;
using cplx = std::complex<double>;

namespace {

struct Expected {
    const wchar_t* name;
    cplx value;
};

class NetRun : public ComplexPlotRunFixture {
protected:
    template <class T = B64> void RunAndRead(const std::string& text) {
        ComplexPlotRunFixture::RunAndRead<T>(text);
        ASSERT_EQ(plot.plotName, L"AC Analysis");
    }

    cplx At(std::wstring_view name, std::size_t point = 0) const {
        const std::vector<cplx>* v = plot.Column(name);
        if (!v) throw std::runtime_error("no trace " + std::string(name.begin(), name.end()));
        return v->at(point);
    }

    void Expect(std::wstring_view name, cplx want, double tolerance = 1e-9) const {
        const cplx got = At(name);
        EXPECT_NEAR(got.real(), want.real(), tolerance * std::max(1.0, std::abs(want.real())))
            << std::string(name.begin(), name.end());
        EXPECT_NEAR(got.imag(), want.imag(), tolerance * std::max(1.0, std::abs(want.imag())))
            << std::string(name.begin(), name.end());
    }

    void ExpectAll(const std::vector<Expected>& table, double tolerance = 1e-9) const {
        for (const Expected& e : table) Expect(e.name, e.value, tolerance);
    }
};

// Series 100 ohm from in to out, shunt 100 ohm at out, both ports referred to
// 50 ohm.
//   Z: Z11 = 100 + 100 = 200, Z12 = Z21 = Z22 = 100.
//   Y = Z^-1 (det 10000): Y11 = 0.01, Y12 = Y21 = -0.01, Y22 = 0.02.
//   H: H11 = det/Z22 = 100, H12 = Z12/Z22 = 1, H21 = -1, H22 = 1/Z22 = 0.01.
//   Zin = 100 + (100 || 50) = 400/3; S11 = (400/3 - 50)/(400/3 + 50) = 5/11.
//   Zout = 100 || (100 + 50) = 60; S22 = 10/110 = 1/11.
//   Driven by 1 V behind 50: Vin = (400/3)/(550/3) = 8/11, Vout = Vin/4 = 2/11,
//   S21 = 2 Vout = 4/11 = S12 (reciprocal).
const std::vector<Expected> kSeriesShunt = {
    {L"S11(v1)", 5.0 / 11},    {L"S21(v1)", 4.0 / 11}, {L"S12(v1)", 4.0 / 11},    {L"S22(v1)", 1.0 / 11},
    {L"Z11(v1)", 200},         {L"Z21(v1)", 100},      {L"Z12(v1)", 100},         {L"Z22(v1)", 100},
    {L"Y11(v1)", 0.01},        {L"Y21(v1)", -0.01},    {L"Y12(v1)", -0.01},       {L"Y22(v1)", 0.02},
    {L"H11(v1)", 100},         {L"H21(v1)", -1},       {L"H12(v1)", 1},           {L"H22(v1)", 0.01},
    {L"Zin(v1)", 400.0 / 3},   {L"Yin(v1)", 0.0075},   {L"Zout(v1)", 60},         {L"Yout(v1)", 1.0 / 60},
};

constexpr const char* kSeriesShuntDeck = "series-shunt\n"
                                         "v1 in 0 ac 1\n"
                                         "r1 in out 100\n"
                                         "r2 out 0 100\n"
                                         ".net V(out) V1 rin=50 rout=50\n"
                                         ".ac list 1k\n"
                                         ".end\n";

TEST_F(NetRun, SeriesShuntNetworkGivesItsHandSolvedParameters) {
    RunAndRead(kSeriesShuntDeck);
    ASSERT_EQ(plot.Points(), 1u);
    ExpectAll(kSeriesShunt);
    // The 20 results follow the node voltages, in their fixed order (the
    // writer lists the currents last).
    const auto first = std::find(plot.names.begin(), plot.names.end(), L"S11(v1)");
    ASSERT_GE(plot.names.end() - first, 20);
    EXPECT_EQ(*(first - 1), L"V(out)");
    const std::vector<std::wstring> tail(first, first + 20);
    const std::vector<std::wstring> order = {
        L"S11(v1)", L"S21(v1)", L"S12(v1)", L"S22(v1)", L"Z11(v1)", L"Z21(v1)",  L"Z12(v1)",
        L"Z22(v1)", L"Y11(v1)", L"Y21(v1)", L"Y12(v1)", L"Y22(v1)", L"H11(v1)",  L"H21(v1)",
        L"H12(v1)", L"H22(v1)", L"Zout(v1)", L"Yout(v1)", L"Zin(v1)", L"Yin(v1)"};
    EXPECT_EQ(tail, order);
}

TEST_F(NetRun, SeriesShuntNetworkInTheExtendedNumberType) {
    RunAndRead<B80>(kSeriesShuntDeck);
    ExpectAll(kSeriesShunt);
}

TEST_F(NetRun, NodeVoltagesAreThoseOfTheCircuitWithoutTheStatement) {
    const std::string plain = "series-shunt\nv1 in 0 ac 1\nr1 in out 100\nc1 out 0 1u\n.ac dec 5 10 100k\n.end\n";
    std::string withNet = plain;
    withNet.insert(withNet.find(".ac"), ".net V(out) V1 rin=50 rout=50\n");
    RunAndRead(plain);
    const ComplexRawPlot without = plot;
    RunAndRead(withNet);
    ASSERT_EQ(plot.Points(), without.Points());
    for (const wchar_t* name : {L"V(in)", L"V(out)", L"I(V1)"}) {
        const std::vector<cplx>* a = without.Column(name);
        const std::vector<cplx>* b = plot.Column(name);
        ASSERT_TRUE(a && b);
        // The same equations; only the pivot order may differ (the first
        // factorisation of a point can be the terminated one).
        for (std::size_t k = 0; k < a->size(); ++k) EXPECT_NEAR(std::abs((*a)[k] - (*b)[k]), 0, 1e-14) << k;
    }
}

// Series C (1 uF) then shunt R (100 ohm), at w C = 0.01 (Zc = -100j).
//   Output terminated: ZL = 100 || 50 = 100/3; Zin = Zc + ZL.
//   S11 = (Zin - 50)/(Zin + 50); S21 = 2 ZL/(50 + Zin).
//   Z11 = Zc + 100, Z21 = Z22 = 100; Y11 = 1/Zc.
TEST_F(NetRun, SeriesCapacitorFollowsTheClosedForm) {
    RunAndRead("series-c\nv1 in 0 ac 1\nc1 in out 1u\nr2 out 0 100\n.net V(out) V1 rin=50 rout=50\n"
               ".ac list 1591.5494309189535\n.end\n");
    const cplx zc(0, -100);
    const cplx zl = 100.0 / 3;
    const cplx zin = zc + zl;
    ExpectAll({{L"S11(v1)", (zin - 50.0) / (zin + 50.0)},
               {L"S21(v1)", 2.0 * zl / (50.0 + zin)},
               {L"Z11(v1)", zc + 100.0},
               {L"Z21(v1)", 100},
               {L"Z22(v1)", 100},
               {L"Y11(v1)", 1.0 / zc},
               {L"Zin(v1)", zin}},
              1e-7);
}

// Output on the input node: both measurements see 1 V over 50 + 50 ohm, so
// a = b = c = d = 0.5; the Z and Y systems are singular.
TEST_F(NetRun, OutputOnTheInputNode) {
    RunAndRead("same\nv1 in 0 ac 1\n.net V(in) V1 rin=50 rout=50\n.ac list 1k\n.end\n");
    ExpectAll({{L"S11(v1)", 0},
               {L"S22(v1)", 0},
               {L"S21(v1)", 1},
               {L"S12(v1)", 1},
               {L"Zin(v1)", 50},
               {L"Zout(v1)", 50},
               {L"H11(v1)", 0},
               {L"H12(v1)", 1},
               {L"H21(v1)", -1},
               {L"H22(v1)", 0}},
              1e-12);
    for (const wchar_t* name : {L"Z11(v1)", L"Y11(v1)"}) {
        const cplx v = At(name);
        EXPECT_FALSE(std::isfinite(v.real()) && std::isfinite(v.imag())) << v;
    }
}

// Only the input: Zin = 150 ohm, S11 = (150 - 50)/(150 + 50) = 0.5.
TEST_F(NetRun, OnePortStatementWritesOnlyItsThreeResults) {
    RunAndRead("one\nv1 in 0 ac 1\nr1 in 0 150\n.net V1 rin=50\n.ac list 1k\n.end\n");
    ExpectAll({{L"S11(v1)", 0.5}, {L"Zin(v1)", 150}, {L"Yin(v1)", 1.0 / 150}});
    EXPECT_EQ(plot.Column(L"S21(v1)"), nullptr);
    EXPECT_EQ(plot.Column(L"Zout(v1)"), nullptr);
    const auto first = std::find(plot.names.begin(), plot.names.end(), L"S11(v1)");
    ASSERT_GE(plot.names.end() - first, 3);
    EXPECT_EQ(first[1], L"Zin(v1)");
    EXPECT_EQ(first[2], L"Yin(v1)");
}

// Series 100 ohm into the output resistor r2 (50 ohm). The resistor is the
// output termination, so the network is the series resistor alone:
// Y11 = Y22 = 0.01, Y12 = Y21 = -0.01.
//   Without rout: terminated by r2 itself: Zin = 150, S11 = 0.5,
//   Vout = 50/200, S21 = 0.5 (k = sqrt(50/50) = 1).
//   rout=25 replaces r2: Zin = 125, S11 = 75/175 = 3/7, Vout = 25/175 = 1/7,
//   k = sqrt(50/25), S21 = 2 sqrt(2)/7.
TEST_F(NetRun, ResistorOutputWithAndWithoutItsOwnReference) {
    const std::string deck = "res-out\nv1 in 0 ac 1\nr1 in out 100\nr2 out 0 50\n{net}\n.ac list 1k\n.end\n";
    struct Case {
        const char* net;
        std::vector<Expected> want;
    } cases[] = {
        {".net I(R2) V1 rin=50",
         {{L"S11(v1)", 0.5}, {L"S21(v1)", 0.5}, {L"Zin(v1)", 150}, {L"Y11(v1)", 0.01}, {L"Y22(v1)", 0.01}}},
        {".net I(R2) V1 rin=50 rout=25",
         {{L"S11(v1)", 3.0 / 7},
          {L"S21(v1)", 2 * std::numbers::sqrt2 / 7},
          {L"Zin(v1)", 125},
          {L"Y11(v1)", 0.01},
          {L"Y21(v1)", -0.01},
          {L"Y22(v1)", 0.01}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.net);
        std::string text = deck;
        text.replace(text.find("{net}"), 5, c.net);
        RunAndRead(text);
        ExpectAll(c.want);
        // The ordinary solve keeps r2: V(out) = 50/150.
        Expect(L"V(out)", 1.0 / 3);
    }
}

// The series-shunt network of the first test, fed from sources that give the
// same 50 ohm input reference in other ways; the expected values are the same.
TEST_F(NetRun, InputReferenceFromTheSourceOrACurrentSource) {
    const std::vector<std::string> decks = {
        // rin taken from the source's own series resistance.
        "v1 in 0 ac 1 rser=50\nr1 in out 100\nr2 out 0 100\n.net V(out) V1 rout=50\n",
        // ... divided by its multiplicity.
        "v1 in 0 ac 1 rser=100 m=2\nr1 in out 100\nr2 out 0 100\n.net V(out) V1 rout=50\n",
        // rin given replaces the series resistance.
        "v1 in 0 ac 1 rser=7\nr1 in out 100\nr2 out 0 100\n.net V(out) V1 rin=50 rout=50\n",
    };
    for (const std::string& body : decks) {
        SCOPED_TRACE(body);
        RunAndRead("t\n" + body + ".ac list 1k\n.end\n");
        ExpectAll(kSeriesShunt);
    }
    // A current source drives the node of its second terminal: the port is (in, 0).
    RunAndRead("t\ni1 0 in ac 1\nr1 in out 100\nr2 out 0 100\n"
               ".net V(out) I1 rin=50 rout=50\n.ac list 1k\n.end\n");
    for (const Expected& e : kSeriesShunt) {
        std::wstring name = e.name;
        name.replace(name.find(L"v1"), 2, L"i1");
        EXPECT_NEAR(std::abs(At(name) - e.value), 0, 1e-9 * std::max(1.0, std::abs(e.value)))
            << std::string(name.begin(), name.end());
    }
}

// Without rin a plain voltage source is referred to 1 ohm:
// Zin = 100 + (100 || 50) = 400/3, S11 = (400/3 - 1)/(400/3 + 1) = 397/403.
TEST_F(NetRun, PlainSourceDefaultsToOneOhm) {
    RunAndRead("t\nv1 in 0 ac 1\nr1 in out 100\nr2 out 0 100\n.net V(out) V1 rout=50\n.ac list 1k\n.end\n");
    Expect(L"S11(v1)", 397.0 / 403);
    Expect(L"Zin(v1)", 400.0 / 3);
}

TEST_F(NetRun, RefusedStatements) {
    struct Refused {
        const char* net;
        const wchar_t* message;
    } cases[] = {
        {".net I(R9) V1", L"Unknown output resistor for .net statement: r9"},
        {".net V(out) I9", L"Unknown input source for .net statement: i9"},
        {".net V(out) V9", L"Could not find .net input voltage source: \"v9\""},
        {".net V(out) V1\n.net V(in) V1", L"Duplicate .net source name: v1"},
    };
    for (const Refused& c : cases) {
        SCOPED_TRACE(c.net);
        EXPECT_NE(RunText(std::string("t\nv1 in 0 ac 1\nr1 in out 100\nr2 out 0 100\n") + c.net +
                          "\n.ac list 1k\n.end\n"),
                  0);
        EXPECT_EQ(common.errorText, c.message);
    }
}

// The transfer function sets up no two-port ports: the statement is carried
// along and the ordinary results come out (gain 0.5, 2k in, 500 out).
TEST_F(NetRun, TransferFunctionRunsBesideAStatement) {
    ASSERT_EQ(RunText("div\nv1 in 0 1\nr1 in out 1k\nr2 out 0 1k\n.net I(R2) V1 rin=50\n.tf V(out) V1\n.end\n"), 0)
        << common.errorText;
    RawPlot raw;
    std::string error;
    ASSERT_TRUE(ReadRawFile(folder.path() / "deck.raw", raw, &error)) << error;
    ASSERT_EQ(raw.Points(), 1u);
    ASSERT_GE(raw.columns.size(), 3u);
    EXPECT_NEAR(raw.columns[0][0], 0.5, 1e-9);
    // The resistances are written as floats.
    EXPECT_NEAR(raw.columns[1][0], 2000, 1e-2);
    EXPECT_NEAR(raw.columns[2][0], 500, 1e-2);
}

} // namespace

namespace {

// flagloads makes every top-level current source with a grounded terminal a
// load: i1 would pull node a to -1 V; as a load it settles at 0 V with a
// small-signal conductance of 4 x 1 mA per volt, so the ac divider gives
// V(a) = 250/(1000 + 250) = 0.2. A source between two other nodes stays a
// plain source (no conductance: V(a) = 1), and so does one that a subcircuit
// made.
TEST_F(NetRun, FlagloadsMakesGroundedCurrentSourcesLoads) {
    const struct {
        const char* source;
        double va;
    } cases[] = {{"i1 a 0 1m", 0.2},
                 {"i1 a c 1m\nrc c 0 1", 1.0},
                 // Made by subcircuit expansion ("x1:i1"): left as written.
                 {".subckt sink n\ni1 n 0 1m\n.ends\nx1 a sink", 1.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        RunAndRead(std::string("t\n.options flagloads\nv1 b 0 0 ac 1\nr1 b a 1k\n") + c.source +
                   "\n.ac list 1k\n.end\n");
        Expect(L"V(a)", c.va, 1e-6);
    }
}

} // namespace

// The Mextram transistor run end to end against closed forms: a card that reduces
// the model to its ideal forward transistor (no series resistance worth the name,
// Early voltages and knee current out of reach, no non-ideal base current and no
// avalanche) in the common-emitter probe, its PNP mirror and the sum of the terminal
// currents; the small-signal gain of the stage; the 23 noise outputs with the
// collector's shot noise; and a small sine through the stage in a transient against
// the AC response at that frequency, where the charges carry most of the current.
#include "tests/support/deck_run_fixture.h"
#include "tests/support/physical_constants.h"
#include "tests/support/raw_reader.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <numbers>
#include <complex>
#include <string>
#include <vector>

using namespace tarvex;
using namespace tarvex::test_support;

namespace {

using Mex504Run = DeckRunFixture;
constexpr double kPi = std::numbers::pi;

// The model's thermal voltage at 27 C, with its own constants.
constexpr double kMexVt = 8.617086918058125e-5 * 300.15;
constexpr double kIdealIs = 2.2e-17, kIdealBf = 215;
// The Early factor of 1 after its smooth lower bound, (q + sqrt(q^2 + 0.01))/2.
const double kIdealQ1 = (1 + std::sqrt(1.01)) / 2;

std::string MexCommonEmitter(int polarity, const std::string& analysis) {
    const std::string sign = polarity > 0 ? "" : "-";
    return "mextram common emitter\nVCC vcc 0 " + sign + "5\nVB b 0 " + sign + "0.7 ac 1\nRC vcc c 1k\nQ1 c b 0 QM\n" +
           ".model QM " + (polarity > 0 ? "NPN" : "PNP") +
           "(level=504 re=0 rbc=0 rcc=0 rbv=1e-3 ver=1e6 vef=1e6 ik=1e6 ibf=0 ibr=0 vavl=0.01)\n"
           ".options gmin=1e-15\n" + analysis + "\n.end\n";
}

// Ic = is exp(vbe/Vt)/q1 and Ib = is (exp(vbe/Vt) - 1)/bf; what the card leaves of the
// Early effect, the epilayer and the pinched base moves them by less than 1e-5. The
// terminal currents sum to zero within the iteration's abstol.
TEST_F(Mex504Run, IdealForwardTransistorAndItsMirror) {
    const double e = std::exp(0.7 / kMexVt);
    const double ic = kIdealIs * e / kIdealQ1, ib = kIdealIs * (e - 1) / kIdealBf;
    for (const int polarity : {1, -1}) {
        SCOPED_TRACE(polarity > 0 ? "NPN" : "PNP");
        const std::vector<double> v = OperatingPoint(MexCommonEmitter(polarity, ".op"),
                                                     {L"Ic(q1)", L"Ib(q1)", L"Ie(q1)", L"Is(q1)", L"I(rc)", L"I(vb)"});
        EXPECT_NEAR(v[0], polarity * ic, 1e-5 * ic);
        EXPECT_NEAR(v[1], polarity * ib, 1e-5 * ib);
        EXPECT_NEAR(v[4], polarity * ic, 1e-5 * ic);
        EXPECT_NEAR(v[5], -polarity * ib, 1e-5 * ib);
        EXPECT_NEAR(v[0] + v[1] + v[2] + v[3], 0, 1e-12);
    }
}

// The same stage with every part of the model at work (series resistances, the split
// buried layer, extended avalanche, Zener and recombination currents, the substrate
// transistor) as NPN and as its PNP mirror: the same currents with the opposite sign.
// The avalanche constants of the two polarities differ, so the collector stays close
// enough to the base (1.4 V) for the avalanche current to vanish.
TEST_F(Mex504Run, FullModelMirrorsItsPolarity) {
    const auto deck = [](int polarity) {
        const std::string sign = polarity > 0 ? "" : "-";
        return "mextram mirror\nVCC vcc 0 " + sign + "2\nVB b 0 " + sign + "0.82\nVS s 0 " + (polarity > 0 ? "-1" : "1") +
               "\nRC vcc c 1k\nQ1 c b 0 s QM\n.model QM " + (polarity > 0 ? "NPN" : "PNP") +
               "(level=504 exavl=1 izeb=1e-12 xrec=0.2 deg=0.02 xibi=0.1 rcblx=3 rcbli=4 iss=5e-17 iks=1e-4 "
               "cjs=1e-13 ik=0.05 ihc=0.002)\n.op\n.end\n";
    };
    const std::vector<double> npn = OperatingPoint(deck(1), {L"Ic(q1)", L"Ib(q1)", L"Ie(q1)", L"Is(q1)", L"V(c)"});
    const std::vector<double> pnp = OperatingPoint(deck(-1), {L"Ic(q1)", L"Ib(q1)", L"Ie(q1)", L"Is(q1)", L"V(c)"});
    ASSERT_EQ(npn.size(), pnp.size());
    for (std::size_t k = 0; k < npn.size(); ++k)
        EXPECT_NEAR(pnp[k], -npn[k], 1e-9 * std::fabs(npn[k]) + 1e-18) << k;
    EXPECT_NEAR(npn[0] + npn[1] + npn[2] + npn[3], 0, 1e-12);
}

// At 1 kHz the gain is -gm RC with gm = Ic/Vt; the four AC terminal currents sum to zero.
TEST_F(Mex504Run, SmallSignalGainOfTheStage) {
    ComplexRawPlot plot;
    RunAndReadInto(MexCommonEmitter(1, ".ac dec 1 1k 1k"), plot);
    ASSERT_FALSE(HasFatalFailure());
    const auto at = [&](const wchar_t* name) {
        const std::vector<std::complex<double>>* v = plot.Column(name);
        EXPECT_NE(v, nullptr);
        return v && !v->empty() ? v->front() : std::complex<double>();
    };
    const double gm = kIdealIs * std::exp(0.7 / kMexVt) / kIdealQ1 / kMexVt;
    EXPECT_NEAR(at(L"V(c)").real(), -gm * 1e3, 1e-4 * gm * 1e3);
    EXPECT_NEAR(std::abs(at(L"Ic(q1)") + at(L"Ib(q1)") + at(L"Ie(q1)") + at(L"Is(q1)")), 0, 1e-12 * gm);
}

TEST_F(Mex504Run, TwentyThreeNoiseOutputsPerInstance) {
    RawPlot plot;
    RunAndReadInto(MexCommonEmitter(1, ".noise V(c) VB dec 1 1k 10k"), plot);
    ASSERT_FALSE(HasFatalFailure());
    std::vector<std::wstring> names{L"frequency", L"V(gain)"};
    for (const wchar_t* s : {L".Rcc", L".Rcblx", L".Rcbli", L".Rbc", L".Rbv", L".Re", L".Ic", L".IavlCC",
                             L".IavlBB", L".IavlBC", L".Ib", L".Ibfl", L".Ib3", L".Ib3fl", L".SIb1", L".SIb1fl",
                             L".Iex", L".Iexfl", L".XIex", L".XIexfl", L".Isub", L".XIsub", L""})
        names.push_back(L"V(q1" + std::wstring(s) + L")");
    for (const wchar_t* s : {L"V(rc)", L"V(onoise)", L"V(inoise)"}) names.push_back(s);
    EXPECT_EQ(plot.names, names);
    // The collector's shot noise 2 q Ic through the 1k load dominates.
    const std::vector<double>* ic = plot.Column(L"V(q1.Ic)");
    ASSERT_NE(ic, nullptr);
    const double want = std::sqrt(2 * kCharge * kIdealIs * std::exp(0.7 / kMexVt) / kIdealQ1) * 1e3;
    EXPECT_NEAR((*ic)[0], want, 1e-4 * want);
}

// 1 mV at 2 GHz on the base of a stage with every charge: the fundamental of the
// collector voltage over the last two periods (written uncompressed, in double
// precision) against the AC gain at 2 GHz. What separates them is the stage's
// distortion and the time step's truncation error.
TEST_F(Mex504Run, TransientSineFollowsTheSmallSignalResponse) {
    const std::string stage =
        "mextram stage\nVCC vcc 0 5\nRC vcc c 2k\nQ1 c b 0 0 QM\n"
        ".model QM NPN(level=504 re=2 rbc=10 rbv=20 rcc=8 rcblx=3 rcbli=4 rcv=60 ihc=3e-3 ik=20e-3 "
        "cjs=1e-13 vds=0.6 ps=0.3 cbeo=2e-15 cbco=3e-15)\n";
    constexpr double f = 2e9;
    ASSERT_EQ(RunText(stage + "VB b 0 0.8 ac 1\n.ac lin 1 2g 2g\n.end\n"), 0) << common.errorText;
    ComplexRawPlot ac;
    std::string error;
    ASSERT_TRUE(ReadComplexRawFile(folder.path() / "deck.raw", ac, &error)) << error;
    const std::vector<std::complex<double>>* gain = ac.Column(L"V(c)");
    ASSERT_TRUE(gain && gain->size() == 1);

    ASSERT_EQ(RunText(stage + "VB b 0 sin(0.8 1m 2g)\n.options reltol=1e-5 plotwinsize=0 numdgt=7\n.tran 1p 4n 0 2p\n.end\n"), 0)
        << common.errorText;
    RawPlot tran;
    ASSERT_TRUE(ReadRawFile(folder.path() / "deck.raw", tran, &error)) << error;
    const std::vector<double>* t = tran.Column(L"time");
    const std::vector<double>* vc = tran.Column(L"V(c)");
    ASSERT_TRUE(t && vc);
    // The fundamental over the last two periods, the mean taken out first.
    const double from = 4e-9 - 2 / f;
    double mean = 0, span = 0;
    for (std::size_t k = 1; k < t->size(); ++k)
        if ((*t)[k - 1] >= from) {
            mean += 0.5 * ((*vc)[k - 1] + (*vc)[k]) * ((*t)[k] - (*t)[k - 1]);
            span += (*t)[k] - (*t)[k - 1];
        }
    mean /= span;
    std::complex<double> fundamental = 0;
    const auto term = [&](std::size_t j) {
        return ((*vc)[j] - mean) * std::exp(std::complex<double>(0, -2 * kPi * f * (*t)[j]));
    };
    for (std::size_t k = 1; k < t->size(); ++k)
        if ((*t)[k - 1] >= from) fundamental += 0.5 * ((*t)[k] - (*t)[k - 1]) * (term(k - 1) + term(k));
    fundamental *= 2 / span; // the amplitude of the sine
    const double want = 1e-3 * std::abs((*gain)[0]);
    EXPECT_NEAR(std::abs(fundamental), want, 1.5e-3 * want); // 5.4e-4 measured
}

} // namespace

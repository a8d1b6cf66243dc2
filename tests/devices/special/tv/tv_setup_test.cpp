// The A card and special-function set-up through the flat-deck pass: the
// setter's stored forms, the shared model per function, the output stage and
// the per-function defaults against hand values, and the refusals.
#include "engine/devices/special/tv/tv_device.h"
#include "tests/support/device_test_deck.h"
#include "tests/support/error_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cwchar>
#include <limits>
#include <string>
#include <vector>

namespace tarvex {
namespace {

using test_support::B64;
using test_support::NumberTypes;
using test_support::RaisedBy;

// Runs one-card decks through the parser and TVsetup, then compares the fields left on the
// instance, its model and the log with hand-worked values. TvDeck wraps the shared test deck, and
// its SetUp goes from card text to a set-up instance in one call. The setter test stops after
// Parse, so it sees stored values before set-up derives anything from them. The refusal cases take
// the same SetUp path and compare the error text raised on the way. Cases do not share a deck, so
// nothing carries over from one card to the next.
template <class T> struct TvDeck : test_support::DeviceTestDeck<T, TVmodel<T>, TVinstance<T>, kTVType> {
    using Base = test_support::DeviceTestDeck<T, TVmodel<T>, TVinstance<T>, kTVType>;
    // The deck with one more card, set up.
    TVinstance<T>& SetUp(const wchar_t* card) {
        // The card under test must be named a1, because the lookup below asks for that name. v1
        // gives the net "in" a source.
        this->Parse({L"t", L"v1 in 0 1", card, L".end"});
        this->Ckt()->CKTgmin = 1e-12;
        this->SetupWith(&TVsetup<T>);
        // The reference points into this deck, so the deck must outlive it.
        return *this->Find(L"a1");
    }
};

// The fixture holds no state. It only carries the number type, and each typed test runs once for
// each entry of NumberTypes.
template <class T> class TvSetup : public ::testing::Test {};
TYPED_TEST_SUITE(TvSetup, NumberTypes);

TYPED_TEST(TvSetup, DefaultsAndOutputStageFollowTheFunction) {
    using T = TypeParam;
    using R = typename T::Real;
    using I = TVinstance<T>;
    // A pointer to member lets one table name different fields of the instance, provided each has
    // the type R.
    struct Expect {
        R I::*field;
        double value;
    };
    struct Case {
        const wchar_t* card;
        std::vector<Expect> expect;
    };
    // Worked values: rout=5 gives 1/5 = 0.2 S, and 0.2 A drives the 1 V high level. With
    // trise=10n, 100 nF times 1 V over 10 ns is 10 A, the clamp is 0.1 V / 20 A = 0.005 Ohm, and
    // 10 A through it moves each level in by 0.05 V. ic becomes a logic state by a strict
    // comparison with ref: 3 against 2.5 gives 1, but 2.5 itself gives 0. For extosc, duty 0.9
    // makes the discharge current 0.9/0.1 = 9 times the charge current.
    const std::vector<Case> cases = {
        // rout alone: both levels 5 Ohm, the high level's open voltage 1 V.
        {L"a1 in 0 0 0 0 0 out 0 buf rout=5",
         {{&I::gLow, 0.2},
          {&I::gHigh, 0.2},
          {&I::iLow, 0},
          {&I::iHigh, 0.2},
          {&I::vlow, 0},
          {&I::vhigh, 1},
          {&I::ref, 0.5},
          {&I::gClamp, 0}}},
        {L"a1 in 0 0 0 0 0 out 0 buf vlow=0 isink=-1m rlow=10",
         {{&I::gLow, 0.1}, {&I::iLow, -1e-3}, {&I::gClamp, 1}}},
        // A rise time charges 100 nF by Q/trise; the clamp resistance is a tenth of the swing over the
        // currents.
        {L"a1 in 0 0 0 0 0 out 0 buf trise=10n",
         {{&I::tfall, 10e-9},
          {&I::cout, 1e-7},
          {&I::iHigh, 10},
          {&I::iLow, -10},
          {&I::rclamp, 0.005},
          {&I::vhigh, 0.95},
          {&I::vlow, 0.05}}},
        // An explicit tfall of 0 falls as fast as it rises.
        {L"a1 in 0 0 0 0 0 out 0 buf trise=1u tfall=0",
         {{&I::tfall, 1e-6}, {&I::iLow, -0.1}, {&I::iHigh, 0.1}}},
        {L"a1 in 0 0 0 0 0 out 0 buf vlow=0 vhigh=5 ic=3", {{&I::ref, 2.5}, {&I::ic, 1}}},
        {L"a1 in 0 0 0 0 0 out 0 buf vlow=0 vhigh=5 ic=2.5", {{&I::ic, 0}}},
        {L"a1 in 0 0 0 0 0 out 0 buf", {{&I::tripdt, 1e308}, {&I::gLow, 1}, {&I::gHigh, 1}, {&I::iHigh, 1}}},
        {L"a1 in 0 0 0 0 0 out 0 buf tau=1u rout=10", {{&I::cout, 1e-7}}},
        {L"a1 in 0 0 0 0 0 out 0 schmitt vt=2", {{&I::vh, 0.1}}},
        {L"a1 in 0 0 0 0 0 out 0 schmitt", {{&I::ref, 0.5}, {&I::vt, 0.5}, {&I::vh, 0.025}}},
        {L"a1 in 0 0 0 0 0 out 0 amp",
         {{&I::gbw, 1e6},
          {&I::avol, 3e5},
          {&I::vhigh, 10},
          {&I::vlow, -10},
          {&I::rout, 1},
          {&I::gain, 3e4},
          {&I::cout, 3e5 / (2 * 3.141592653589793 * 1e6)},
          {&I::ic, 0.5}}},
        {L"a1 in 0 0 0 0 0 out 0 ota",
         {{&I::isource, 1e-5},
          {&I::isink, -1e-5},
          {&I::gain, 1e5},
          {&I::iHalf, 1e-5},
          {&I::ic, 0.5},
          {&I::rout, 1e12},
          {&I::gClamp, 1}}},
        {L"a1 ct 0 0 0 0 0 out 0 extosc",
         {{&I::duty, 0.9},
          {&I::icharge, -1},
          {&I::idischarge, 9},
          {&I::vcapLow, 1.0},
          {&I::vcapHigh, 1.7},
          {&I::vextres, 1.69}}},
        {L"a1 ct 0 0 0 0 0 out 0 extosc duty=2", {{&I::duty, 0.9999}}},
        {L"a1 in 0 0 0 0 0 out 0 phasedet",
         {{&I::iout, 1e-4}, {&I::rout, 1e10}, {&I::gClamp, 0}, {&I::iSwing, 1e-4}}},
        {L"a1 in 0 0 0 0 0 out 0 varistor rout=2",
         {{&I::g, 1}, {&I::ic, 0.5}, {&I::gLow, 0.5}, {&I::iHigh, 0}}},
    };
    for (const Case& c : cases) {
        TvDeck<T> d;
        const I& here = d.SetUp(c.card);
        // The tolerance is relative, with a small absolute part so that an expected 0 does not
        // demand an exact match.
        for (const Expect& e : c.expect)
            EXPECT_NEAR(static_cast<double>(here.*e.field), e.value, 1e-9 * std::fabs(e.value) + 1e-15)
                << std::wstring(c.card).size() << " " << std::string(c.card, c.card + std::wcslen(c.card));
    }
}

TYPED_TEST(TvSetup, SetterStoresItsForms) {
    using T = TypeParam;
    TvDeck<T> d;
    // There is no set-up here: a1 and a2 differ in the sign given for idischarge, and a1 gives
    // both rout and roff.
    d.Parse({L"t", L"a1 in 0 0 0 0 0 out 0 buf mark=1k space=2k idischarge=5 icharge=-2 rout=3 roff=7 linear",
             L"a2 in 0 0 0 0 0 out 0 buf idischarge=-5 vtcrow=1", L"a3 in 0 0 0 0 0 out 0 and", L".end"});
    const TVinstance<T>& a1 = *d.Find(L"a1");
    const TVinstance<T>& a2 = *d.Find(L"a2");
    // mark is stored as an angular frequency: 2 pi times 1000.
    EXPECT_EQ(static_cast<double>(a1.mark), 6283.185307179586);
    // The sign written on the card does not matter: idischarge is kept negative, so 5 and -5 both
    // store -5, while icharge=-2 is kept as 2.
    EXPECT_EQ(static_cast<double>(a1.idischarge), -5);
    EXPECT_EQ(static_cast<double>(a2.idischarge), -5);
    EXPECT_EQ(static_cast<double>(a1.icharge), 2);
    EXPECT_EQ(static_cast<double>(a1.rout), 7); // roff is rout; the later one wins
    EXPECT_TRUE(a1.Has(kTvRoutGiven));
    EXPECT_TRUE(a1.Has(kTvLinear));
    EXPECT_EQ(a2.givenCrow, 1u);
    // One model per function name.
    EXPECT_EQ(&d.ModelOf(L"a1"), &d.ModelOf(L"a2"));
    EXPECT_NE(&d.ModelOf(L"a1"), &d.ModelOf(L"a3"));
    EXPECT_EQ(d.ModelOf(L"a3").name, L"and");
}

// A plain TEST, since the name lookup does not depend on the number type. Typed suites register
// under suffixed names, so the shared suite name does not clash.
TEST(TvSetup, FunctionNamesAreExact) {
    EXPECT_EQ(TVfunctionCode(L"and"), 1u);
    EXPECT_EQ(TVfunctionCode(L"buf"), TVfunctionCode(L"or"));
    EXPECT_EQ(TVfunctionCode(L"smbusdac"), 524288u);
    // 0 means no such function; a different case or a mere prefix of a name does not match.
    EXPECT_EQ(TVfunctionCode(L"AND"), 0u);
    EXPECT_EQ(TVfunctionCode(L"an"), 0u);
}

TEST(TvSetup, StateSlotsAndElementsPerInstance) {
    TvDeck<B64> d;
    // The cards differ only in the sixth terminal: ground for a1, the net x for a2.
    d.Parse({L"t", L"v1 in 0 1", L"a1 in 0 0 0 0 0 out 0 buf", L"a2 in 0 0 0 0 x out 0 buf", L".end"});
    d.SetupWith(&TVsetup<B64>);
    EXPECT_EQ(d.Find(L"a1")->stateBase, 0);
    // Each instance takes 17 state slots, so the second starts at 17 and two need 34.
    EXPECT_EQ(d.Find(L"a2")->stateBase, 17);
    EXPECT_EQ(d.stateCount, 34);
    // The second output tied to the common terminal gets no elements of its own.
    EXPECT_EQ(d.Find(L"a1")->n6n8, nullptr);
    EXPECT_NE(d.Find(L"a2")->n6n8, nullptr);
    EXPECT_NE(d.Find(L"a1")->n7n8, nullptr);
}

// A negative vh is not refused: set-up continues with its magnitude and leaves a message naming
// the instance.
TEST(TvSetup, NegativeHysteresisIsLoggedAndTurned) {
    TvDeck<B64> d;
    const TVinstance<B64>& here = d.SetUp(L"a1 in 0 0 0 0 0 out 0 schmitt vt=2 vh=-0.2");
    EXPECT_DOUBLE_EQ(here.vh, 0.2);
    EXPECT_NE(d.LogText().find(L"a1: Negative hysteresis specified.\n"), std::wstring::npos);
}

TEST(TvSetup, RefusalsNameTheInstance) {
    struct Case {
        const wchar_t* card;
        const wchar_t* error;
    };
    // The texts are compared whole, including the trailing newline that some of them carry. The
    // two samplehold cards cover both wrong counts: terminals 3 and 4 both grounded, then both
    // connected. The extosc card grounds its first terminal, the Ct pin.
    const Case cases[] = {
        {L"a1 in 0 0 0 0 0 out 0 AND", L"Unknown special function name: \"AND\""},
        {L"a1 in 0 0 0 0 0 out 0 buf tau=1n trise=1n",
         L"Time constants and rise/fall times cannot be specified for the same part: a1"},
        {L"a1 in 0 0 0 0 0 out 0 switchyard td=1n", L"a1: The switch yard supplies no delay"},
        {L"a1 in 0 0 0 0 0 out 0 pulsecount td=1n", L"a1: No delay available"},
        {L"a1 in 0 0 0 0 0 out 0 ota asym isource=0 isink=0",
         L"a1: Invalid asymmetrical OTA transfer function.\n"},
        {L"a1 in 0 0 0 0 0 out 0 ota linear table=(0 0 1 1)", L"Both Linear and TBL given for OTA \"a1\""},
        {L"a1 in 0 0 0 0 0 out 0 modulator table=(0 0 1 1) mark=1k",
         L"a1: Either specify mark and space frequencies or use a look-up table, not both"},
        {L"a1 in 0 0 0 0 0 out 0 modulator space=1k", L"a1: Missing mark frequency"},
        {L"a1 in 0 0 0 0 0 out 0 modulator mark=1k", L"a1: Missing space frequency"},
        {L"a1 in 0 0 0 0 0 out 0 samplehold", L"a1: either the S/H or CLK input must be connected"},
        {L"a1 in 0 a b 0 0 out 0 samplehold",
         L"a1: only one of S/H and CLK inputs must be connected, not both"},
        {L"a1 0 0 0 0 0 0 out 0 extosc",
         L"a1: Missing connection on the Ct pin on the external oscillator device"},
    };
    for (const Case& c : cases) {
        TvDeck<B64> d;
        // The deck is built outside the lambda, so only errors from parsing the card or setting it
        // up are caught.
        EXPECT_EQ(RaisedBy([&] { d.SetUp(c.card); }), c.error)
            << std::string(c.card, c.card + std::wcslen(c.card));
    }
    // A dac5 takes a table of any length.
    TvDeck<B64> d;
    // Three values cannot form x-y pairs, yet the card passes; "(no error)" is what RaisedBy
    // returns when nothing is thrown.
    EXPECT_EQ(RaisedBy([&] { d.SetUp(L"a1 in 0 0 0 0 0 out 0 dac5 table=(1 2 3)"); }), L"(no error)");
}

} // namespace
} // namespace tarvex

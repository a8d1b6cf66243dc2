// HiSIM-HV set-up and temperature pass on parsed decks: the model's and the
// instance's defaults, copies and aliases; the warnings of the checks (and the
// silence of the defaults); the nodes, states and matrix elements of 4-, 5- and
// 6-node cards; the binned values and their SI units; and the temperature
// pass's fields at the nominal temperature, its geometry stops and warnings,
// and its independence of the passes before.
#include "tests/devices/hisimhv/hsmhv_test_deck.h"
#include "tests/support/error_text.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace tarvex {
namespace {

using test_support::HsmhvDeck;
using test_support::RaisedBy;
using ::testing::HasSubstr;

// This SetUp() takes arguments, so it does not override the one GoogleTest calls before a test;
// each test calls it itself. It stops after the set-up, and a test that needs
// temperature-dependent fields runs HSMHVtemp() afterwards. Tests that go through a table build a
// local deck for each row, which keeps logs, nodes and state counts of the rows apart.
template <class T> class HsmhvSetup : public ::testing::Test {
protected:
    HsmhvDeck<T> d;
    // The deck of one model card (after ".model h nmos level=73") and one instance per card given.
    void SetUp(const std::wstring& model, std::vector<std::wstring> instances = {L"m1 d g s b h"},
               const wchar_t* type = L"nmos") {
        d.Read(std::wstring(L".model h ") + type + L" level=73 " + model, instances);
        d.Setup();
    }
    HSMHVmodel<T>& Model() { return d.ModelOf(L"m1"); }
};
TYPED_TEST_SUITE(HsmhvSetup, test_support::HsmhvNumberTypes);

TYPED_TEST(HsmhvSetup, DefaultsAreSilentAndComplete) {
    this->SetUp(L"");
    // The log is read before anything else can add to it: a card without parameters must pass
    // every check.
    EXPECT_EQ(this->d.TakeLog(), L"");
    const HSMHVmodel<TypeParam>& m = this->Model();
    EXPECT_EQ(m.version, L"1.20");
    EXPECT_EQ(m.noise, 1);
    EXPECT_EQ(m.type, 1);
    EXPECT_EQ(m.corsrd, 3);
    EXPECT_EQ(m.coovlp, 1);
    EXPECT_EQ(m.vbsmin, -10.5);
    EXPECT_EQ(m.mueph1, 25000);
    EXPECT_EQ(m.bb, 2.0);
    EXPECT_EQ(m.lovers, 3e-8);
    EXPECT_EQ(m.qovsm, 0.2);
    EXPECT_EQ(m.ldrift2, 1e-6);
    // tnom is given in degrees Celsius and kept in kelvin as ktnom: 27 becomes 300.15.
    EXPECT_EQ(m.ktnom, 27 + 273.15);
    EXPECT_EQ(m.lmax, 1);
    // Concentrations go from per cubic centimetre to per cubic metre by a division by 1e-6: 1e15
    // becomes 1e21.
    EXPECT_EQ(m.nsubsub_si, 1e15 / 1e-6);
    const HSMHVinstance<TypeParam>& i = this->d.Mos(L"m1");
    EXPECT_EQ(i.l, 2e-6);
    EXPECT_EQ(i.w, 5e-6);
    EXPECT_EQ(i.nf, 1);
    EXPECT_EQ(i.m, 1);
    EXPECT_EQ(i.rbpb, 50);
    EXPECT_EQ(i.lovers, 3e-8);
    // With every coefficient 0, each binned value is its model parameter (in SI units where scaled).
    EXPECT_EQ(i.binned[kHbVmax], 1e7 / 100);
    // 1e17 / 1e-6 rounds to the double next above the one that the literal 1e23 gives, and
    // EXPECT_EQ compares exactly, hence all the digits.
    EXPECT_EQ(i.binned[kHbNsubc], 1.0000000000000001e+23);
    // Not each value is scaled: muecb0 stays as on the card, vmax is divided by 100 and gidl1 by
    // 10.
    EXPECT_EQ(i.binned[kHbMuecb0], 1000);
    EXPECT_EQ(i.binned[kHbGidl1], 2.0 / 10);
    EXPECT_EQ(i.binned[kHbWfc], 0);
}

TYPED_TEST(HsmhvSetup, PolarityCopiesAndAliases) {
    struct Case {
        const wchar_t* type;
        const wchar_t* card;
        double HSMHVmodel<TypeParam>::*field;
        double expected;
    };
    using M = HSMHVmodel<TypeParam>;
    // The rows fall into groups. The polarity picks the default (mueph1 is 9000 for pmos, 25000
    // for nmos). xwd spreads to xwdc and xwdld. Of two names for one quantity, lover, rd26 and
    // ldrift win over lovers, qovsm and ldrift2 even when both are given. With cosym=1 the source
    // side copies the drain side, but a source value on the card stays: rs=0.005 is kept beside
    // rd=0.01. In the last two rows a given value is set back to 0.
    const Case cases[] = {
        {L"pmos", L"", &M::mueph1, 9000},
        {L"pmos", L"", &M::bb, 1.0},
        {L"nmos", L"xwd=5n", &M::xwdc, 5e-9},
        {L"nmos", L"xwd=5n", &M::xwdld, 5e-9},
        {L"nmos", L"lover=0.2u lovers=0.5u", &M::lovers, 0.2e-6},
        {L"nmos", L"rd26=0.5 qovsm=0.3", &M::qovsm, 0.5},
        {L"nmos", L"ldrift=3u ldrift2=2u", &M::ldrift2, 3e-6},
        {L"nmos", L"cosym=1 rd=0.01", &M::rs, 0.01},
        {L"nmos", L"cosym=1 rd=0.01 rs=0.005", &M::rs, 0.005},
        {L"nmos", L"cosym=1 loverld=2u", &M::lover, 2e-6},
        {L"nmos", L"cosym=1 cgdo=1e-9", &M::cgso, 1e-9},
        {L"nmos", L"dlyov=5 rth0r=3", &M::dlyov, 0},
        {L"nmos", L"dlyov=5 rth0r=3", &M::rth0r, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::wstring(c.type) + L" " + c.card);
        HsmhvDeck<TypeParam> d;
        d.Read(std::wstring(L".model h ") + c.type + L" level=73 " + c.card, {L"m1 d g s b h"});
        d.Setup();
        EXPECT_EQ(d.ModelOf(L"m1").*c.field, c.expected);
    }
    this->SetUp(L"cosym=1 cgdo=1e-9");
    EXPECT_TRUE(this->Model().Given(kHgCgso)); // cgso takes cgdo's given bit with its value
}

// The words are added to a plain model card and a plain instance card; either may be empty.
struct LogCase {
    const wchar_t* model;
    const wchar_t* instance;
    const wchar_t* line; // in the log; null: the log stays empty
};

TYPED_TEST(HsmhvSetup, ChecksWarnAndKeepTheValue) {
    // The version is compared as text, so 1.2 warns while 1.20 does not. A bad corbnet on an
    // instance falls back to the model's value, here 1, not to a fixed 0. In the last two rows the
    // default length of 2u plus xl=-2u is 0, and the cgbo that warns further up then goes
    // unreported.
    const LogCase cases[] = {
        {L"version=1.2", L"", L"          1.20 is only available for VERSION. \n"},
        {L"version=abc", L"", L"          1.20 is only available for VERSION. \n"},
        {L"version=1.20", L"", nullptr},
        {L"noise=0", L"", nullptr},
        {L"tnom=40", L"",
         L"warning(HiSIMHV): The model/instance parameter TNOM (= 4.000000e+01) must be in the range "
         L"[2.200000e+01 , 3.200000e+01].\n"},
        {L"rd25=-1", L"",
         L"warning(HiSIMHV): The model/instance parameter RD25 (= -1.000000e+00) must be greater than "
         L"0.000000e+00.\n"},
        {L"rd25=0 rdvg11=0", L"", nullptr},
        {L"rdvg11=-1", L"",
         L"warning(HiSIMHV): The model/instance parameter RDVG11 (= -1.000000e+00) must be greater than "
         L"0.000000e+00.\n"},
        {L"corbnet=2", L"", L"warning(HiSIMHV): CORBNET has been set to its default value: 0.\n"},
        {L"corbnet=-1", L"", L"warning(HiSIMHV): CORBNET has been set to its default value: 0.\n"},
        {L"corbnet=1", L"", nullptr},
        {L"corg=5", L"", nullptr},
        {L"corbnet=1", L"corbnet=5", L"warning(HiSIMHV): CORBNET has been set to its default value: 1.\n"},
        {L"", L"corg=-3", L"warning(HiSIMHV): CORG has been set to its default value: 0.\n"},
        {L"tox=0", L"",
         L"warning(HiSIMHV): TOX = 0.000000e+00\n"
         L"warning(HiSIMHV): The model parameter TOX must be positive.\n"},
        {L"", L"w=2",
         L"warning(HiSIMHV): The model/instance parameter W (= 2.000000e+00) must be in the range "
         L"[0.000000e+00 , 1.000000e+00].\n"},
        {L"cgbo=-1e-12", L"",
         L"warning(HiSIMHV): CGBO = -1.000000e-12\n"
         L"warning(HiSIMHV): The model parameter CGBO must not be less than 0.0.\n"},
        {L"cgdo=1.2e-6", L"",
         L"warning(HiSIMHV): The model/instance parameter CGDO (= 1.200000e-06) must be in the range "
         L"[0.000000e+00 , 1.151044e-06].\n"},
        // Zero coefficients over a zero length: every binned value is NaN, which passes every check
        // silently (NaN is neither below nor above a bound).
        {L"xl=-2u", L"", nullptr},
        {L"xl=-2u cgbo=-1e-12", L"", nullptr},
    };
    for (const LogCase& c : cases) {
        SCOPED_TRACE(std::wstring(c.model) + L" / " + c.instance);
        HsmhvDeck<TypeParam> d;
        d.Read(std::wstring(L".model h nmos level=73 ") + c.model,
               {std::wstring(L"m1 d g s b h ") + c.instance});
        d.Setup();
        const std::wstring log = d.TakeLog();
        // A substring is enough because a card may log further lines; only the null rows demand
        // that nothing at all is logged.
        if (c.line)
            EXPECT_THAT(log, HasSubstr(c.line));
        else
            EXPECT_EQ(log, L"");
    }
    // Several refused values on one card show which are replaced and which are only reported. The
    // switches corbnet and noise are reset, whereas tox=0 and tnom=40 go on into the later
    // calculations after their warnings.
    this->SetUp(L"corbnet=2 corg=5 tox=0 tnom=40 noise=0", {L"m1 d g s b h corbnet=5"});
    const HSMHVmodel<TypeParam>& m = this->Model();
    EXPECT_EQ(m.corbnet, 0);
    EXPECT_EQ(m.corg, 5);
    EXPECT_EQ(m.tox, 0);
    EXPECT_EQ(m.noise, 1);
    EXPECT_EQ(m.ktnom, 40 + 273.15);
    // The model is corrected before the instance falls back on it: the instance's 5 becomes the
    // model's corrected 0, not the 2 of the card.
    EXPECT_EQ(this->d.Mos(L"m1").corbnet, 0);
}

TYPED_TEST(HsmhvSetup, InstanceTakesTheModelsAndItsOwnOverlaps) {
    this->SetUp(L"rbpb=7 ldrift1=3u lovers=0.4u",
                {L"m1 d g s b h", L"m2 d g s b h lover=0.1u lovers=0.3u", L"m3 d g s b h rbpb=9"});
    const auto& m1 = this->d.Mos(L"m1");
    EXPECT_EQ(m1.rbpb, 7);
    EXPECT_EQ(m1.ldrift1, 3e-6);
    EXPECT_EQ(m1.lovers, 0.4e-6);
    // The instance's own lover beats its own lovers (0.1u against 0.3u), and both go before the
    // model's 0.4u.
    EXPECT_EQ(this->d.Mos(L"m2").lovers, 0.1e-6);
    EXPECT_EQ(this->d.Mos(L"m3").rbpb, 9);
    HsmhvDeck<TypeParam> s;
    // Under cosym=1 a loverld given on the instance reaches both lover and lovers there, and the
    // model's ldrift1 fills the instance's ldrift1s.
    s.Read(L".model h nmos level=73 cosym=1 ldrift1=3u", {L"m1 d g s b h loverld=2u"});
    s.Setup();
    EXPECT_EQ(s.Mos(L"m1").lovers, 2e-6);
    EXPECT_EQ(s.Mos(L"m1").lover, 2e-6);
    EXPECT_EQ(s.Mos(L"m1").ldrift1s, 3e-6);
}

// Which internal nodes a configuration makes, which terminal plays the
// substrate and the temperature node, and how many states and elements follow.
TYPED_TEST(HsmhvSetup, NodesStatesAndElementsOfEachCard) {
    struct Layout {
        const wchar_t* model;
        const wchar_t* instance;
        std::vector<const wchar_t*> made; // internal nodes made, in order
        int states;
        int elements;
        bool substrate;  // the fifth terminal is the substrate
        int temperature; // 0: none (-1); 5 or 6: that terminal; 1: a made node
    };
    // The plain card has 29 states and 50 elements, however many resistor nodes are made.
    // Self-heating adds 15 elements, the substrate node 4, and conqs 5 states and 15 elements. All
    // three together give 86, two more than the sum 50 + 15 + 4 + 15 = 84, so the combination has
    // elements of its own. A gate node needs both rshg and corg. A fifth terminal serves the
    // substrate first; the temperature then takes the sixth terminal or, without one, a made node.
    const Layout layouts[] = {
        {L"", L"m1 d g s b h", {L"drain"}, 29, 50, false, 0},
        {L"corsrd=0", L"m1 d g s b h", {}, 29, 50, false, 0},
        {L"corsrd=2 rs=0.005", L"m1 d g s b h", {}, 29, 50, false, 0},
        {L"rs=0.005", L"m1 d g s b h", {L"drain", L"source"}, 29, 50, false, 0},
        {L"rshg=1", L"m1 d g s b h corg=1", {L"drain", L"gate"}, 29, 50, false, 0},
        {L"", L"m1 d g s b h corg=1", {L"drain"}, 29, 50, false, 0},
        {L"corbnet=1", L"m1 d g s b h", {L"drain", L"dbody", L"body", L"sbody"}, 29, 50, false, 0},
        {L"", L"m1 d g s b e h", {L"drain"}, 29, 50, false, 0},
        {L"coselfheat=1", L"m1 d g s b e h", {L"drain"}, 29, 65, false, 5},
        {L"cosubnode=1", L"m1 d g s b e h", {L"drain"}, 29, 54, true, 0},
        {L"coselfheat=1", L"m1 d g s b h", {L"drain", L"temp"}, 29, 65, false, 1},
        {L"coselfheat=1 cosubnode=1", L"m1 d g s b e f h", {L"drain"}, 29, 69, true, 6},
        {L"conqs=1", L"m1 d g s b h", {L"drain", L"qi_nqs", L"qb_nqs"}, 34, 65, false, 0},
        {L"conqs=1 coselfheat=1 cosubnode=1",
         L"m1 d g s b e h",
         {L"drain", L"temp", L"qi_nqs", L"qb_nqs"},
         34,
         86,
         true,
         1},
    };
    for (const Layout& c : layouts) {
        SCOPED_TRACE(std::wstring(c.model) + L" / " + c.instance);
        HsmhvDeck<TypeParam> d;
        d.Read(std::wstring(L".model h nmos level=73 ") + c.model, {c.instance});
        const HSMHVinstance<TypeParam>& before = d.Mos(L"m1");
        const std::wstring card = c.instance;
        // Only a card with six terminals ends in "f h": the last word is the model's name.
        if (!card.ends_with(L"f h")) {
            EXPECT_EQ(before.nodes[kHnTemp], -1); // no sixth node
        }
        if (card.starts_with(L"m1 d g s b h")) {
            EXPECT_EQ(before.nodes[kHnSub], -1); // no fifth
        }
        // These are copies, taken before the set-up, because it rewrites both entries: a fifth
        // terminal may move to the temperature entry, or be dropped when no option uses it.
        const std::int32_t fifth = before.nodes[kHnSub], sixth = before.nodes[kHnTemp];
        const auto nodesBefore = static_cast<std::int32_t>(d.Ckt()->CKTnodes.size());
        d.Setup();
        const HSMHVinstance<TypeParam>& i = d.Mos(L"m1");
        EXPECT_EQ(d.stateCount, c.states);
        EXPECT_EQ(std::count_if(i.elements.begin(), i.elements.end(), [](auto* p) { return p != nullptr; }),
                  c.elements);
        std::vector<std::int32_t> made;
        for (const wchar_t* suffix : c.made)
            made.push_back(d.NodeOf((L"m1#" + std::wstring(suffix)).c_str()));
        // New nodes are numbered on from the count before the set-up, in the order they are made,
        // so the order within `made` matters.
        for (std::size_t k = 0; k < made.size(); ++k)
            EXPECT_EQ(made[k], nodesBefore + static_cast<int>(k));
        EXPECT_EQ(static_cast<std::int32_t>(d.Ckt()->CKTnodes.size()),
                  nodesBefore + static_cast<int>(made.size()));
        // A fifth terminal that serves as temperature node, or that no option claims, must leave
        // the substrate entry at -1.
        EXPECT_EQ(i.nodes[kHnSub], c.substrate ? fifth : -1);
        const std::int32_t temp = c.temperature == 0   ? -1
                                  : c.temperature == 5 ? fifth
                                  : c.temperature == 6 ? sixth
                                                       : d.NodeOf(L"m1#temp");
        EXPECT_EQ(i.nodes[kHnTemp], temp);
        // Prime nodes that are not made fall back to their terminals.
        if (std::find(c.made.begin(), c.made.end(), std::wstring_view(L"source")) == c.made.end()) {
            EXPECT_EQ(i.nodes[kHnSp], i.nodes[kHnS]);
        }
        if (std::find(c.made.begin(), c.made.end(), std::wstring_view(L"body")) == c.made.end()) {
            EXPECT_EQ(i.nodes[kHnBp], i.nodes[kHnB]);
            EXPECT_EQ(i.nodes[kHnDb], i.nodes[kHnB]);
        }
    }
}

TYPED_TEST(HsmhvSetup, StatesFollowEachOtherAndAZeroRdIsRaised) {
    // Each instance takes 29 states, so the bases run 0, 29, 58 and the total is 87. The card's
    // rd=0 is raised to 1e-50, and the drain still gets an internal node of its own.
    this->SetUp(L"rd=0 rsh=1e-4", {L"m1 d g s b h", L"m2 d g s b h", L"m3 d g s b h"});
    EXPECT_EQ(this->d.Mos(L"m1").stateBase, 0);
    EXPECT_EQ(this->d.Mos(L"m2").stateBase, 29);
    EXPECT_EQ(this->d.Mos(L"m3").stateBase, 58);
    EXPECT_EQ(this->d.stateCount, 87);
    EXPECT_EQ(this->Model().rd, 1e-50);
    EXPECT_NE(this->d.Mos(L"m1").nodes[kHnDp], this->d.Mos(L"m1").nodes[kHnD]);
}

TYPED_TEST(HsmhvSetup, BinnedValuesTakeTheSizeOfOneFinger) {
    // A binned value is base + l/L + w/W + p/(L*W), with L and W in micrometres and the exponents
    // lbinn and wbinn at 1. For L=2 and W=5 the product term of vmax is 1e7/10, which gives 1.1e7
    // before scaling. The order of the additions counts, as the results are compared exactly.
    this->SetUp(L"xl=0 xw=0 lbinn=1 wbinn=1 vmax=1e7 pvmax=1e7 lmueph1=1000 wnsubc=1e16",
                {L"m1 d g s b h l=2u w=5u", L"m2 d g s b h l=2u w=10u nf=2 nsubcdfm=1e17 subld2=0.5"});
    const auto& m1 = this->d.Mos(L"m1");
    EXPECT_EQ(m1.binned[kHbVmax], 1.1e7 / 100); // ((1e7 + 0/2) + 0/5) + 1e7/10
    EXPECT_EQ(m1.binned[kHbMueph1], 25000 + 1000 / 2.0);
    // The sum is formed in the card's units and scaled afterwards: 1e17 + 2e15 = 1.02e17, then
    // divided by 1e-6.
    EXPECT_EQ(m1.binned[kHbNsubc], (1e17 + 1e16 / 5) / 1e-6);
    // w=10u over nf=2 fingers is 5u for each, so m2 must bin exactly like m1.
    const auto& m2 = this->d.Mos(L"m2"); // the same finger width
    EXPECT_EQ(m2.binned[kHbVmax], m1.binned[kHbVmax]);
    EXPECT_EQ(m2.nsubcdfm_si, 1.0000000000000001e+23);
    EXPECT_EQ(m2.subld2_si, 50);
    EXPECT_EQ(this->d.TakeLog(), L"");
}

TYPED_TEST(HsmhvSetup, TemperatureAtTheNominalTemperature) {
    this->SetUp(L"", {L"m1 d g s b h ad=1p pd=4u"});
    HSMHVtemp<TypeParam>(this->d.Ckt());
    const HSMHVmodel<TypeParam>& m = this->Model();
    const auto& i = this->d.Mos(L"m1");
    EXPECT_EQ(m.vcrit, 0.7302905134082804);
    EXPECT_EQ(m.flg_qme, 0);
    EXPECT_EQ(i.Lgate, 2e-6);
    // Written as the same chain of subtractions, so that the rounding matches too; the result is
    // about 0.97 micrometres.
    EXPECT_EQ(i.Leff, 2e-6 - 3e-8 - 1e-6);
    EXPECT_EQ(i.Weff, 5e-6);
    EXPECT_EQ(i.Weff_nf, 5e-6);
    // The circuit runs at tnom, so the band gap equals its nominal value: 1.1785 - 300.15 *
    // 1.20265e-4, about 1.1424.
    EXPECT_EQ(i.Eg, i.Egtnom);
    EXPECT_EQ(i.Egtnom, 1.1785 - 300.15 * (9.025e-5 + 1e-7 * 300.15));
    EXPECT_EQ(i.Nin, 1.04e16);
    EXPECT_EQ(i.Ctemp_fac, 1);
    EXPECT_DOUBLE_EQ(i.Vmax_T, i.Vover_fac * 1e5 / 2.3);
    EXPECT_EQ(i.Nsub, 1.0000000000000001e+23); // no pocket: lp = 0 with the extension 1e-50
    EXPECT_EQ(i.mueph, 25000);
    EXPECT_EQ(i.binned[kHbRth0], 0.1 / 100);
    EXPECT_EQ(i.Rth, i.Rth_wfac * i.binned[kHbRth0]);
    // Only the drain has an area and a perimeter on the card, so the source junction's saturation
    // current is 0.
    EXPECT_GT(i.Isat_d, 0);
    EXPECT_EQ(i.Isat_s, 0);
    EXPECT_GE(i.Rd0, 0.005 * i.binned[kHbRd]);
    EXPECT_EQ(this->d.TakeLog(), L"");
}

TYPED_TEST(HsmhvSetup, TemperaturePassesRepeatAndLeaveTheHeatedGroup) {
    this->SetUp(L"codfm=1 mphdfm=-0.3", {L"m1 d g s b h nsubcdfm=5e17", L"m2 d g s b h coselfheat=1"});
    auto& ckt = *this->d.Ckt();
    HSMHVtemp<TypeParam>(&ckt);
    const std::wstring firstLog = this->d.TakeLog();
    EXPECT_THAT(firstLog, HasSubstr(L"NSUBCDFM (= 5.000000e+23)"));
    const auto& m1 = this->d.Mos(L"m1");
    EXPECT_EQ(m1.binned[kHbNsubc], 5e23);
    // The mobility is scaled by 1 - 0.3 * ln(5), about 0.517, which gives roughly 12929. Each pass
    // has to start from the unscaled value, or a repeated pass would apply the factor again.
    EXPECT_DOUBLE_EQ(m1.binned[kHbMueph1], 25000 * (-0.3 * (std::log(5e23) - std::log(1e23)) + 1));
    const double nsub = m1.Nsub, pb2 = m1.Pb2, mueph = m1.mueph;
    // The detour over 350 would expose anything a pass carries over: back at 300.15, the fields
    // must equal those of the first pass to the last bit.
    ckt.temp = 350;
    HSMHVtemp<TypeParam>(&ckt);
    EXPECT_NE(m1.Pb2, pb2);
    ckt.temp = 300.15;
    HSMHVtemp<TypeParam>(&ckt);
    EXPECT_EQ(m1.Nsub, nsub);
    EXPECT_EQ(m1.Pb2, pb2);
    EXPECT_EQ(m1.mueph, mueph);
    // The two later passes each repeat the first pass's warnings, so the log holds them twice.
    EXPECT_EQ(this->d.TakeLog(), firstLog + firstLog);
    const auto& m2 = this->d.Mos(L"m2"); // a temperature node: the group is the evaluation's
    EXPECT_EQ(m2.Eg, 0);
    EXPECT_EQ(m2.beta, 0);
    // The thermal resistance does not belong to the group left to the evaluation; the pass sets it
    // even with a temperature node.
    EXPECT_EQ(m2.Rth, m2.Rth_wfac * m2.binned[kHbRth0]);
}

TYPED_TEST(HsmhvSetup, ResistancesAndConductances) {
    this->SetUp(L"rshg=10 corbnet=1 gbmin=1e-12 rsh=1e-4",
                {L"m1 d g s b h corg=1 xgl=3u rbpb=0.001 rbps=0.000999 m=2 nrd=3"});
    HSMHVtemp<TypeParam>(this->d.Ckt());
    const auto& i = this->d.Mos(L"m1");
    // The gate conductance is reset to 1e3 first and multiplied by m=2 afterwards, so the total
    // may exceed the limit.
    EXPECT_EQ(i.grg, 2 * 1000.0);
    // rbpb=0.001 is still inverted, and gbmin is added: 1000 + 1e-12. The slightly smaller
    // rbps=0.000999 gets the fixed 1000 instead, without gbmin. rbpd keeps its default of 50 ohms.
    // All are then multiplied by m.
    EXPECT_EQ(i.grbpb, 2 * (1000 + 1e-12));
    EXPECT_EQ(i.grbps, 2 * 1000.0);
    EXPECT_EQ(i.grbpd, 2 * (1 / 50.0 + 1e-12));
    // Sheet resistance times the number of squares, 3e-4, without the factor m.
    EXPECT_EQ(i.Rd_sh, 1e-4 * 3);
    EXPECT_THAT(this->d.TakeLog(),
                HasSubstr(L"warning(HiSIM_HV): The gate conductance reset to 1.0e3 mho.\n"));
}

TYPED_TEST(HsmhvSetup, ImpossibleGeometryStopsTheTemperaturePass) {
    const struct {
        const wchar_t* model;
        const wchar_t* instance;
        const wchar_t* message;
    } cases[] = {
        {L"xldld=3u", L"m1 d g s b h",
         L"HiSIM_HV: MOSFET(m1) MODEL(h): effective channel length is negative or 0"},
        {L"xwd=1e-7", L"m1 d g s b h w=0.1u",
         L"HiSIM_HV: MOSFET(m1) MODEL(h): effective channel width is negative or 0"},
    };
    for (const auto& c : cases) {
        HsmhvDeck<TypeParam> d;
        d.Read(std::wstring(L".model h nmos level=73 ") + c.model, {c.instance});
        d.Setup();
        // The set-up accepts such a card; the error comes from the temperature pass, and its text
        // names both the device and its model.
        EXPECT_EQ(RaisedBy([&] { HSMHVtemp<TypeParam>(d.Ckt()); }), c.message);
    }
}

} // namespace
} // namespace tarvex

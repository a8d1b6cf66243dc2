// B3SOI set-up: the selectors' ranges and warnings, the defaults that follow
// the polarity, mobmod, tox, tsi and lint, the body contact of four- to
// seven-node elements, the temperature, gate and debug nodes, state slots and
// the matrix elements each configuration asks for.
#include "engine/devices/b3soi/b3soi/b3soi_param_ids.h"
#include "tests/devices/b3soi/b3soi_test_deck.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace tarvex {
namespace {

using test_support::B3soiDeck;
using test_support::B3soiNumberTypes;

// Runs the device set-up on small decks and checks what it leaves behind: log text, completed
// model fields, node numbers, matrix pointers and state slots. Each test parses first, then calls
// Setup, and only then looks up nodes or fields, since the set-up fills in defaults and makes the
// internal nodes. Instances of one model share its fields, and setting up one instance can change
// the model for those after it, so the order of cards in a deck is part of some expectations.
template <class T> class B3soiSetupTest : public ::testing::Test {
protected:
    B3soiDeck<T> deck;
};
TYPED_TEST_SUITE(B3soiSetupTest, B3soiNumberTypes);

// These texts are compared whole, including the newline. The last two are worded and spaced
// differently from the first two, so they can't be built from one pattern.
constexpr const wchar_t* kSoiWarn = L"Warning: soiMod has been set to its default value: 0.\n";
constexpr const wchar_t* kRgateWarn = L"Warning: rgateMod has been set to its default value: 0.\n";
constexpr const wchar_t* kFnoiWarn = L"Warning: fnoiMod has been set to default value:1.\n";
constexpr const wchar_t* kTnoiWarn = L"Warning: tnoiMod has been set to default value:0.\n";

// The cases sit at and just beyond the limits: soimod and rgatemod accept 3 but not 4, fnoimod
// refuses 2, and -1 is refused where it is tried. A refused value is replaced by the default,
// which is 1 for fnoimod and 0 for the others.
TYPED_TEST(B3soiSetupTest, SelectorsOutOfRangeWarnOnce) {
    // The last row gives the selectors in reverse order, yet expects the warnings as soi, rgate,
    // fnoi, tnoi: the order of the checks decides, not that of the card.
    const struct {
        const wchar_t* params;
        std::wstring log;
        int soimod, rgatemod, fnoimod, tnoimod;
    } cases[] = {
        {L"", L"", 0, 0, 1, 0},
        {L"soimod=3 rgatemod=3 fnoimod=0 tnoimod=1", L"", 3, 3, 0, 1},
        {L"soimod=4", kSoiWarn, 0, 0, 1, 0},
        {L"soimod=-1", kSoiWarn, 0, 0, 1, 0},
        {L"rgatemod=4", kRgateWarn, 0, 0, 1, 0},
        {L"fnoimod=2", kFnoiWarn, 0, 0, 1, 0},
        {L"tnoimod=-1", kTnoiWarn, 0, 0, 1, 0},
        {L"tnoimod=9 fnoimod=9 rgatemod=9 soimod=9",
         std::wstring(kSoiWarn) + kRgateWarn + kFnoiWarn + kTnoiWarn, 0, 0, 1, 0},
    };
    for (const auto& c : cases) {
        // A new deck for each case keeps models and log text from carrying over.
        B3soiDeck<TypeParam> d;
        const std::wstring model = std::wstring(L".model sn nmos level=9 ") + c.params;
        d.Parse({L"t", model.c_str(), L"m1 d g s e sn", L".end"});
        d.Setup();
        const auto& m = d.ModelOf(L"m1");
        EXPECT_EQ(d.TakeLog(), c.log) << c.params;
        EXPECT_EQ(m.soimod, c.soimod) << c.params;
        EXPECT_EQ(m.rgatemod, c.rgatemod) << c.params;
        EXPECT_EQ(m.fnoimod, c.fnoimod) << c.params;
        EXPECT_EQ(m.tnoimod, c.tnoimod) << c.params;
    }
    // Two models: model by model in vector order.
    B3soiDeck<TypeParam> d;
    // Model a has only a bad rgatemod and model b only a bad soimod. Checking one selector across
    // all models would put the soi warning first; finishing each model in turn puts the rgate
    // warning first.
    d.Parse({L"t", L".model a nmos level=9 rgatemod=7", L".model b nmos level=9 soimod=7", L"m1 d g s e a",
             L"m2 d g s e b", L".end"});
    d.Setup();
    EXPECT_EQ(d.TakeLog(), std::wstring(kRgateWarn) + kSoiWarn);
}

TYPED_TEST(B3soiSetupTest, DefaultsFollowPolarityMobilityAndThickness) {
    using R = RealOf<TypeParam>;
    auto& d = this->deck;
    d.Parse({L"t", L".model n nmos level=9", L".model p nmos level=9 pmos mobmod=3",
             L".model thin nmos level=9 tox=2e-9 tsi=5e-8", L".model li nmos level=9 lint=1e-8",
             L".model dl nmos level=9 dlc=2e-8 cgdl=1e-10", L"m1 d g s e n", L"m2 d g s e p",
             L"m3 d g s e thin", L"m4 d g s e li", L"m5 d g s e dl", L".end"});
    d.Setup();
    const auto& n = d.ModelOf(L"m1");
    const auto& p = d.ModelOf(L"m2");
    // A pointer to member lets one loop compare the same field in both models.
    struct Pair {
        R B3SOImodel<TypeParam>::*field;
        double nmos, pmos;
    };
    // The second card sets both pmos and mobmod=3. The uc and uc1 rows differ because of mobmod,
    // the other rows because of the polarity.
    const Pair polarity[] = {
        {&B3SOImodel<TypeParam>::vth0, 0.7, -0.7},         {&B3SOImodel<TypeParam>::u0, 0.067, 0.025},
        {&B3SOImodel<TypeParam>::aigc, 0.43, 0.31},        {&B3SOImodel<TypeParam>::aigsd, 0.43, 0.31},
        {&B3SOImodel<TypeParam>::bigc, 0.054, 0.024},      {&B3SOImodel<TypeParam>::bigsd, 0.054, 0.024},
        {&B3SOImodel<TypeParam>::cigc, 0.075, 0.03},       {&B3SOImodel<TypeParam>::cigsd, 0.075, 0.03},
        {&B3SOImodel<TypeParam>::noia, 6.25e41, 6.188e40}, {&B3SOImodel<TypeParam>::noib, 3.125e26, 1.5e25},
        {&B3SOImodel<TypeParam>::uc, -4.65e-11, -0.0465},  {&B3SOImodel<TypeParam>::uc1, -5.6e-11, -0.056},
    };
    for (const Pair& c : polarity) {
        EXPECT_EQ(n.*c.field, R(c.nmos));
        EXPECT_EQ(p.*c.field, R(c.pmos));
    }
    EXPECT_EQ(n.type, 1);
    EXPECT_EQ(p.type, -1);
    EXPECT_EQ(n.capmod, 2);
    EXPECT_EQ(n.binunit, 1);
    EXPECT_EQ(n.version, R(2.0));
    EXPECT_EQ(n.tnom, R(300.15)); // the circuit's nominal temperature
    // A parameter left off the card can take its default from another parameter, as dsub does from
    // drout and xdif from xbjt.
    EXPECT_EQ(n.dsub, n.drout);
    EXPECT_EQ(n.xdif, n.xbjt);
    EXPECT_EQ(n.xj, R(1e-7));
    for (R v : {n.gamma1, n.gamma2, n.vbx, n.k1, n.k2, n.vsdth, n.vsdfb, n.csdmin, n.lmin, n.wmin})
        EXPECT_EQ(v, R(0));
    EXPECT_EQ(n.lmax, R(1));
    EXPECT_EQ(n.wmax, R(1));
    for (std::size_t k = 0; k < kSoiBinCount; ++k)
        EXPECT_EQ(n.lbin[k] + n.wbin[k] + n.pbin[k], R(0));

    const auto& thin = d.ModelOf(L"m3");
    EXPECT_DOUBLE_EQ(static_cast<double>(thin.tox), 2e-9);
    EXPECT_EQ(thin.toxm, thin.tox);
    EXPECT_EQ(thin.toxqm, thin.tox);
    // Derived values are computed here from the stored tox in R, in the same order of operations,
    // so that exact equality holds. For 2e-9 this gives about 0.01727.
    EXPECT_EQ(thin.cox, R(3.453133e-11) / thin.tox);
    EXPECT_EQ(thin.cf, R(2.1983327444149834e-11) * std::log(R(1) + R(4e-7) / thin.tox));
    // With tox at 2e-9 the ratio 4e-7 / tox is 200, hence the logarithm of 201.
    EXPECT_DOUBLE_EQ(static_cast<double>(thin.cf), 2.1983327444149834e-11 * std::log(201.0));
    EXPECT_EQ(thin.xj, thin.tsi);
    // With no dlc on the card the overlap comes from the junction depth: 0.6 * 5e-8 * 0.01727 is
    // about 5.18e-10.
    EXPECT_EQ(thin.cgdo, R(0.6) * thin.xj * thin.cox);
    EXPECT_EQ(thin.cgso, thin.cgdo);
    // A dlc that took lint's value does not make the overlaps.
    const auto& li = d.ModelOf(L"m4");
    EXPECT_EQ(li.dlc, li.lint);
    EXPECT_EQ(li.dlcig, li.lint);
    EXPECT_EQ(li.cgdo, R(0.6) * li.xj * li.cox);
    const auto& dl = d.ModelOf(L"m5");
    // A dlc given on the card makes the overlaps instead, and cgdl is subtracted on the drain side
    // only. Here dlc * cox is about 6.9e-11, so taking off 1e-10 leaves a negative cgdo, which is
    // kept.
    EXPECT_EQ(dl.cgdo, dl.dlc * dl.cox - dl.cgdl);
    EXPECT_EQ(dl.cgso, dl.dlc * dl.cox);
    EXPECT_DOUBLE_EQ(static_cast<double>(dl.cgso), 2e-8 * 3.453133e-11 / 1e-8);
}

// The node structure each card form and model makes: the body, the contact,
// the temperature node, how the body is contacted, and the elements between
// body and contact.
TYPED_TEST(B3soiSetupTest, BodyContactOfFourToSevenNodes) {
    auto& d = this->deck;
    // The fifth node p is tied straight to the body when rbody is 0 (m5, bodyMod 2), but goes
    // through a resistance to an internal body when it is not (m5r, bodyMod 1). The word tnodeout
    // turns the last node into the temperature node, so m5t has no contact at all. m7 must stay
    // ahead of m6t, which relies on the rbody that m7 leaves in their shared model.
    d.Parse({L"t", L".model tie nmos level=9", L".model res nmos level=9 rbody=1",
             L".model hot nmos level=9 shmod=1 rth0=1e3", L".model fd nmos level=9 soimod=2",
             L"m4 d g s e tie", L"m5 d g s e p tie", L"m5r d g s e p res", L"m6 d g s e p b res",
             L"m7 d g s e p b t hot", L"m5t d g s e t hot tnodeout", L"m6t d g s e p t hot tnodeout",
             L"m4h d g s e hot", L"m6f d g s e p b fd", L".end"});
    d.Setup();
    const std::int32_t p = d.NodeOf(L"p"), b = d.NodeOf(L"b"), t = d.NodeOf(L"t");
    // A contact of 0 means no contact node. A bodyNode of -1 is a filler for rows that name an
    // internal body, and a temp of -2 stands for a temperature node made for the instance, as for
    // m4h, which has heating but no outside node.
    const struct {
        const wchar_t* name;
        const wchar_t* body; // a node made for the instance, or null
        std::int32_t contact, bodyNode, temp, bodyMod;
        bool contactElements;
    } cases[] = {
        {L"m4", L"m4#Body", 0, -1, 0, 0, false},    {L"m5", nullptr, p, p, 0, 2, false},
        {L"m5r", L"m5r#Body", p, -1, 0, 1, true},   {L"m6", nullptr, p, b, 0, 1, true},
        {L"m7", nullptr, p, b, t, 1, true},         {L"m5t", L"m5t#Body", 0, -1, t, 0, false},
        {L"m6t", L"m6t#Body", p, -1, t, 1, true}, // m7 gave the model its rbody of 1
        {L"m4h", L"m4h#Body", 0, -1, -2, 0, false}, {L"m6f", nullptr, 0, 0, 0, 0, false},
    };
    for (const auto& c : cases) {
        const auto& here = d.Soi(c.name);
        const std::int32_t body = c.body ? d.NodeNamed(c.body) : c.bodyNode;
        // An internal body must have a real number above 0, since NodeNamed gives -1 for an
        // unknown name. An outside body may also be 0, which the fully depleted m6f needs.
        EXPECT_GT(body, c.body ? 0 : -1) << c.name;
        EXPECT_EQ(here.Node(kSoiB), body) << c.name;
        EXPECT_EQ(here.Node(kSoiP), c.contact) << c.name;
        const std::wstring temp = std::wstring(c.name) + L"#Temp";
        EXPECT_EQ(here.Node(kSoiTemp), c.temp == -2 ? d.NodeNamed(temp.c_str()) : c.temp) << c.name;
        EXPECT_EQ(here.bodyMod, c.bodyMod) << c.name;
        EXPECT_EQ(here.BpPtr != nullptr, c.contactElements) << c.name;
        EXPECT_EQ(here.PpPtr != nullptr, c.contactElements) << c.name;
        const bool heat = here.Node(kSoiTemp) != 0;
        EXPECT_EQ(here.TemptempPtr != nullptr, heat) << c.name;
        // The element coupling contact and temperature needs both: m5r has a contact but no
        // heating, m5t heating but no contact.
        EXPECT_EQ(here.PtempPtr != nullptr, heat && c.contactElements) << c.name;
    }
    // Fully depleted: no body node and no element of the body; the substrate's always.
    const auto& fd = d.Soi(L"m6f");
    EXPECT_EQ(fd.BbPtr, nullptr);
    EXPECT_EQ(fd.GEbPtr, nullptr);
    EXPECT_NE(fd.EbPtr, nullptr);
    EXPECT_NE(fd.EePtr, nullptr);
    EXPECT_NE(d.Soi(L"m4").BbPtr, nullptr);
    // State slots follow the instances.
    EXPECT_EQ(d.Soi(L"m4").states, 0);
    EXPECT_EQ(d.Soi(L"m5").states, 31);
    EXPECT_EQ(d.Soi(L"m6f").states, 8 * 31);
    // Each of the nine instances takes 31 slots, the fully depleted one included, so the last
    // starts at 8 * 31 = 248 and the total is 279.
    EXPECT_EQ(d.stateCount, 9 * 31);
}

// Both elements have an outside contact and body on a model whose rbody is 0. Setting up m1 warns
// and stores 1 in the model; m2 then finds 1 and adds no second warning, and is contacted through
// the resistance like m1.
TYPED_TEST(B3soiSetupTest, BodyTieWithoutResistanceIsRepairedOnce) {
    using R = RealOf<TypeParam>;
    auto& d = this->deck;
    d.Parse({L"t", L".model tie nmos level=9", L"m1 d g s e p b tie", L"m2 d g s e p b tie", L".end"});
    d.Setup();
    EXPECT_EQ(d.TakeLog(), L"Warning: model parameter rbody=0!\n");
    EXPECT_EQ(d.ModelOf(L"m1").rbody, R(1));
    EXPECT_EQ(d.Soi(L"m2").bodyMod, 1);
}

TYPED_TEST(B3soiSetupTest, InstanceSelectorsAndAutomaticDepletion) {
    auto& d = this->deck;
    d.Parse({L"t", L".model pd nmos level=9 soimod=1 rgatemod=2 rshg=0", L".model a nmos level=9 soimod=3",
             L".model afd nmos level=9 soimod=3 tsi=2e-8", L".model add nmos level=9 soimod=3 vbs0pd=-1",
             L"m1 d g s e pd soimod=7 rgatemod=-1", L"m2 d g s e pd soimod=2", L"m3 d g s e a",
             L"m4 d g s e afd", L"m5 d g s e add", L".end"});
    d.Setup();
    // The first two lines come from m1, whose out-of-range selectors fall back to the model's 1
    // and 2. The rshg line appears twice because it is checked for each instance and nothing is
    // repaired, and both m1 and m2 use model pd.
    EXPECT_EQ(d.TakeLog(), L"Warning: soiMod has been set to its global value 1.\n"
                           L"Warning: rgateMod has been set to its global value 2.\n"
                           L"Warning: rshg <= 0.0 for rgateMod = 2!\n"
                           L"Warning: rshg <= 0.0 for rgateMod = 2!\n");
    EXPECT_EQ(d.Soi(L"m1").soimod, 1);
    EXPECT_EQ(d.Soi(L"m1").rgatemod, 2);
    // A selector in range on the instance overrides the model's 1 without a warning.
    EXPECT_EQ(d.Soi(L"m2").soimod, 2);
    // The film charge decides: thick film partially depleted, thin film fully, in between dynamic.
    EXPECT_EQ(d.Soi(L"m3").soimod, 0);
    EXPECT_EQ(d.Soi(L"m4").soimod, 2);
    // Depletion chosen automatically has the same effect on the nodes as soimod=2 on a card: the
    // body has no node of its own.
    EXPECT_EQ(d.Soi(L"m4").Node(kSoiB), 0);
    // This model differs from that of m3 only in vbs0pd=-1, which is enough to move the choice
    // from 0 to 1.
    EXPECT_EQ(d.Soi(L"m5").soimod, 1);
}

TYPED_TEST(B3soiSetupTest, GateSeriesAndDebugNodes) {
    auto& d = this->deck;
    d.Parse({L"t", L".model rg nmos level=9 rgatemod=3", L".model rg1 nmos level=9 rgatemod=1 rshg=0",
             L".model rs nmos level=9 rsh=10", L"m1 d g s e rg", L"m2 d g s e rg1", L"m3 d g s e rs nrd=0",
             L"m4 d g s e rs debug=1", L".end"});
    d.Setup();
    EXPECT_EQ(d.TakeLog(), L"Warning: rshg should be positive for rgateMod = 1.\n");
    const auto& m1 = d.Soi(L"m1");
    EXPECT_EQ(m1.Node(kSoiG), d.NodeNamed(L"m1#gate"));
    EXPECT_EQ(m1.Node(kSoiGM), d.NodeNamed(L"m1#midgate"));
    // The gate node is made before the midgate node, so it has the lower number.
    EXPECT_LT(m1.Node(kSoiG), m1.Node(kSoiGM));
    const auto& m2 = d.Soi(L"m2");
    EXPECT_EQ(m2.Node(kSoiG), d.NodeNamed(L"m2#gate"));
    // Mode 1 makes no midgate node, and its index falls back to the gate electrode's node.
    EXPECT_EQ(m2.Node(kSoiGM), m2.Node(kSoiGE));
    // The elements of the midgate are requested even though m2 has no midgate node of its own, so
    // their pointers are set in mode 1 too.
    for (auto* e : {m2.GEgePtr, m2.GEgPtr, m2.GgePtr, m2.GEdpPtr, m2.GEspPtr, m2.GEbPtr, m2.GMdpPtr,
                    m2.GMgPtr, m2.GMgmPtr, m2.GMgePtr, m2.GMspPtr, m2.GMbPtr, m2.GMePtr, m2.DPgmPtr,
                    m2.GgmPtr, m2.GEgmPtr, m2.SPgmPtr, m2.EgmPtr})
        EXPECT_NE(e, nullptr);
    EXPECT_EQ(d.Soi(L"m3").GEgePtr, nullptr);
    // A drain without squares has no series node; the source has its one square.
    const auto& m3 = d.Soi(L"m3");
    EXPECT_EQ(m3.Node(kSoiDP), m3.Node(kSoiD));
    EXPECT_EQ(m3.Node(kSoiSP), d.NodeNamed(L"m3#source"));
    // The sheet resistance of 10 times nrd=0 leaves no drain resistance, so no internal node is
    // made under that name.
    EXPECT_EQ(d.NodeNamed(L"m3#drain"), -1);
    const auto& m4 = d.Soi(L"m4");
    // The order must match the debug slots that start at kSoiFirstDebug, as the loop pairs name k
    // with slot k. The list needs at least kSoiDebugCount names.
    const wchar_t* debug[] = {L"Vbs",  L"Ids",  L"Ic",   L"Ibs",   L"Ibd",  L"Iii", L"Ig",
                              L"Gigg", L"Gigd", L"Gigb", L"Igidl", L"Itun", L"Ibp", L"Cbb",
                              L"Cbd",  L"Cbg",  L"Qbf",  L"Qjs",   L"Qjd"};
    for (std::size_t k = 0; k < kSoiDebugCount; ++k) {
        const std::wstring name = std::wstring(L"m4#") + debug[k];
        EXPECT_EQ(m4.nodes[kSoiFirstDebug + k], d.NodeNamed(name.c_str())) << debug[k];
        EXPECT_NE(m4.debugPtr[k], nullptr);
    }
    // Without debug=1 an instance asks for no debug elements, and the pointer stays null.
    EXPECT_EQ(d.Soi(L"m1").debugPtr[0], nullptr);
}

} // namespace
} // namespace tarvex

// The level 1 small-signal slots, probes and convergence test: the AC load's
// conductances equal the DC load's (less gmin across the channel), its
// capacitive rows and columns conserve charge, the small-signal terminal
// currents are the matrix rows applied to the node phasors, the DC probes are
// the currents the stamps carry, and the convergence test compares terminal
// currents over the old and new solutions.
#include "tests/devices/fet/mos1/mos1_test_deck.h"
#include "tests/support/matrix_values.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>

namespace tarvex {
namespace {

using test_support::Mos1Deck;
using test_support::Mos1NumberTypes;

// Cross-checks the level 1 AC load, current probes, convergence test and initial conditions
// against numbers taken from the matrix or worked out by hand. The AC tests share one path: bias
// the device and load it, load again with MODEINITSMSIG, clear the matrix, set CKTomega and call
// MOS1acLoad, so that the matrix then holds AC stamps alone. The deck's circuit carries everything
// between these steps: mode, matrix, state vector and solution vectors. The remaining tests set
// node voltages by hand and call the device functions on them.
template <class T> class Mos1SmallSignalTest : public ::testing::Test {
public:
    // Public because the free function templates below work on the deck through the fixture.
    Mos1Deck<T> deck;

    // One device with overlaps and junction capacitances, loaded at (vd, vg, vs, vb).
    void Bias(const wchar_t* card, double vd, double vg, double vs, double vb) {
        auto& d = deck;
        d.Parse(
            {L"t",
             L".model nm nmos(level=1 vto=0.7 kp=4e-5 gamma=0.45 phi=0.7 lambda=0.04 cgso=2n cgdo=3n cgbo=1n "
             L"cbd=5f cbs=6f rds=1e6)",
             card, L".end"});
        d.Prepare();
        d.SetVoltages({{L"d", vd}, {L"g", vg}, {L"s", vs}, {L"b", vb}});
        d.SettleState(Here());
        d.Load();
    }
    MOS1instance<T>& Here() { return deck.Mos(L"m1"); }
    std::vector<std::int32_t> Nodes() {
        std::vector<std::int32_t> nodes;
        // Without series resistances the inner and outer node of a terminal are the same number,
        // so repeats are dropped; a node listed twice would enter the row sums twice. Ground, node
        // 0, is left out.
        for (std::int32_t n : Here().nodes)
            if (n != 0 && std::find(nodes.begin(), nodes.end(), n) == nodes.end()) nodes.push_back(n);
        return nodes;
    }
    void ClearMatrix() { test_support::ZeroMatrixValues(*deck.Ckt()->matrix); }
};
TYPED_TEST_SUITE(Mos1SmallSignalTest, Mos1NumberTypes);

// The AC load after the small-signal pass at a bias with the drain at vd.
template <class T> void ExpectAcMatchesDcLoad(Mos1SmallSignalTest<T>& t, double vd) {
    using R = RealOf<T>;
    auto& d = t.deck;
    t.Bias(L"m1 d g s b nm l=5u w=20u m=2", vd, 2, 0.2, -1);
    const std::vector<std::int32_t> nodes = t.Nodes();
    std::vector<std::vector<R>> dc(nodes.size(), std::vector<R>(nodes.size()));
    for (std::size_t r = 0; r < nodes.size(); ++r)
        for (std::size_t c = 0; c < nodes.size(); ++c)
            dc[r][c] = d.Element(nodes[r], nodes[c]);
    d.Ckt()->mode = MODEDCOP | MODEINITSMSIG;
    d.Load();
    t.ClearMatrix();
    d.Ckt()->CKTomega = 1e8;
    MOS1acLoad<T>(&d.ModelOf(L"m1"), &t.Here(), d.Ckt());
    const std::int32_t dp = t.Here().DNodePrime(), sp = t.Here().SNodePrime();
    const double gminChannel = 2 * 1e-12; // m times gmin, in the DC load only
    for (std::size_t r = 0; r < nodes.size(); ++r) {
        double rowReal = 0, rowImag = 0, colImag = 0;
        for (std::size_t c = 0; c < nodes.size(); ++c) {
            double expected = static_cast<double>(dc[r][c]);
            const bool channel = (nodes[r] == dp || nodes[r] == sp) && (nodes[c] == dp || nodes[c] == sp);
            // A conductance between drain and source stamps +g on the diagonal and -g off it, so
            // 2e-12 comes off the (dp, dp) entry and is added to the (dp, sp) one.
            if (channel) expected -= (nodes[r] == nodes[c] ? 1 : -1) * gminChannel;
            // The absolute part covers entries that are zero, such as the gate row's conductances,
            // where a relative band would have no width.
            EXPECT_NEAR(static_cast<double>(d.Element(nodes[r], nodes[c])), expected,
                        1e-12 * std::fabs(expected) + 1e-22)
                << r << "," << c;
            rowReal += static_cast<double>(d.Element(nodes[r], nodes[c]));
            rowImag += static_cast<double>(d.Element(nodes[r], nodes[c], true));
            colImag += static_cast<double>(d.Element(nodes[c], nodes[r], true));
        }
        // Raising all nodes together must drive no current, so rows sum to zero; the capacitive
        // columns sum to zero because charge entering one terminal leaves through the others.
        EXPECT_NEAR(rowReal, 0, 1e-15) << "row " << r;
        EXPECT_NEAR(rowImag, 0, 1e-15) << "row " << r;
        EXPECT_NEAR(colImag, 0, 1e-15) << "column " << r;
    }
    // Without tox only overlaps and junctions: the gate row is m w (cgso + cgdo + cgbo) W or L.
    const std::int32_t g = t.Here().GNode(), b = t.Here().BNode();
    // 20u * 5n + 5u * 1n = 1.05e-13 F for one device; m = 2 and omega = 1e8 make it 2.1e-5 S.
    EXPECT_NEAR(static_cast<double>(d.Element(g, g, true)), 2 * 1e8 * (20e-6 * 5e-9 + 5e-6 * 1e-9), 1e-18);
    EXPECT_NEAR(static_cast<double>(d.Element(g, b, true)), -2 * 1e8 * 5e-6 * 1e-9, 1e-18);
    const std::size_t st = static_cast<std::size_t>(t.Here().states);
    // Rules out that the next check compares zero with zero. The state holds the capacitance of
    // one device, hence the factor 2 for m there.
    EXPECT_GT(static_cast<double>(d.Ckt()->states[0][st + kMosCapbd]), 1e-15);
    EXPECT_NEAR(static_cast<double>(d.Element(b, dp, true)),
                -2 * 1e8 * static_cast<double>(d.Ckt()->states[0][st + kMosCapbd]), 1e-18);
}

TYPED_TEST(Mos1SmallSignalTest, AcLoadInForwardMode) {
    ExpectAcMatchesDcLoad(*this, 3.0);
}
TYPED_TEST(Mos1SmallSignalTest, AcLoadInReverseMode) {
    // With the drain at -2 V, below the source at 0.2 V, drain and source swap roles in the
    // channel; the bulk at -1 V also forward-biases the drain junction by 1 V.
    ExpectAcMatchesDcLoad(*this, -2.0);
}

// With intrinsic charges (tox): the AC load's susceptances are omega times the
// capacitances the transient companion stamps (its conductances over ag0 less
// the DC load's), in forward and in reverse mode.
template <class T> void ExpectAcCapacitancesMatchTransient(Mos1SmallSignalTest<T>& t, double vd) {
    using R = RealOf<T>;
    auto& d = t.deck;
    d.Parse(
        {L"t",
         L".model nm nmos(level=1 vto=0.7 kp=4e-5 gamma=0.45 phi=0.7 lambda=0.04 tox=2e-8 cgso=2n cgdo=3n "
         L"cgbo=1n cbd=5f cbs=6f)",
         L"m1 d g s b nm l=5u w=20u m=2", L".end"});
    d.Prepare();
    d.SetVoltages({{L"d", vd}, {L"g", 2}, {L"s", 0.2}, {L"b", -1}});
    d.SettleState(t.Here());
    const std::vector<std::int32_t> nodes = t.Nodes();
    const auto snapshot = [&] {
        std::vector<std::vector<R>> m(nodes.size(), std::vector<R>(nodes.size()));
        for (std::size_t r = 0; r < nodes.size(); ++r)
            for (std::size_t c = 0; c < nodes.size(); ++c)
                m[r][c] = d.Element(nodes[r], nodes[c]);
        return m;
    };
    // The DC load at the same voltages gives the conductive part, which cancels in tran - dc.
    d.Ckt()->mode = MODEDCOP | MODEINITFLOAT;
    d.Load();
    const auto dc = snapshot();
    d.Ckt()->mode = MODETRAN | MODEINITFLOAT;
    d.Ckt()->method = 1;
    d.Ckt()->order = 1;
    // These coefficients make the charge derivative 1e9 * (q - q of the previous point), a
    // first-order step of 1 ns, so a capacitance C shows up as a conductance of 1e9 * C.
    d.Ckt()->CKTag[0] = 1e9;
    d.Ckt()->CKTag[1] = -1e9;
    d.Load();
    const auto tran = snapshot();
    d.Ckt()->mode = MODEDCOP | MODEINITSMSIG;
    d.Load();
    t.ClearMatrix();
    const double omega = 3e7;
    d.Ckt()->CKTomega = omega;
    MOS1acLoad<T>(&d.ModelOf(L"m1"), &t.Here(), d.Ckt());
    double largest = 0;
    for (std::size_t r = 0; r < nodes.size(); ++r)
        for (std::size_t c = 0; c < nodes.size(); ++c) {
            const double capacitance = static_cast<double>((tran[r][c] - dc[r][c]) / R(1e9));
            largest = std::max(largest, std::fabs(capacitance));
            EXPECT_NEAR(static_cast<double>(d.Element(nodes[r], nodes[c], true)), omega * capacitance,
                        omega * 1e-9 * std::fabs(capacitance) + 1e-16)
                << r << "," << c;
        }
    EXPECT_GT(largest, 1e-14); // the intrinsic capacitances are there
}

TYPED_TEST(Mos1SmallSignalTest, AcCapacitancesInForwardMode) {
    ExpectAcCapacitancesMatchTransient(*this, 3.0);
}
TYPED_TEST(Mos1SmallSignalTest, AcCapacitancesInReverseMode) {
    // The drain lies below the source again, but level with the bulk at -1 V, so its junction has
    // zero bias.
    ExpectAcCapacitancesMatchTransient(*this, -1.0);
}

TYPED_TEST(Mos1SmallSignalTest, SmallSignalCurrentsAreTheMatrixRows) {
    using R = RealOf<TypeParam>;
    using C = std::complex<R>;
    auto& d = this->deck;
    this->Bias(L"m1 d g s b nm l=5u w=20u", 3, 2, 0.2, -1);
    d.Ckt()->mode = MODEDCOP | MODEINITSMSIG;
    d.Load();
    this->ClearMatrix();
    d.Ckt()->CKTomega = 2e7;
    MOS1acLoad<TypeParam>(&d.ModelOf(L"m1"), &this->Here(), d.Ckt());
    auto& re = d.Ckt()->CKTrhsOld;
    auto& im = d.Ckt()->CKTirhsOld;
    im.assign(re.size(), R(0));
    const std::vector<std::int32_t> nodes = this->Nodes();
    for (std::size_t k = 0; k < nodes.size(); ++k) {
        // The phasors are 0.1-0.03i, 0.2-0.06i, 0.3-0.15i and 0.4-0.3i. They must differ: equal
        // ones would give zero current in each row, whatever the stamps.
        re[static_cast<std::size_t>(nodes[k])] = R(0.1) * R(k + 1);
        im[static_cast<std::size_t>(nodes[k])] = R(-0.03) * R(k * k + 1);
    }
    // Applies one row of G + jB to the phasors; ground is not in the list and counts as zero.
    const auto row = [&](std::int32_t n) {
        C sum;
        for (std::int32_t j : nodes)
            sum += C(d.Element(n, j), d.Element(n, j, true)) *
                   C(re[static_cast<std::size_t>(j)], im[static_cast<std::size_t>(j)]);
        return sum;
    };
    GENinstance* inst = &this->Here();
    const C id = MOS1acId<TypeParam>(d.Ckt(), inst), ig = MOS1acIg<TypeParam>(d.Ckt(), inst);
    const C is = MOS1acIs<TypeParam>(d.Ckt(), inst), ib = MOS1acIb<TypeParam>(d.Ckt(), inst);
    // This device has no series resistances, so the outer node's row holds the whole terminal
    // current.
    for (const auto& [name, value, node] : {std::tuple{"drain", id, this->Here().DNode()},
                                            {"gate", ig, this->Here().GNode()},
                                            {"source", is, this->Here().SNode()},
                                            {"bulk", ib, this->Here().BNode()}}) {
        const C expected = row(node);
        EXPECT_NEAR(static_cast<double>(value.real()), static_cast<double>(expected.real()), 1e-15) << name;
        EXPECT_NEAR(static_cast<double>(value.imag()), static_cast<double>(expected.imag()), 1e-15) << name;
    }
}

// DC probes: with series resistances each terminal current is read across its
// resistor; they are the currents the stamps carry and sum to zero.
TYPED_TEST(Mos1SmallSignalTest, ProbesAreTheStampedCurrents) {
    auto& d = this->deck;
    d.Parse({L"t", L".model nm nmos(level=1 vto=0.7 kp=4e-5 gamma=0.45 lambda=0.04 rds=1e6)",
             L".model rr nmos(level=1 vto=0.7 kp=4e-5 rd=10 rs=20 rg=5 rb=7)",
             L"m1 d g s b nm l=5u w=20u m=3", L"m2 d2 g2 s2 b2 rr l=5u w=20u", L".end"});
    d.Prepare();
    // m2's inner nodes are set by hand, not solved: 0.1 V over rd = 10 puts 10 mA into the drain,
    // 0.05 V over rs = 20 takes 2.5 mA out of the source.
    d.SetVoltages({{L"d", 3},
                   {L"g", 2},
                   {L"s", 0.2},
                   {L"b", -1},
                   {L"d2", 3},
                   {L"g2", 2},
                   {L"s2", 0.2},
                   {L"b2", -1},
                   {L"m2#drain", 2.9},
                   {L"m2#source", 0.25},
                   {L"m2#gate", 1.99},
                   {L"m2#bulk", -0.99}});
    for (const wchar_t* name : {L"m1", L"m2"})
        d.SettleState(d.Mos(name));
    d.Load();
    for (const auto& [name, dn, gn, sn, bn] :
         {std::tuple{L"m1", L"d", L"g", L"s", L"b"}, {L"m2", L"d2", L"g2", L"s2", L"b2"}}) {
        SCOPED_TRACE(name == std::wstring(L"m1") ? "no resistances" : "resistances");
        GENinstance* inst = &d.Mos(name);
        const double id = static_cast<double>(MOS1probeId<TypeParam>(d.Ckt(), inst));
        const double ib = static_cast<double>(MOS1probeIb<TypeParam>(d.Ckt(), inst));
        const double is = static_cast<double>(MOS1probeIs<TypeParam>(d.Ckt(), inst));
        const double ig = static_cast<double>(MOS1probeIg<TypeParam>(d.Ckt(), inst));
        // Each terminal node belongs to one device, so its matrix row holds that device's current
        // alone.
        EXPECT_NEAR(id, static_cast<double>(d.NodeCurrent(d.Node(dn))), 1e-15);
        EXPECT_NEAR(ib, static_cast<double>(d.NodeCurrent(d.Node(bn))), 1e-15);
        EXPECT_NEAR(ig, static_cast<double>(d.NodeCurrent(d.Node(gn))), 1e-15);
        EXPECT_NEAR(is, static_cast<double>(d.NodeCurrent(d.Node(sn))), 1e-15);
        // Only m1's currents are bound to balance. m2's inner nodes were chosen freely, so its
        // currents do not add up: 10 - 2.5 + 2 - 1.43 mA leaves about 8 mA.
        if (name == std::wstring(L"m1")) {
            EXPECT_NEAR(id + ib + is + ig, 0, 1e-18);
        }
        EXPECT_GT(std::fabs(id), 1e-6);
    }
    // The voltages are those of the outer terminals: 3 - 0.2 = 2.8, where the inner nodes would
    // give 2.9 - 0.25 = 2.65.
    EXPECT_NEAR(static_cast<double>(MOS1vds<TypeParam>(d.Ckt(), &d.Mos(L"m2"))), 2.8, 1e-12);
    EXPECT_NEAR(static_cast<double>(MOS1vgs<TypeParam>(d.Ckt(), &d.Mos(L"m2"))), 1.8, 1e-12);
    EXPECT_NEAR(static_cast<double>(MOS1vbs<TypeParam>(d.Ckt(), &d.Mos(L"m2"))), -1.2, 1e-12);
}

TYPED_TEST(Mos1SmallSignalTest, ConvergenceTestComparesTerminalCurrents) {
    using R = RealOf<TypeParam>;
    auto& d = this->deck;
    // Twin devices that share d and g but have an inner drain node each, so one can be disturbed
    // without the other.
    d.Parse({L"t", L".model rr nmos(level=1 vto=0.7 kp=4e-5 rd=10)", L"m1 d g 0 0 rr l=5u w=20u",
             L"m2 d g 0 0 rr l=5u w=20u", L".end"});
    d.Prepare();
    d.SetVoltages({{L"d", 3}, {L"g", 2}, {L"m1#drain", 2.9}, {L"m2#drain", 2.9}});
    d.Ckt()->rhs = d.Ckt()->CKTrhsOld;
    const std::int32_t type = kMos1Type;
    const std::vector<DevicePair> pairs = d.Store().GatherPairs(&type, 1);
    SolverWorker<TypeParam> worker;
    worker.stride = 1;
    MOS1convTest<TypeParam>(&pairs, d.Ckt(), &worker);
    EXPECT_EQ(d.Ckt()->nonConvergence.load(), 0u);
    // |Id| = 10 mA through rd, so the band is 1000 abstol + 10 reltol |Id| = 1e-9 + 1e-4 A:
    // 1 mV more across m2's drain resistance (0.1 mA) stays inside it, 2 mV do not.
    d.Ckt()->rhs[static_cast<std::size_t>(d.Node(L"m2#drain"))] = R(2.899);
    MOS1convTest<TypeParam>(&pairs, d.Ckt(), &worker);
    EXPECT_EQ(d.Ckt()->nonConvergence.load(), 0u);
    // (3 - 2.898) / 10 = 10.2 mA against 10 mA before: the change of 0.2 mA is outside the band.
    d.Ckt()->rhs[static_cast<std::size_t>(d.Node(L"m2#drain"))] = R(2.898);
    MOS1convTest<TypeParam>(&pairs, d.Ckt(), &worker);
    EXPECT_EQ(d.Ckt()->nonConvergence.load(), 1u);
    EXPECT_EQ(d.Ckt()->CKTtroubleElt, d.Store().FindInstance(L"m2", 2, kMos1Type));
    // Once another share reported, the test stops at once.
    MOS1convTest<TypeParam>(&pairs, d.Ckt(), &worker);
    // The counter was not reset and m2 still fails, so a full second pass would have made it 2.
    EXPECT_EQ(d.Ckt()->nonConvergence.load(), 1u);
}

TYPED_TEST(Mos1SmallSignalTest, InitialConditionsAndClearOff) {
    using R = RealOf<TypeParam>;
    auto& d = this->deck;
    d.Parse(
        {L"t", L".model nm nmos(level=1 rg=10)", L"m1 d g s b nm off icvgs=5", L"m2 d g s b nm", L".end"});
    d.Prepare();
    auto& rhs = d.Ckt()->rhs;
    // MOS1ic reads the new solution in rhs, so the voltages go there and not through SetVoltages.
    rhs[static_cast<std::size_t>(d.Node(L"d"))] = R(3);
    rhs[static_cast<std::size_t>(d.Node(L"g"))] = R(2);
    rhs[static_cast<std::size_t>(d.Node(L"s"))] = R(0.5);
    rhs[static_cast<std::size_t>(d.Node(L"b"))] = R(-1);
    rhs[static_cast<std::size_t>(d.Node(L"m1#gate"))] = R(1.5);
    rhs[static_cast<std::size_t>(d.Node(L"m2#gate"))] = R(1.5);
    MOS1ic(d.Ckt());
    const auto& m1 = d.Mos(L"m1");
    EXPECT_EQ(m1.icVDS, R(2.5));
    EXPECT_EQ(m1.icVGS, R(5)); // given: left alone
    EXPECT_EQ(m1.icVBS, R(-1.5));
    // 1.5 - 0.5 = 1; the outer gate at 2 V would give 1.5.
    EXPECT_EQ(d.Mos(L"m2").icVGS, R(1)); // the intrinsic gate behind rg
    // True reports that a flag was cleared. Only m1 was off, so the second call finds none and
    // returns false.
    EXPECT_TRUE(MOS1clearOff(d.Ckt()));
    EXPECT_FALSE(d.Mos(L"m1").Off());
    EXPECT_FALSE(MOS1clearOff(d.Ckt()));
}

} // namespace
} // namespace tarvex

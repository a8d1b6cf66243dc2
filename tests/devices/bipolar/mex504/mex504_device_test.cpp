// The Mextram transistor's parameters, set-up, numeric helpers and load: the setters'
// special cases, the defaults and ranges set-up forces, its internal nodes and
// matrix elements, the helpers' edge cases, and the tangent model the load and the
// stamping pass leave against central differences of the device currents over bias
// points in every region, in DC and in a transient step, for both polarities.
#include "tests/devices/bipolar/mex504/mex504_test_deck.h"

#include "engine/devices/bipolar/mex504/mex504_math.h"
#include "engine/devices/registry/analysis_device_hooks.h"
#include "engine/netlist/nodes/node_name_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace tarvex {
namespace {

using test_support::Mex504Deck;
using test_support::NumberTypes;

template <class T> class Mex504Test : public ::testing::Test {
protected:
    Mex504Deck<T> deck;
    static double D(RealOf<T> v) { return static_cast<double>(v); }
};
TYPED_TEST_SUITE(Mex504Test, NumberTypes);

TYPED_TEST(Mex504Test, SettersKeepTheirSpecialCases) {
    auto& d = this->deck;
    d.Parse({L"t", L".model qa npn(level=504 pnp=0 tref=-300 exavl=2 exmod=-1)",
             L".model qb pnp(level=504 tnom=27 exavl=-1)", L"q1 c b e s qa ic=0.7,3 temp=0 area=0",
             L"q2 c b e s qb icvbe=0.5", L".end"});
    const auto& a = d.ModelOf(L"q1");
    EXPECT_EQ(a.type, -1);
    EXPECT_EQ(this->D(a.tref), 0);
    EXPECT_EQ(a.exavl, 1);
    EXPECT_EQ(a.exmod, 0);
    EXPECT_NEAR(this->D(d.ModelOf(L"q2").tref), 300.15, 1e-12);
    EXPECT_EQ(d.ModelOf(L"q2").exavl, 0);
    const auto* q1 = d.Q(L"q1");
    EXPECT_EQ(this->D(q1->icVBE), 0.7);
    EXPECT_EQ(this->D(q1->icVCE), 3);
    EXPECT_TRUE(q1->Has(kMexIcVbeGiven) && q1->Has(kMexIcVceGiven));
    EXPECT_NEAR(this->D(q1->temp), 273.15, 1e-12);
    EXPECT_EQ(this->D(q1->area), 0);
    EXPECT_FALSE(d.Q(L"q2")->Has(kMexIcVceGiven));

    // A list of three values, and ids without a row.
    std::vector<RealOf<TypeParam>> three{1, 2, 3};
    ParamVariant<TypeParam> list(three);
    MEX504instance<TypeParam> blank;
    EXPECT_EQ(MEX504param<TypeParam>(d.g, 5, &list, &blank), 5u);
    EXPECT_FALSE(blank.Has(kMexIcVbeGiven));
    ParamVariant<TypeParam> one(RealOf<TypeParam>(1));
    EXPECT_EQ(MEX504param<TypeParam>(d.g, 8, &one, &blank), 5u);
    MEX504model<TypeParam> model;
    EXPECT_EQ(MEX504mParam<TypeParam>(d.g, 181, &one, &model), 5u);
    EXPECT_EQ(MEX504mParam<TypeParam>(d.g, 99, &one, &model), 5u);
}

TYPED_TEST(Mex504Test, SetupGivesDefaultsRangesNodesAndElements) {
    auto& d = this->deck;
    d.Parse({L"t", L".model qd npn(level=504)", L".model qr npn(level=504 re=0 rcblx=1 rcbli=2 pe=1.5 xp=1 xcje=-0.2)",
             L".model qo npn(level=504 cbeo=1e-15 cbco=2e-15)", L"q1 c b e s qd", L"q2 c b e s qr area=2 m=3",
             L"q3 c b e s qo area=-1 m=0", L".end"});
    d.Setup();
    const auto& m = d.ModelOf(L"q1");
    EXPECT_NEAR(this->D(m.tref), 300.15, 1e-12);
    EXPECT_EQ(m.exmod, 1);
    EXPECT_EQ(m.exphi, 1);
    EXPECT_EQ(m.exavl, 0);
    EXPECT_DOUBLE_EQ(this->D(m.P(kMexIs)), 2.2e-17);
    EXPECT_DOUBLE_EQ(this->D(m.P(kMexTvgeb)), 636);
    EXPECT_DOUBLE_EQ(this->D(m.P(kMexIks)), 1e-12);
    EXPECT_DOUBLE_EQ(this->D(m.P(kMexVds)), 0.05);
    EXPECT_DOUBLE_EQ(this->D(m.P(kMexPs)), 0.01);
    EXPECT_DOUBLE_EQ(this->D(m.P(kMexVgs)), 0.1);
    EXPECT_EQ(m.P(kMexIss), 0);
    EXPECT_EQ(m.P(kMexCjs), 0);
    const auto& r = d.ModelOf(L"q2");
    EXPECT_DOUBLE_EQ(this->D(r.P(kMexPe)), 0.99);
    EXPECT_DOUBLE_EQ(this->D(r.P(kMexXp)), 0.99);
    EXPECT_EQ(r.P(kMexXcje), 0);

    const auto node = [&](const wchar_t* name) { return CKTnodeNumberByName(d.Ckt(), name); };
    const auto* q1 = d.Q(L"q1");
    for (const wchar_t* n : {L"q1#e1", L"q1#c3", L"q1#b1", L"q1#b2", L"q1#c2"}) EXPECT_NE(node(n), 0u) << n;
    EXPECT_EQ(q1->Node(kMxC4), q1->Node(kMxC3));
    EXPECT_EQ(q1->Node(kMxC1), q1->Node(kMxC3));
    const auto* q2 = d.Q(L"q2");
    EXPECT_EQ(q2->Node(kMxE1), q2->Node(kMxE));
    EXPECT_EQ(static_cast<std::uint32_t>(q2->Node(kMxC4)), node(L"q2#c4"));
    EXPECT_EQ(static_cast<std::uint32_t>(q2->Node(kMxC1)), node(L"q2#c1"));
    EXPECT_EQ(this->D(q2->m), 6);
    const auto* q3 = d.Q(L"q3");
    EXPECT_EQ(this->D(q3->area), 1);
    EXPECT_EQ(this->D(q3->m), 1);
    EXPECT_EQ(q2->state - q1->state, 29u);
    EXPECT_EQ(d.stateCount, 3 * 29);
    // Overlap elements only with overlap capacitances.
    for (const auto cell : {MexElement(kMxC, kMxB), MexElement(kMxB, kMxE)}) {
        EXPECT_EQ(q1->elements[cell], nullptr);
        EXPECT_NE(q3->elements[cell], nullptr);
    }
    EXPECT_NE(q1->elements[MexElement(kMxS, kMxC1)], nullptr);
}

// Initial conditions fill only what the instance was not given, as plain node
// differences; the off marks go only when the Mextram's own clearing asks: the
// operating point's fallbacks, which clear the other transistors' marks before
// Gmin stepping, leave them.
TYPED_TEST(Mex504Test, InitialConditionsAndOffMarks) {
    auto& d = this->deck;
    d.Parse({L"t", L".model qp pnp(level=504)", L"q1 c b e s qp icvbe=0.3 off", L"q2 c b e s qp", L".end"});
    d.SetupAndTemp();
    auto& rhs = d.Ckt()->rhs;
    rhs[static_cast<std::size_t>(d.NodeOf(L"c"))] = -2;
    rhs[static_cast<std::size_t>(d.NodeOf(L"b"))] = -0.7;
    rhs[static_cast<std::size_t>(d.NodeOf(L"e"))] = 0.1;
    MEX504ic(d.Ckt());
    EXPECT_EQ(this->D(d.Q(L"q1")->icVBE), 0.3);
    EXPECT_NEAR(this->D(d.Q(L"q1")->icVCE), -2.1, 1e-15);
    EXPECT_NEAR(this->D(d.Q(L"q2")->icVBE), -0.8, 1e-15);
    EXPECT_TRUE(d.Q(L"q1")->Off());
    for (const auto clearOff : DeviceHooks<TypeParam>().clearOff)
        if (clearOff) clearOff(d.Ckt());
    EXPECT_TRUE(d.Q(L"q1")->Off());
    EXPECT_TRUE(MEX504clearOff(d.Ckt()));
    EXPECT_FALSE(d.Q(L"q1")->Off());
    EXPECT_FALSE(MEX504clearOff(d.Ckt()));
}

TYPED_TEST(Mex504Test, NumericHelpersAtTheirEdges) {
    using R = RealOf<TypeParam>;
    // Capped at its value at the switch point: monotone.
    EXPECT_EQ(SafeExp(R(87.4237)), std::exp(R(87.4237)));
    EXPECT_GE(SafeExp(R(87.4238)), SafeExp(R(87.4237)));
    EXPECT_EQ(SafeExp(R(1000)), SafeExp(R(87.4238)));
    const struct {
        double b, e, r;
    } pows[] = {{-8, 1.0 / 3, 2}, {-2, 3, -8}, {-2, -1, -0.5}, {0, -1, 0}, {0, 0, 1}, {4, 0.5, 2}};
    for (const auto& p : pows) EXPECT_NEAR(this->D(SignedPow(R(p.b), R(p.e))), p.r, 1e-15) << p.b << "^" << p.e;
    EXPECT_NEAR(this->D(SmoothMaxLog(R(0.3), R(0.3), R(0.1))), 0.3 + 0.1 * std::log(2.0), 1e-15);
    EXPECT_NEAR(this->D(SmoothMaxLog(R(-5), R(0.3), R(0.1))), 0.3, 1e-15);
    EXPECT_NEAR(this->D(SmoothMaxLog(R(5), R(0.3), R(0.1))), 5, 1e-15);
    EXPECT_EQ(this->D(SmoothMaxHyp(R(0), R(0.5))), 0.5);
    EXPECT_GT(this->D(SmoothMaxHyp(R(-1e200), R(1))), 0);
    EXPECT_EQ(this->D(SmoothMaxHyp(R(1e200), R(1))), 1e200);
    const MexDual<R, 1> x = MexDual<R, 1>::Variable(R(0), 0);
    EXPECT_NEAR(this->D(SmoothMaxHyp(x, R(0.5)).d[0]), 0.5, 1e-15);

    // The limiter leaves a voltage that does not move alone, also beyond either threshold.
    std::uint8_t check = 0;
    for (const double v : {-30.0, 0.0, 0.9})
        EXPECT_EQ(this->D(MEXjunctionLimit(&check, R(0.025), R(v), R(v), R(-10), R(0.7))), v);
    EXPECT_EQ(check, 0);
    const R up = MEXjunctionLimit(&check, R(0.025), R(3), R(0.6), R(-10), R(0.7));
    EXPECT_EQ(check, 1);
    EXPECT_GT(this->D(up), 0.7);
    EXPECT_LT(this->D(up), 0.9);
    check = 0;
    const R down = MEXjunctionLimit(&check, R(0.025), R(-40), R(-5), R(-10), R(0.7));
    EXPECT_EQ(check, 1);
    EXPECT_LT(this->D(down), -10);
    EXPECT_GT(this->D(down), -20);
    // Any step that lands below the lower limit is compressed from the limit, also a small
    // one and one that starts on the limit: L - w ln(1 + (L - vnew)/w) with w = vt |L/vhigh|.
    const double w = 0.025 * 10 / 0.7;
    for (const auto& [vold, vnew] :
         {std::pair{-9.9, -10.1}, std::pair{-10.0, -12.0}, std::pair{-5.0, -10.5}}) {
        check = 0;
        const R limited = MEXjunctionLimit(&check, R(0.025), R(vnew), R(vold), R(-10), R(0.7));
        EXPECT_EQ(check, 1);
        EXPECT_NEAR(this->D(limited), -10 - w * std::log(1 + (-10 - vnew) / w), 1e-12);
    }

    // Far forward the diode continues along a line of slope gmax.
    const R gmax = 1e12;
    const auto at = [&](double v) {
        return MEXdiodeCurrent(gmax, R(1e-16), MexDual<R, 1>::Variable(R(v), 0), R(0.025));
    };
    EXPECT_EQ(this->D(at(20).d[0]), 1e12);
    EXPECT_NEAR(this->D(at(21).v - at(20).v), 1e12, 1e-3);
    EXPECT_TRUE(std::isfinite(this->D(at(1e3).v)));
}

// One bias point: node voltages (NPN polarity) of c, b, e, s and the internal nodes.
struct MexBias {
    const char* region;
    double c, b, e, s, c1, c2, c3, c4, b1, b2, e1;
};
constexpr MexBias kMexBiases[] = {
    {"forward active", 2.0, 0.80, 0.0, -1.0, 1.97, 1.5, 1.99, 1.98, 0.79, 0.78, 0.01},
    {"quasi-saturation", 0.6, 0.86, 0.0, -1.0, 0.58, 0.35, 0.595, 0.59, 0.85, 0.84, 0.02},
    {"high injection", 1.5, 0.98, 0.0, -1.0, 1.45, 0.9, 1.49, 1.47, 0.96, 0.95, 0.05},
    {"avalanche", 12.0, 0.78, 0.0, -1.0, 11.98, 11.0, 11.99, 11.985, 0.775, 0.77, 0.005},
    {"reverse", -0.5, 0.2, 0.6, -1.0, -0.48, -0.45, -0.49, -0.485, 0.21, 0.215, 0.59},
    {"emitter reverse, zener", 1.0, -2.5, 0.0, -1.0, 0.99, 0.98, 0.995, 0.993, -2.45, -2.4, 0.0},
    {"substrate forward", -0.6, 0.1, 0.0, 0.1, -0.59, -0.58, -0.595, -0.592, 0.09, 0.085, 0.001},
};

const wchar_t* kMexFullModel =
    L"(level=504 exavl=1 izeb=1e-12 xrec=0.2 deg=0.02 xibi=0.1 rcblx=3 rcbli=4 cbeo=3e-15 cbco=4e-15 "
    L"iss=5e-17 iks=1e-4 cjs=1e-13 vds=0.6 ps=0.3 vgs=1.2 kavl=1 ik=0.05 ihc=0.002)";

// The Jacobian the stamping pass adds is the derivative of the currents it represents.
TYPED_TEST(Mex504Test, TangentModelMatchesDifferencesOfTheCurrents) {
    using T = TypeParam;
    using R = RealOf<T>;
    for (const int polarity : {1, -1}) {
        for (const bool transient : {false, true}) {
            Mex504Deck<T> d;
            const std::wstring card = std::wstring(L".model qm ") + (polarity > 0 ? L"npn" : L"pnp") + kMexFullModel;
            d.Parse({L"t", card.c_str(), L"q1 c b e s qm", L".end"});
            d.SetupAndTemp();
            CKTcircuit<T>* c = d.Ckt();
            std::uint32_t mode = MODEDCOP | MODEINITFLOAT;
            if (transient) {
                mode = MODETRAN | MODEINITFLOAT;
                c->order = 1;
                c->method = 1;
                c->CKTag[0] = 1e10;
                c->CKTag[1] = -1e10;
            }
            const MEX504instance<T>& h = *d.Q(L"q1");
            const R type = R(polarity);
            for (const MexBias& b : kMexBiases) {
                SCOPED_TRACE(std::string(b.region) + (polarity > 0 ? " npn" : " pnp") + (transient ? " tran" : " dc"));
                std::vector<R> v(c->rhs.size(), R(0));
                const double at[] = {b.c, b.b, b.e, b.s, b.c1, b.c2, b.c3, b.c4, b.b1, b.b2, b.e1};
                for (std::size_t k = 0; k < kMexNodeCount; ++k)
                    v[static_cast<std::size_t>(h.Node(static_cast<Mex504Node>(k)))] = type * R(at[k]);
                const auto leaving = [&](const std::vector<R>& x) {
                    d.Settle(h, x, type);
                    for (auto& s : c->states[1]) s = 0;
                    d.LoadAt(x, mode);
                    return d.Leaving(x);
                };
                const std::vector<R> i0 = leaving(v);
                const auto j = d.Dense();
                const R step = 1e-6;
                for (std::size_t col = 1; col < v.size(); ++col) {
                    std::vector<R> up = v, down = v;
                    up[col] += step;
                    down[col] -= step;
                    const std::vector<R> iu = leaving(up), id = leaving(down);
                    for (std::size_t row = 1; row < v.size(); ++row) {
                        R scale = 0;
                        for (const R x : j[row]) scale = std::max(scale, R(std::fabs(x)));
                        const R numeric = (iu[row] - id[row]) / (R(2) * step);
                        EXPECT_NEAR(this->D(j[row][col]), this->D(numeric), 2e-5 * this->D(scale) + 1e-15)
                            << "row " << row << " col " << col;
                    }
                }
                // The terminal currents are the currents leaving the terminal nodes; what leaves all
                // the instance's nodes sums to zero.
                leaving(v);
                R all = 0, largest = 0;
                for (std::size_t n = 1; n < i0.size(); ++n) {
                    all += i0[n];
                    largest = std::max(largest, R(std::fabs(i0[n])));
                }
                EXPECT_NEAR(this->D(all), 0, 1e-13 * this->D(largest) + 1e-13); // J v - rhs rounds at 1e-15 A
                for (const Mex504Node k : {kMxC, kMxB, kMxE, kMxS}) {
                    const double ours = this->D(MEX504terminalCurrent(c, h, v, k));
                    EXPECT_NEAR(ours, this->D(i0[static_cast<std::size_t>(h.Node(k))]), 1e-12 * std::fabs(ours) + 1e-18);
                }
            }
        }
    }
}

} // namespace
} // namespace tarvex

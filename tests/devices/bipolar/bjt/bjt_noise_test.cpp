// Bipolar transistor noise against hand densities over a chosen adjoint
// solution: output names and their count, the collector resistance's source,
// the zero-bias shot terms, the multiplier and the flicker slope.
#include "engine/circuit/noise_data.h"
#include "tests/devices/bipolar/bjt/bjt_hand_circuit.h"
#include "tests/support/number_types.h"
#include "tests/support/physical_constants.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace tarvex {
namespace {

using test_support::BjtHandCircuit;
using test_support::BjtNodeNames;
using test_support::kAllBjtNodes;
using test_support::kBoltzmann;
using test_support::kCharge;
using ::testing::ElementsAre;

template <class T> using BjtNoiseTest = test_support::EachNumberType<T>;
TYPED_TEST_SUITE(BjtNoiseTest, test_support::NumberTypes);

constexpr double kTemp = 300.15;

// A transistor at vbe (vce = 3 V) with distinct real adjoint values on every
// node: node k (in kAllBjtNodes order) holds k.
template <class T> struct NoiseBench {
    BjtHandCircuit<T> c;
    InstanceHandle h = 0;

    NoiseBench(const BjtNodeNames& nodes, const std::function<void(BJTmodel<T>&)>& set, double m, double vbe) {
        set(c.Model());
        h = c.Add(L"q1", nodes);
        c.At(h).m = RealOf<T>(m);
        for (const wchar_t* name : kAllBjtNodes)
            c.Node(name);
        c.Finish();
        for (const wchar_t* name : {L"b", L"bp"}) Set(name, vbe);
        for (const wchar_t* name : {L"c", L"cp", L"cq"}) Set(name, 3);
        c.ckt->mode = MODEDCOP | MODEINITFLOAT;
        c.Load();
        double k = 1;
        for (const wchar_t* name : kAllBjtNodes) {
            const auto n = static_cast<std::size_t>(c.Node(name));
            if (n < c.ckt->rhs.size()) {
                c.ckt->rhs[n] = RealOf<T>(k);
                c.ckt->CKTirhs[n] = 0;
            }
            k += 1;
        }
    }
    void Set(const wchar_t* name, double v) {
        const auto n = static_cast<std::size_t>(c.Node(name));
        if (n < c.ckt->CKTrhsOld.size()) c.ckt->CKTrhsOld[n] = RealOf<T>(v);
    }
    // Squared adjoint difference between two named nodes (aliases included).
    double G(const wchar_t* a, const wchar_t* b) {
        const auto va = c.ckt->rhs[static_cast<std::size_t>(c.Node(a))];
        const auto vb = c.ckt->rhs[static_cast<std::size_t>(c.Node(b))];
        return static_cast<double>((va - vb) * (va - vb));
    }
    std::vector<std::wstring> Names() {
        Ndata data;
        auto& entry = BJTmodels(c.ckt).front();
        BJTnoise<T>(1, &entry.model, &c.At(h), c.ckt, &data, nullptr);
        return data.namelist;
    }
    // The densities (squares of the outputs) at f, and the total added.
    std::vector<double> Densities(double f, double* total = nullptr) {
        Ndata data;
        data.freq = f;
        RealOf<T> sum = 0;
        auto& entry = BJTmodels(c.ckt).front();
        BJTnoise<T>(2, &entry.model, &c.At(h), c.ckt, &data, &sum);
        std::vector<double> d;
        for (std::uint32_t i = 0; i < data.outNumber; ++i) d.push_back(data.outpVector[i] * data.outpVector[i]);
        if (total) *total = static_cast<double>(sum);
        return d;
    }
};

const BjtNodeNames kInner{L"c", L"b", L"e", L"s", L"cp", nullptr, L"bp", L"ep"};

template <class T> void Resistances(BJTmodel<T>& m) {
    m.rc = 10;
    m.rb = 100;
    m.re = 2;
    m.kf = RealOf<T>(1e-16);
    m.af = 1;
}

TYPED_TEST(BjtNoiseTest, OutputNamesFollowTheSubstrateJunction) {
    using T = TypeParam;
    NoiseBench<T> plain(kInner, Resistances<T>, 1, 0.7);
    EXPECT_THAT(plain.Names(), ElementsAre(L"q1.rc", L"q1.rb", L"q1.re", L"q1.sic", L"q1.sib", L"q1.fib", L"q1"));
    EXPECT_EQ(plain.Densities(100).size(), 7u);
    NoiseBench<T> withIss(kInner, [](BJTmodel<T>& m) { m.iss = RealOf<T>(1e-16); }, 1, 0.7);
    EXPECT_THAT(withIss.Names(),
                ElementsAre(L"q1.rc", L"q1.rb", L"q1.re", L"q1.sic", L"q1.sib", L"q1.fib", L"q1.sub", L"q1"));
    EXPECT_EQ(withIss.Densities(100).size(), 8u);
    NoiseBench<T> quiet(kInner, [](BJTmodel<T>& m) { m.flags = 1; }, 1, 0.7);
    EXPECT_TRUE(quiet.Names().empty());
    EXPECT_TRUE(quiet.Densities(100).empty());
    NoiseBench<T> none(kInner, Resistances<T>, 0, 0.7);
    EXPECT_TRUE(none.Names().empty());
    EXPECT_TRUE(none.Densities(100).empty());
}

// Hand densities of one device: the resistances' thermal noise (rb from the
// stored gx, 1/rb at low current), shot noise of cc and cb, flicker kf cb / f;
// the total is their sum.
TYPED_TEST(BjtNoiseTest, DensitiesMatchHandValues) {
    using T = TypeParam;
    NoiseBench<T> b(kInner, Resistances<T>, 1, 0.7);
    const BJTinstance<T>& q = b.c.At(b.h);
    const double cc = static_cast<double>(q.cc), cb = static_cast<double>(q.cb);
    const double gmin = b.c.ckt->CKTgmin, kt4 = 4 * kBoltzmann * kTemp, q2 = 2 * kCharge;
    const double f = 100;
    double total = 0;
    const std::vector<double> d = b.Densities(f, &total);
    ASSERT_EQ(d.size(), 7u);
    const double want[] = {
        kt4 / 10 * b.G(L"cp", L"c"),
        kt4 * static_cast<double>(q.gx) * b.G(L"bp", L"b"),
        kt4 / 2 * b.G(L"ep", L"e"),
        q2 * std::fabs(cc) * b.G(L"cp", L"ep") + q2 * 2e-16 * b.G(L"bp", L"cp") + kt4 * gmin * b.G(L"bp", L"cp"),
        q2 * std::fabs(cb) * b.G(L"bp", L"ep") + q2 * 1e-16 * b.G(L"bp", L"ep") + kt4 * gmin * b.G(L"bp", L"ep"),
        1e-16 * std::fabs(cb) / f * b.G(L"bp", L"ep"),
    };
    double sum = 0;
    for (std::size_t i = 0; i < 6; ++i) {
        EXPECT_NEAR(d[i], want[i], 1e-12 * want[i]) << i;
        sum += want[i];
    }
    EXPECT_NEAR(d[6], sum, 1e-12 * sum);
    EXPECT_NEAR(total, sum, 1e-12 * sum);
    EXPECT_NEAR(static_cast<double>(q.gx), 0.01, 1e-6);
}

// With an epi region the collector resistance's noise stays across rc itself
// (between C and C'), not across rc and the epi region.
TYPED_TEST(BjtNoiseTest, CollectorResistanceNoiseLiesAcrossRc) {
    using T = TypeParam;
    NoiseBench<T> b({L"c", L"b", L"e", L"s", L"cp", L"cq", L"bp", L"ep"},
                    [](BJTmodel<T>& m) {
                        Resistances(m);
                        m.rco = 50;
                    },
                    1, 0.7);
    const double want = 4 * kBoltzmann * kTemp / 10 * b.G(L"cp", L"c");
    EXPECT_NEAR(b.Densities(100)[0], want, 1e-12 * want);
}

// At zero bias the shot outputs keep the saturation terms and the gmin noise.
TYPED_TEST(BjtNoiseTest, ZeroBiasShotNoiseKeepsSaturationTerms) {
    using T = TypeParam;
    NoiseBench<T> b(kInner, Resistances<T>, 1, 0);
    b.Set(L"c", 0);
    b.Set(L"cp", 0);
    b.c.Load();
    ASSERT_NEAR(static_cast<double>(b.c.At(b.h).cc), 0, 1e-30);
    const double gmin = b.c.ckt->CKTgmin, kt4 = 4 * kBoltzmann * kTemp, q2 = 2 * kCharge;
    const std::vector<double> d = b.Densities(100);
    const double sic = (q2 * 2e-16 + kt4 * gmin) * b.G(L"bp", L"cp");
    const double sib = (q2 * 1e-16 + kt4 * gmin) * b.G(L"bp", L"ep");
    EXPECT_NEAR(d[3], sic, 1e-12 * sic);
    EXPECT_NEAR(d[4], sib, 1e-12 * sib);
}

// m devices in parallel give m times every density (the base resistance's too:
// its stored conductance already holds the m devices); flicker noise falls as 1/f.
TYPED_TEST(BjtNoiseTest, MultiplierAndFlickerSlope) {
    using T = TypeParam;
    NoiseBench<T> one(kInner, Resistances<T>, 1, 0.7);
    NoiseBench<T> two(kInner, Resistances<T>, 2, 0.7);
    const std::vector<double> d1 = one.Densities(100), d2 = two.Densities(100);
    ASSERT_EQ(d1.size(), d2.size());
    for (std::size_t i = 0; i < d1.size(); ++i) EXPECT_NEAR(d2[i], 2 * d1[i], 1e-10 * d2[i]) << i;
    EXPECT_NEAR(one.Densities(10)[5], 10 * d1[5], 1e-12 * d1[5]);
}

} // namespace
} // namespace tarvex

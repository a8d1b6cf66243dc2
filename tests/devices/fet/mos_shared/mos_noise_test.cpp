// The noise of the MOSFET levels 1-3 on a fake instance: output names and their
// order, the four series resistances, the channel noise from gm or (nlev 3) from
// the gain factor and gdsnoi by region, the four flicker forms, m scaling, the
// skipped m = 0 instance, the nlev error, and a finite flicker density for a
// device in reverse operation (negative drain current, non-integer af).
#include "engine/circuit/noise_data.h"
#include "engine/devices/fet/mos_shared/mos_shared.h"
#include "tests/support/error_text.h"
#include "tests/support/number_types.h"
#include "tests/support/physical_constants.h"
#include "tests/support/run_state.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace tarvex {
namespace {

using test_support::kBoltzmann;
using test_support::RaisedBy;
using test_support::TestState;

constexpr double kDefaultCox = 3.45314379969e-4;

template <class T> using MosNoiseTest = test_support::EachNumberType<T>;
TYPED_TEST_SUITE(MosNoiseTest, test_support::NumberTypes);

// Nodes 1 d, 2 d', 3 s, 4 s', 5 g, 6 g', 7 b, 8 b'. The adjoint solution gives
// |V(d') - V(d)|^2 = 4, |V(s') - V(s)|^2 = 2 (complex), |V(g) - V(g')|^2 = 0.25,
// |V(b) - V(b')|^2 = 0.25 and |V(d') - V(s')|^2 = 5.
constexpr double kGainD = 4, kGainS = 2, kGainG = 0.25, kGainB = 0.25, kGainChannel = 5;

template <class T> struct NoiseBench : TestState<T> {
    using R = RealOf<T>;
    CKTcircuit<T>* ckt = this->OpenParse();
    MosNoiseInputs<T> in;
    Ndata data;
    R total = 0;

    NoiseBench() {
        ckt->rhs.assign(9, R(0));
        ckt->CKTirhs.assign(9, R(0));
        const double re[9] = {0, 1, 3, 0, 1, 2, 2.5, 0.25, 0.75};
        for (std::size_t k = 0; k < 9; ++k) ckt->rhs[k] = R(re[k]);
        ckt->CKTirhs[4] = R(1);
        in.instanceName = L"m1";
        in.modelName = L"NM";
        in.d = 1, in.dPrime = 2, in.s = 3, in.sPrime = 4, in.gExt = 5, in.g = 6, in.bExt = 7, in.b = 8;
        in.gD = R(0.01), in.gS = R(0.02), in.gG = R(0.03), in.gB = R(0.04);
        in.temp = R(300);
        in.gm = R(1e-4), in.beta = R(2e-4);
        in.region = 2;
        in.vgs = R(3), in.vds = R(1), in.vto = R(1), in.vdsat = R(2), in.id = R(4e-5);
        in.leff = R(2e-6), in.weff = R(1e-5), in.coxPerArea = R(0);
        in.kf = R(1e-24), in.af = R(1.5), in.gdsnoi = R(1.2);
        in.m = R(2);
        data.freq = 100;
    }
    void Run(int mode) { MOSnoise<T>(mode, ckt, in, &data, &total); }
    double Out(std::size_t k) const { return data.outpVector.at(k); }
};

double Thermal(double g, double gain) { return 4 * kBoltzmann * 300 * g * gain; }

TYPED_TEST(MosNoiseTest, NamesInOrder) {
    NoiseBench<TypeParam> b;
    b.Run(1);
    const std::vector<std::wstring> expected{L"m1.rd", L"m1.rs", L"m1.rg", L"m1.rb", L"m1.sid", L"m1.fid", L"m1"};
    EXPECT_EQ(b.data.namelist, expected);
}

TYPED_TEST(MosNoiseTest, DensitiesForEveryNlev) {
    const double m = 2, f = 100, kf = 1e-24, af = 1.5, leff = 2e-6, weff = 1e-5, gm = 1e-4, id = 4e-5;
    const double sidGm = Thermal(2.0 / 3.0 * gm, kGainChannel);
    // nlev 3 in triode: eta = 1 - vds/vdsat = 0.5.
    const double n0 = Thermal(2.0 / 3.0 * 2e-4, kGainChannel);
    const double sidTriode = n0 * std::fabs(1.2 * (3 - 1) * (1 + 0.5 + 0.25) / 1.5);
    const struct {
        int nlev;
        double sid, fid;
    } cases[] = {
        {0, sidGm, kGainChannel * kf * std::pow(id, af) / (kDefaultCox * leff * leff * f)},
        {1, sidGm, kGainChannel * kf * std::pow(id, af) / (kDefaultCox * leff * weff * f)},
        {2, sidGm, kGainChannel * kf * gm * gm / (kDefaultCox * leff * weff * std::pow(f, af))},
        {3, sidTriode, kGainChannel * kf * gm * gm / (kDefaultCox * leff * weff * std::pow(f, af))},
    };
    for (const auto& c : cases) {
        NoiseBench<TypeParam> b;
        b.in.nlev = c.nlev;
        b.total = 1e-20; // the running total only grows
        b.Run(2);
        ASSERT_EQ(b.data.outNumber, 7u);
        const double rd = Thermal(0.01, kGainD), rs = Thermal(0.02, kGainS), rg = Thermal(0.03, kGainG),
                     rb = Thermal(0.04, kGainB);
        const double expected[7] = {m * rd, m * rs, m * rg, m * rb, m * c.sid, m * c.fid,
                                    m * (rd + rs + rg + rb + c.sid + c.fid)};
        for (std::size_t k = 0; k < 7; ++k)
            EXPECT_NEAR(b.Out(k), std::sqrt(expected[k]), 1e-12 * std::sqrt(expected[k])) << c.nlev << " " << k;
        EXPECT_NEAR(double(b.total), 1e-20 + expected[6], 1e-12 * expected[6]);
    }
}

TYPED_TEST(MosNoiseTest, ChannelNoiseOfNlev3ByRegion) {
    using R = RealOf<TypeParam>;
    const double n0 = Thermal(2.0 / 3.0 * 2e-4, kGainChannel);
    const struct {
        int region;
        double sid;
    } cases[] = {{1, 0.0}, {3, n0 * 1.2 * 2}, {2, n0 * 1.2 * 2 * 1.75 / 1.5}};
    for (const auto& c : cases) {
        NoiseBench<TypeParam> b;
        b.in.nlev = 3;
        b.in.region = c.region;
        b.in.m = R(1);
        b.in.gdsnoi = R(-1.2); // taken as a magnitude
        b.Run(2);
        EXPECT_NEAR(b.Out(4), std::sqrt(c.sid), 1e-12 * std::sqrt(n0)) << c.region;
    }
}

// A device in reverse operation stores a negative drain current; the flicker
// density of nlev 0 and 1 uses its magnitude and stays finite with af = 1.5.
TYPED_TEST(MosNoiseTest, ReverseOperationFlickerIsFinite) {
    for (int nlev : {0, 1}) {
        NoiseBench<TypeParam> forward, reverse;
        forward.in.nlev = reverse.in.nlev = nlev;
        reverse.in.id = -forward.in.id;
        forward.Run(2);
        reverse.Run(2);
        EXPECT_TRUE(std::isfinite(reverse.Out(5))) << nlev;
        EXPECT_TRUE(std::isfinite(double(reverse.total))) << nlev;
        EXPECT_GT(reverse.Out(5), 0.0);
        EXPECT_EQ(reverse.Out(5), forward.Out(5)) << nlev;
    }
}

TYPED_TEST(MosNoiseTest, ZeroMultiplierTakesNoPart) {
    using R = RealOf<TypeParam>;
    NoiseBench<TypeParam> b;
    b.in.m = R(0);
    b.in.nlev = 4; // not even the nlev error
    b.Run(1);
    b.Run(2);
    EXPECT_TRUE(b.data.namelist.empty());
    EXPECT_EQ(b.data.outNumber, 0u);
    EXPECT_EQ(double(b.total), 0.0);
}

TYPED_TEST(MosNoiseTest, NlevOutsideTheRangeStopsTheAnalysis) {
    for (int nlev : {4, -1}) {
        NoiseBench<TypeParam> b;
        b.in.nlev = nlev;
        b.Run(1); // the names are registered whatever nlev says
        EXPECT_EQ(b.data.namelist.size(), 7u);
        EXPECT_EQ(RaisedBy([&] { b.Run(2); }),
                  L"NM: nlev=" + std::to_wstring(nlev) + L"\nnlev must be either 0, 1, 2 or 3\n");
        EXPECT_EQ(b.data.outNumber, 0u);
    }
}

} // namespace
} // namespace tarvex

// HiSIM-HV threshold stage: with every correction off the gate drive is the
// short-channel shift alone, the poly depletion follows its published shape,
// and every slope of the stage matches differences of the whole chain from the
// terminal biases, in the biases and in the heated temperature.
#include "engine/devices/hisimhv/hsmhv/hsmhv_eval.h"
#include "tests/devices/hisimhv/hsmhv_test_deck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace tarvex {
namespace {

using test_support::HsmhvDeck;

constexpr const wchar_t* kAllOn =
    L" coselfheat=1 rth0=0.1 qme1=2e-10 qme2=2 qme3=1e-11 pthrou=0.01 lp=1.5e-8 scp1=1 scp2=0.1 scp3=1e-7"
    L" scp21=0.1 scp22=1e-3 sc1=1 sc2=0.5 sc3=1e-7 sc4=0.1 pgd1=0.01 pgd2=1 pgd3=0.8 wfc=1e-16 wvth0=0.01"
    L" bs1=0.01 bs2=0.9 wl2=1e-3";

template <class T> class HsmhvThresholdTest : public ::testing::Test {
protected:
    HsmhvDeck<T> d;
    void Load(const std::wstring& card) {
        d.Read(L".model h " + card + L" level=73", {L"m1 d g s b t h"});
        d.SetupAndTemp();
    }
    HsmhvThreshold At(double vds, double vgs, double vbs, double rise = 0) {
        auto& model = d.ModelOf(L"m1");
        auto& here = d.Mos(L"m1");
        const HsmhvTemperature t = HsmhvDeviceTemperature(model, here, 300.15, rise);
        const HsmhvBias b = HsmhvPrepareBiases(model, here, t, {vds, vgs, vbs, vds, vgs, vbs, 0});
        return HsmhvThresholdShifts(model, here, t, b, vds, vgs);
    }
};
TYPED_TEST_SUITE(HsmhvThresholdTest, test_support::HsmhvNumberTypes);

TYPED_TEST(HsmhvThresholdTest, WithoutCorrectionsTheDriveIsTheShortChannelShift) {
    this->Load(L"nmos lp=0 pthrou=0 qme1=0 pgd1=0 wfc=0 wvth0=0 wl2=0");
    const double vfbc = this->d.Mos(L"m1").binned[kHbVfbc];
    for (const double vds : {0.0, 1.0}) {
        const HsmhvThreshold t = this->At(vds, 1.2, -0.5);
        EXPECT_DOUBLE_EQ(t.Vgp.v, 1.2 - vfbc + t.dVthSC.v);
        EXPECT_EQ(t.Cox.v, t.Cox0);
        EXPECT_EQ(t.Cox.d[kHsVgs], 0);
        EXPECT_EQ(t.Vpd.v, 0);
        EXPECT_NE(t.dVthSC.v, 0);
        if (vds == 0) {
            EXPECT_EQ(t.Wvds.v, 0);
        }
    }
}

TYPED_TEST(HsmhvThresholdTest, PolyDepletionFollowsItsShape) {
    this->Load(std::wstring(L"nmos") + kAllOn);
    const double pgd1 = this->d.Mos(L"m1").Pgd1;
    // At Vds = 0 the weight is 0.5 times nothing: the argument is Vgs - pgd2, here 0, where the shape is 1.
    const HsmhvThreshold at0 = this->At(0, 1, 0);
    const double t = 1 - pgd1 - 0.05;
    EXPECT_DOUBLE_EQ(at0.Vpd.v, 1 - 0.5 * (t + std::sqrt(t * t + 4 * 0.05)));
    // Far below the shape is 0 with no slope.
    const HsmhvThreshold below = this->At(0, -5, 0);
    EXPECT_NEAR(below.Vpd.v, 0, 1e-15);
    EXPECT_EQ(below.Vpd.d[kHsVgs], 0);
}

TYPED_TEST(HsmhvThresholdTest, SlopesMatchDifferencesInEveryRegion) {
    for (const wchar_t* type : {L"nmos", L"pmos"}) {
        this->Load(std::wstring(type) + kAllOn);
        for (const double vgs : {-0.5, 0.5, 1.5, 3.0})
            for (const double vds : {0.0, 0.05, 1.0, 5.0})
                for (const double vbs : {-2.0, 0.0, 0.3}) {
                    SCOPED_TRACE(std::to_string(vgs) + " " + std::to_string(vds) + " " + std::to_string(vbs));
                    const HsmhvThreshold t0 = this->At(vds, vgs, vbs);
                    const std::pair<const char*, HsmhvDual HsmhvThreshold::*> qs[] = {
                        {"Vgp", &HsmhvThreshold::Vgp},         {"von", &HsmhvThreshold::von},
                        {"Cox", &HsmhvThreshold::Cox},         {"fac1", &HsmhvThreshold::fac1},
                        {"Pb2_vbs", &HsmhvThreshold::Pb2_vbs}, {"Wvds", &HsmhvThreshold::Wvds},
                        {"dVthLP", &HsmhvThreshold::dVthLP},   {"Vpd", &HsmhvThreshold::Vpd}};
                    const double h = 1e-4, ht = 1e-3;
                    for (const auto& [name, f] : qs) {
                        SCOPED_TRACE(name);
                        const HsmhvDual q = t0.*f;
                        // Relative 1e-4, plus what the rounding of the values (parts in 1e-11 where a
                        // small term is added to 1 and then scaled up) makes of a difference over 2h.
                        const double noise = 1e-11 * std::max(std::fabs(q.v), 1.0);
                        const auto near = [&](double slope, double fd, const char* in, double step) {
                            EXPECT_NEAR(slope, fd, 1e-4 * std::fabs(fd) + noise / step) << "in " << in;
                        };
                        near(q.d[kHsVds],
                             ((this->At(vds + h, vgs, vbs).*f).v - (this->At(vds - h, vgs, vbs).*f).v) /
                                 (2 * h),
                             "Vds", h);
                        near(q.d[kHsVgs],
                             ((this->At(vds, vgs + h, vbs).*f).v - (this->At(vds, vgs - h, vbs).*f).v) /
                                 (2 * h),
                             "Vgs", h);
                        near(q.d[kHsVbs],
                             ((this->At(vds, vgs, vbs + h).*f).v - (this->At(vds, vgs, vbs - h).*f).v) /
                                 (2 * h),
                             "Vbs", h);
                        near(q.d[kHsT],
                             ((this->At(vds, vgs, vbs, ht).*f).v - (this->At(vds, vgs, vbs, -ht).*f).v) /
                                 (2 * ht),
                             "T", ht);
                    }
                }
    }
}

} // namespace
} // namespace tarvex

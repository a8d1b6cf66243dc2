// HiSIM-HV gate leakage on a set-up instance fed with hand-chosen inputs: the
// switches, the signs and the cut-offs of each current, the edge current and
// the constant Fowler-Nordheim floor against hand formulas, and every slope
// against central differences over biases in accumulation, depletion and
// inversion with the barrier's temperature terms on.
#include "engine/devices/hisimhv/hsmhv/hsmhv_eval.h"
#include "tests/devices/hisimhv/hsmhv_test_deck.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <string>

namespace tarvex {
namespace {

using test_support::HsmhvDeck;

constexpr const wchar_t* kGateCard =
    L" coiigs=1 cogidl=1 igtemp2=50 igtemp3=1e4 glkb3=0.2 fn3=0.1 gidl2=1e6 glkb2=0.1";

template <class T> class HsmhvGateTest : public ::testing::Test {
protected:
    HsmhvDeck<T> d;
    double egig0 = 0, eg0 = 0, t0 = 300.15;
    void Load(const std::wstring& extra = L"") {
        d.Read(std::wstring(L".model h nmos level=73") + kGateCard + extra, {L"m1 d g s b h l=2u w=10u"});
        d.SetupAndTemp();
        egig0 = Mos().Egig_1p5 / Mos().Egig_sqrt;
        eg0 = Mos().Eg;
    }
    HSMHVinstance<T>& Mos() { return d.Mos(L"m1"); }
    HSMHVmodel<T>& Model() { return d.ModelOf(L"m1"); }

    // The inputs at biases (vds, vgs, vbs), each with a slope in every variable.
    HsmhvGateInput Input(double vds, double vgs, double vbs) const {
        HsmhvGateInput in;
        in.Vds = vds;
        in.Vgs = vgs;
        in.Vbs = vbs;
        in.TTEMP = t0;
        in.Ps0z = {0.9 + 0.02 * vgs, 0.2, 0.05, 0.02, 1e-3};
        in.Qiu = {5e-3, 1e-4, -2e-4, 3e-3, -1e-6};
        in.Ey = {1e6, 1e4, 3e5, 1e5, 100};
        in.cnst0 = {3e-4, 0, 0, 0, 5e-7};
        in.Vgsz = {vgs + 1e-3, 0, 2e-3, 1, 0};
        in.Vbszd = {vbs, 0.9, 0.01, 0, 0};
        in.Vdsz = {vds + 1e-3, 0, 0.99, 0, 0};
        in.dVth = {0.05, 0.01, -0.02, 1e-3, 1e-4};
        in.dVthSC = {0.03, 5e-3, -0.01, 5e-4, 5e-5};
        in.dVthLP = {0.01, 2e-3, -1e-3, 2e-4, 1e-5};
        in.Vpd = {0.02, 0, 0, 0.01, 0};
        in.Vfbc = -1;
        in.Cox0 = 1.15e-3;
        in.Eg_dT = -2.7e-4;
        return in;
    }
    // The input moved by `step` along the variable of `slope`, the instance's barrier and band gap with it.
    HsmhvGateInput Moved(HsmhvGateInput in, std::size_t slope, double step) {
        for (HsmhvDual* q : {&in.Ps0z, &in.Qiu, &in.Ey, &in.cnst0, &in.Vgsz, &in.Vbszd, &in.Vdsz, &in.dVth,
                             &in.dVthSC, &in.dVthLP, &in.Vpd})
            *q = HsmhvDual(q->v + q->d[slope] * step);
        if (slope == kHsVds) in.Vds += step;
        if (slope == kHsVgs) in.Vgs += step;
        if (slope == kHsVbs) in.Vbs += step;
        if (slope == kHsT) in.TTEMP += step;
        Barrier(in.TTEMP, slope == kHsT ? in.Eg_dT * step : 0);
        return in;
    }
    void Barrier(double t, double egShift) {
        const double e =
            egig0 + Model().igtemp2 * (1 / t - 1 / t0) + Model().igtemp3 * (1 / (t * t) - 1 / (t0 * t0));
        Mos().Egig_sqrt = std::sqrt(e);
        Mos().Egig_1p5 = e * std::sqrt(e);
        Mos().Eg = eg0 + egShift;
    }
    HsmhvGate At(const HsmhvGateInput& in) {
        const HsmhvGate g = HsmhvGateCurrents(Model(), Mos(), in);
        Barrier(t0, 0);
        return g;
    }
};
TYPED_TEST_SUITE(HsmhvGateTest, test_support::HsmhvNumberTypes);

using GateField = HsmhvDual HsmhvGate::*;
constexpr GateField kGateCurrents[] = {&HsmhvGate::Igate, &HsmhvGate::Igs, &HsmhvGate::Igd,
                                       &HsmhvGate::Igb,   &HsmhvGate::Ifn, &HsmhvGate::Igidl,
                                       &HsmhvGate::Igisl};

TYPED_TEST(HsmhvGateTest, SwitchesSignsAndCutOffs) {
    this->Load();
    // Weak inversion with both junctions reversed: every current flows.
    const HsmhvGate on = this->At(this->Input(0.2, 0.5, -1));
    for (const GateField f : {&HsmhvGate::Igate, &HsmhvGate::Ifn, &HsmhvGate::Igidl, &HsmhvGate::Igisl})
        EXPECT_GT((on.*f).v, 0);
    EXPECT_LT(on.Igs.v, 0); // Vgs > 0 drains the gate towards the source
    EXPECT_LT(on.Igd.v, 0);
    EXPECT_GT(this->At(this->Input(3, 2, -1)).Igd.v, 0); // Vgd < 0

    struct Case {
        double vds, vgs, vbs;
        GateField zero;
    };
    const Case cases[] = {
        {1, 0, -1, &HsmhvGate::Igs},  // no gate-source voltage
        {2, 2, 2, &HsmhvGate::Igidl}, // Vdb = 0
        {2, 2, 0, &HsmhvGate::Igisl}, // no source reverse bias
        {2, 2, 0.3, &HsmhvGate::Igisl},
    };
    for (const Case& c : cases) {
        const HsmhvGate g = this->At(this->Input(c.vds, c.vgs, c.vbs));
        EXPECT_EQ((g.*c.zero).v, 0);
        EXPECT_EQ((g.*c.zero).d[kHsVds], 0);
        EXPECT_EQ((g.*c.zero).d[kHsVbs], 0);
        EXPECT_EQ((g.*c.zero).d[kHsT], 0);
    }
    EXPECT_GT(this->At(this->Input(1, -1, -1)).Igs.v, 0);

    // Without a channel charge there is no channel tunnelling; the rest stays.
    HsmhvGateInput noqi = this->Input(0.2, 0.5, -1);
    noqi.flg_noqi = 1;
    const HsmhvGate n = this->At(noqi);
    EXPECT_EQ(n.Igate.v, 0);
    EXPECT_EQ(n.Igb.v, on.Igb.v);

    // The tunnelling switch clears the four gate currents; the leakage switch is its own.
    this->Load(L" coiigs=0");
    const HsmhvGate off = this->At(this->Input(0.2, 0.5, -1));
    for (const GateField f :
         {&HsmhvGate::Igate, &HsmhvGate::Igs, &HsmhvGate::Igd, &HsmhvGate::Igb, &HsmhvGate::Ifn})
        EXPECT_EQ((off.*f).v, 0);
    EXPECT_EQ(off.Igidl.v, on.Igidl.v);
    this->Load(L" cogidl=0");
    const HsmhvGate nogidl = this->At(this->Input(0.2, 0.5, -1));
    EXPECT_EQ(nogidl.Igidl.v, 0);
    EXPECT_EQ(nogidl.Igisl.v, 0);
    EXPECT_EQ(nogidl.Igate.v, on.Igate.v);

    // At Vgsz = 0 the switch-off factor is 0 when vzadd0 is 1 mV.
    this->Load(L" vzadd0=1e-3");
    HsmhvGateInput z = this->Input(1, -1e-3, -1);
    EXPECT_EQ(this->At(z).Igate.v, 0);
}

TYPED_TEST(HsmhvGateTest, EdgeCurrentAndFowlerNordheimFloorByHand) {
    this->Load();
    const auto& p = this->Mos().binned;
    const double tox = this->Model().tox, w = this->Mos().Weff_nf;
    const HsmhvGate g = this->At(this->Input(0.5, 1.5, -1));
    const double a = p[kHbGlksd1] / 1e6 * w;
    const double m =
        a * (1.5 / tox) * (1.5 / tox) * std::exp(tox * (this->Model().glksd3_si - p[kHbGlksd2] * 1.5));
    EXPECT_NEAR(g.Igs.v, -m, 1e-13 * m);
    const double dm = m * (2 / 1.5 - tox * p[kHbGlksd2]);
    EXPECT_NEAR(g.Igs.d[kHsVgs], -dm, 1e-12 * std::fabs(dm));
    EXPECT_EQ(g.Igs.d[kHsVds], 0);
    const double m1 =
        a * (1.0 / tox) * (1.0 / tox) * std::exp(tox * (this->Model().glksd3_si - p[kHbGlksd2]));
    EXPECT_NEAR(g.Igd.v, -m1, 1e-13 * m1);
    EXPECT_DOUBLE_EQ(g.Igd.d[kHsVds], -g.Igd.d[kHsVgs]);

    // A field far below -a/2: the formula's minimum, with no bias slope.
    const HsmhvGate f = this->At(this->Input(0.5, -3, -1));
    const double eg = this->Mos().Eg, fa = eg * std::sqrt(eg) * p[kHbFn2];
    const double c = this->Mos().Lgate * w * p[kHbFn1] * kHsmhvQe / std::sqrt(eg);
    const double floor = c * fa * fa / 4 * std::exp(2.0);
    EXPECT_NEAR(f.Ifn.v, floor, 1e-13 * floor);
    EXPECT_EQ(f.Ifn.d[kHsVgs], 0);
    EXPECT_EQ(f.Ifn.d[kHsVbs], 0);
    EXPECT_NEAR(f.Ifn.d[kHsT], -0.5 * floor * this->Input(0, 0, 0).Eg_dT / eg, 1e-12 * floor);
    EXPECT_EQ(f.Igb.d[kHsVds], -f.Ifn.d[kHsVds]);
}

TYPED_TEST(HsmhvGateTest, SlopesMatchDifferences) {
    this->Load();
    struct Bias {
        double vds, vgs, vbs;
    };
    // Accumulation, depletion and inversion; drain and source junctions reversed or not.
    const Bias grid[] = {{0.05, -2, -0.5}, {0.5, 0.3, -1}, {3, 2, -1}, {5, 4, 0}, {1, 1.5, 0.2}, {2, -1, -2}};
    const std::pair<std::size_t, double> vars[] = {
        {kHsVbs, 1e-5}, {kHsVds, 1e-5}, {kHsVgs, 1e-5}, {kHsT, 1e-3}};
    int flowing[7] = {};
    for (const Bias& b : grid) {
        const HsmhvGateInput in = this->Input(b.vds, b.vgs, b.vbs);
        const HsmhvGate g = this->At(in);
        for (int k = 0; k < 7; ++k)
            flowing[k] += (g.*kGateCurrents[k]).v != 0;
        // Below -a/2 the Fowler-Nordheim floor's temperature slope is by definition that of its prefactor.
        const bool floor = g.Ifn.v != 0 && g.Ifn.d[kHsVgs] == 0;
        for (const auto& [slope, h] : vars) {
            const HsmhvGate up = this->At(this->Moved(in, slope, h));
            const HsmhvGate down = this->At(this->Moved(in, slope, -h));
            for (int k = 0; k < 7; ++k) {
                const GateField f = kGateCurrents[k];
                if (floor && slope == kHsT && (f == &HsmhvGate::Ifn || f == &HsmhvGate::Igb)) continue;
                SCOPED_TRACE(testing::Message() << b.vds << " " << b.vgs << " " << b.vbs << " current " << k);
                const double fd = ((up.*f).v - (down.*f).v) / (2 * h);
                EXPECT_NEAR((g.*f).d[slope], fd, 1e-4 * std::fabs(fd) + 1e-12 * std::fabs((g.*f).v) / h);
            }
        }
    }
    for (int k = 0; k < 7; ++k)
        EXPECT_GE(flowing[k], 2) << k; // each current is measured somewhere
}

} // namespace
} // namespace tarvex

// HiSIM-HV junction diodes on a set-up instance: conductances, capacitances
// and temperature slopes against differences of the currents and charges; the
// zero-bias capacitance and the reverse charge against hand formulas, for
// every grading (the square-root form and a grading of 1 included); and the
// knee's continuity.
#include "engine/devices/hisimhv/hsmhv/hsmhv_eval.h"
#include "tests/devices/hisimhv/hsmhv_test_deck.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace tarvex {
namespace {

using test_support::HsmhvDeck;

// A drain with no sidewall (pd below the effective width) and a source with one.
constexpr const wchar_t* kJunctionCard =
    L" js0=1e-4 js0sw=1e-9 nj=1.1 njsw=1.2 xti=2 xti2=3 cisb=0.1 cvb=0.1 cvbk=0.05 cisbk=1e-12 divx=1e-3"
    L" vdiffj=1e-3 ctemp=0.5 cj=1e-3 cjsw=1e-10 cjswg=2e-10 mj=0.4 mjsw=0.3 mjswg=0.45 pb=0.9 pbsw=0.8"
    L" pbswg=0.7 tcjbd=1e-3 tcjbs=2e-3 tcjbdsw=3e-3 tcjbssw=4e-3 tcjbdswg=5e-3 tcjbsswg=6e-3";
constexpr double kGmin = 1e-12;

template <class T> class HsmhvJunctionTest : public ::testing::Test {
protected:
    HsmhvDeck<T> d;
    void Load(const std::wstring& extra = L"", const wchar_t* sizes = L"ad=2e-11 as=3e-11 pd=3e-6 ps=2e-5") {
        d.Read(std::wstring(L".model h nmos level=73") + kJunctionCard + extra,
               {std::wstring(L"m1 d g s b h ") + sizes});
        d.SetupAndTemp();
    }
    HSMHVinstance<T>& Mos() { return d.Mos(L"m1"); }
    HSMHVmodel<T>& Model() { return d.ModelOf(L"m1"); }
    // Both diodes at temperature t (the temperature pass rerun there), with the given slopes.
    HsmhvJunctions At(double t, double vbs, double vbd, const HsmhvJunctionSlopes& slopes = {}) {
        d.Ckt()->temp = t;
        HSMHVtemp<T>(d.Ckt());
        return HsmhvJunctionDiodes(Model(), Mos(), slopes, t, kGmin, vbs, vbd);
    }
    // The slopes of the temperature group at t by central differences of the pass.
    HsmhvJunctionSlopes SlopesAt(double t) {
        const double h = 0.01;
        struct Fields {
            double v[11];
        };
        const auto read = [&](double temp) {
            d.Ckt()->temp = temp;
            HSMHVtemp<T>(d.Ckt());
            const HSMHVinstance<T>& i = Mos();
            return Fields{{i.Isat_d, i.Isat2_d, i.Isat_s, i.Isat2_s, i.Vknee_d, i.Vknee_s, i.Exp_vknee_d,
                           i.Exp_vknee_s, i.beta_nj, i.Ctemp_fac, i.beta}};
        };
        const Fields up = read(t + h), down = read(t - h);
        double s[11];
        for (int k = 0; k < 11; ++k)
            s[k] = (up.v[k] - down.v[k]) / (2 * h);
        return {s[0], s[1], s[2], s[3], s[4], s[5], s[6], s[7], s[8], s[9], s[10]};
    }
};
TYPED_TEST_SUITE(HsmhvJunctionTest, test_support::HsmhvNumberTypes);

TYPED_TEST(HsmhvJunctionTest, SlopesMatchDifferences) {
    this->Load();
    const double t = 320, h = 1e-6, ht = 0.01;
    const HsmhvJunctionSlopes slopes = this->SlopesAt(t);
    for (double v : {-8.0, -1.0, -0.2, 0.3, 0.55, 0.8, 1.2}) {
        SCOPED_TRACE(v);
        const HsmhvJunctions j = this->At(t, v, v, slopes);
        const HsmhvJunctions p = this->At(t, v + h, v + h), m = this->At(t, v - h, v - h);
        const HsmhvJunctions tp = this->At(t + ht, v, v), tm = this->At(t - ht, v, v);
        for (int side : {0, 1}) {
            const auto pick = [&](const HsmhvJunctions& x) { return side == 0 ? x.drain : x.source; };
            const HsmhvDiode& o = pick(j);
            const auto near = [](double analytic, double fd) {
                EXPECT_NEAR(analytic, fd, 1e-5 * std::fabs(fd) + 1e-22);
            };
            near(o.G, (pick(p).I - pick(m).I) / (2 * h));
            near(o.Cap, (pick(p).Q - pick(m).Q) / (2 * h));
            near(o.I_dT, (pick(tp).I - pick(tm).I) / (2 * ht));
            near(o.Q_dT, (pick(tp).Q - pick(tm).Q) / (2 * ht));
        }
    }
}

TYPED_TEST(HsmhvJunctionTest, ChargesFollowTheHandFormulas) {
    // Only the bottom part, so the charge is cj*as*(1 + tcjbs*dT)*pb*(1 - (1 - V/pb)^(1 - mj))/(1 - mj).
    struct Case {
        double mj;
    };
    const Case cases[] = {{0.5}, {0.33}, {0.9}, {1.0}};
    const double t = 330, v = -2;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mj);
        this->Load(L" cjsw=0 cjswg=0 mj=" + std::to_wstring(c.mj));
        const HsmhvDiode s = this->At(t, v, 0).source;
        const double cb = 1e-3 * 3e-11 * (1 + 2e-3 * (t - this->Model().ktnom));
        const double a = 1 - v / 0.9;
        const double q =
            c.mj == 1 ? -cb * 0.9 * std::log(a) : cb * 0.9 * (1 - std::pow(a, 1 - c.mj)) / (1 - c.mj);
        EXPECT_NEAR(s.Q, q, 1e-14 * std::fabs(q));
        EXPECT_NEAR(s.Cap, cb * std::pow(a, -c.mj), 1e-14 * cb);
    }
    // A grading of 1 is the limit of the gradings below it.
    this->Load(L" mj=1");
    const double q1 = this->At(t, v, 0).source.Q;
    this->Load(L" mj=0.999999");
    EXPECT_NEAR(this->At(t, v, 0).source.Q, q1, 1e-5 * std::fabs(q1));

    // At zero bias: no charge, and the capacitance is the sum of the parts (the drain without sidewall).
    this->Load();
    const HsmhvJunctions z = this->At(this->Model().ktnom, 0, 0);
    const double weff = this->Mos().Weff_nf;
    EXPECT_EQ(z.source.Q, 0);
    EXPECT_EQ(z.drain.Q, 0);
    EXPECT_DOUBLE_EQ(z.source.Cap, 1e-3 * 3e-11 + 1e-10 * (2e-5 - weff) + 2e-10 * weff);
    EXPECT_DOUBLE_EQ(z.drain.Cap, 1e-3 * 2e-11 + 2e-10 * 3e-6);
}

TYPED_TEST(HsmhvJunctionTest, TheCurrentIsSmoothAtTheKneeAndTheTailsDifferOnlyBelowTheirCut) {
    this->Load();
    const double t = 300.15;
    this->At(t, 0, 0);
    const double knee = this->Mos().Vknee_s;
    const HsmhvDiode below = this->At(t, knee * (1 - 1e-12), 0).source;
    const HsmhvDiode above = this->At(t, knee, 0).source;
    EXPECT_NEAR(below.I, above.I, 1e-9 * std::fabs(above.I));
    EXPECT_NEAR(below.G, above.G, 1e-9 * above.G);

    // Deep forward, with equal geometry: the source drops exp(-V*cvb*beta_nj) below e^-34, the drain keeps
    // it.
    this->Load(L"", L"ad=2e-11 as=2e-11 pd=3e-6 ps=3e-6");
    this->At(t, 0, 0);
    const double v = 40 / (0.1 * this->Mos().beta_nj);
    const HsmhvJunctions j = this->At(t, v, v);
    const double tail = this->Mos().Isat2_d * 0.1 * this->Mos().Ctemp_fac * std::exp(-34);
    EXPECT_NEAR(j.source.I, j.drain.I, tail + 1e-15 * std::fabs(j.drain.I));
}

} // namespace
} // namespace tarvex

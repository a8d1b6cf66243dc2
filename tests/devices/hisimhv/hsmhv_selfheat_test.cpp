// HiSIM-HV device temperature: without a temperature node (or with no thermal
// resistance) the temperature pass's group stands; under self-heating the group
// at no rise equals the pass's at the same temperature, its slopes match
// differences over the rise, and the model's temperature switch decides which
// drift resistances follow the heated temperature.
#include "engine/devices/hisimhv/hsmhv/hsmhv_eval.h"
#include "tests/devices/hisimhv/hsmhv_test_deck.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace tarvex {
namespace {

using test_support::HsmhvDeck;

// Every temperature-dependent term non-zero, and the drift resistances on.
constexpr const wchar_t* kHeatCard =
    L" rth0=0.1 bgtmp1=9e-5 bgtmp2=1e-7 muetmp=1.5 vtmp=0.1 vmaxt1=1e-3 vmaxt2=1e-6 ninvd=1e-9 ninvdt1=1e-3"
    L" ninvdt2=1e-6 nover=3e16 novers=4e16 rd=50 rs=40 rdvd=20 rdtemp1=1e-3 rdtemp2=1e-6 rdvdtemp1=2e-3"
    L" rdvdtemp2=2e-6 rthtemp1=1e-3 prattemp1=1e-3 js0=1e-4 js0sw=1e-9 xti=2 xti2=3 ctemp=0.5 vdiffj=1e-3";

// Heat() overwrites the temperature group inside the instance and returns the slopes of that group
// over the rise, so a test must take its Snapshot() before the next Heat(). Load() has to come
// first: it sets the instance up and runs the temperature pass that provides the ambient values.
template <class T> class HsmhvSelfHeatTest : public ::testing::Test {
protected:
    HsmhvDeck<T> d;
    // `extra` goes last on the card and so overrides a word given earlier: rth0=0 replaces the
    // heat card's 0.1, and coselfheat=0 replaces the 1 set here.
    void Load(const std::wstring& extra,
              const wchar_t* instance = L"m1 d g s b h ad=2e-11 as=3e-11 pd=3e-6 ps=2e-5") {
        d.Read(std::wstring(L".model h nmos level=73 coselfheat=1") + kHeatCard + extra, {instance});
        d.SetupAndTemp();
    }
    HSMHVinstance<T>& Mos() { return d.Mos(L"m1"); }
    // Values come back in the order of `fields`, so index k means the same quantity in two
    // snapshots taken with one list.
    std::vector<double> Snapshot(const std::vector<double HSMHVinstance<T>::*>& fields) {
        std::vector<double> v;
        for (const auto f : fields)
            v.push_back(Mos().*f);
        return v;
    }
    HsmhvTemperature Heat(double ambient, double rise) {
        return HsmhvDeviceTemperature(d.ModelOf(L"m1"), Mos(), ambient, rise);
    }
};
TYPED_TEST_SUITE(HsmhvSelfHeatTest, test_support::HsmhvNumberTypes);

template <class T> using Field = double HSMHVinstance<T>::*;

TYPED_TEST(HsmhvSelfHeatTest, WithoutHeatingThePassGroupStands) {
    // Either word alone turns heating off. The rise of 25 is then ignored: the temperature stays
    // 300.15 instead of 325.15, the slopes are 0 and the instance keeps what the pass left in it.
    for (const wchar_t* off : {L" rth0=0", L" coselfheat=0"}) {
        SCOPED_TRACE(off);
        this->Load(off);
        const double nin = this->Mos().Nin, pb2 = this->Mos().Pb2;
        const HsmhvTemperature t = this->Heat(300.15, 25);
        EXPECT_FALSE(t.selfHeating);
        EXPECT_EQ(t.TTEMP, 300.15);
        EXPECT_EQ(t.beta, 0);
        EXPECT_EQ(t.Pb2, 0);
        EXPECT_EQ(this->Mos().Nin, nin);
        EXPECT_EQ(this->Mos().Pb2, pb2);
    }
    // dtemp belongs to the ambient side and counts even without heating: 300.15 + 5 = 305.15, with
    // the rise of 25 left out.
    this->Load(L" rth0=0", L"m1 d g s b h dtemp=5");
    EXPECT_EQ(this->Heat(300.15, 25).TTEMP, 305.15);
}

TYPED_TEST(HsmhvSelfHeatTest, NoRiseGivesThePassGroupAtTheSameTemperature) {
    using I = HSMHVinstance<TypeParam>;
    const std::vector<Field<TypeParam>> fields = {
        &I::Eg,      &I::beta,      &I::Nin,         &I::mueph_T,     &I::Vmax_T,
        &I::Ninvd_T, &I::Rth,       &I::Powrat_T,    &I::Pb2,         &I::cnst0,
        &I::cnst1,   &I::Psover_d,  &I::Nover_cnst,  &I::Rd0,         &I::Rs0,
        &I::Rdvd_d,  &I::Rdvd_s,    &I::Isat_d,      &I::Isat2_s,     &I::Vknee_d,
        &I::Vknee_s, &I::Ctemp_fac, &I::Exp_vknee_s, &I::Cnst_sti_vt, &I::Nin2_nsti};
    for (const wchar_t* cotemp : {L" cotemp=0", L" cotemp=1", L" cotemp=2"}) {
        SCOPED_TRACE(cotemp);
        // The pass computes the group only without a temperature node: take it from a twin without one.
        this->Load(std::wstring(cotemp) + L" coselfheat=0");
        // Load() has already run one pass at the deck's own temperature; this second one moves the
        // twin's group to 320, the temperature given to Heat() below.
        this->d.Ckt()->temp = 320;
        HSMHVtemp<TypeParam>(this->d.Ckt());
        const std::vector<double> ambient = this->Snapshot(fields);
        this->Load(cotemp);
        // The pass is needed here too, although it leaves the group to Heat(): it sets what
        // follows the ambient temperature, such as Rth, which is among the compared fields.
        this->d.Ckt()->temp = 320;
        HSMHVtemp<TypeParam>(this->d.Ckt());
        // This call also fills the group, so it must stay ahead of the snapshot.
        EXPECT_TRUE(this->Heat(320, 0).selfHeating);
        const std::vector<double> heated = this->Snapshot(fields);
        // The tolerance is purely relative: a field that is 0 in the twin must be exactly 0 here.
        for (std::size_t k = 0; k < fields.size(); ++k)
            EXPECT_NEAR(heated[k], ambient[k], 1e-12 * std::fabs(ambient[k])) << k;
    }
}

TYPED_TEST(HsmhvSelfHeatTest, SlopesMatchDifferencesOverTheRise) {
    using I = HSMHVinstance<TypeParam>;
    using H = HsmhvTemperature;
    using J = HsmhvJunctionSlopes;
    // Fields and slopes are paired by position alone, so an entry added here needs its slope at
    // the same place in the lambda below.
    const std::vector<Field<TypeParam>> fields = {
        &I::Eg,          &I::beta,    &I::beta_inv, &I::Nin,         &I::mueph_T,   &I::Pocket_ln_vt,
        &I::Vmax_T,      &I::Ninvd_T, &I::Pb2,      &I::cnst0,       &I::cnst1,     &I::Nover_cnst,
        &I::Novers_cnst, &I::Rd0,     &I::Rs0,      &I::Rdvd_d,      &I::Rdvd_s,    &I::Isat_d,
        &I::Isat2_s,     &I::Vknee_d, &I::Vknee_s,  &I::Exp_vknee_d, &I::Ctemp_fac, &I::beta_nj};
    const auto slopes = [](const H& t) {
        const J& j = t.junction;
        return std::vector<double>{t.Eg,           t.beta,        t.beta_inv,    t.Nin,     t.mueph_T,
                                   t.Pocket_ln_vt, t.Vmax_T,      t.Ninvd_T,     t.Pb2,     t.cnst0,
                                   t.cnst1,        t.Nover_cnst,  t.Novers_cnst, t.Rd0,     t.Rs0,
                                   t.Rdvd_d,       t.Rdvd_s,      j.Isat_d,      j.Isat2_s, j.Vknee_d,
                                   j.Vknee_s,      j.Exp_vknee_d, j.Ctemp_fac,   j.beta_nj};
    };
    // Half the width of the central difference. At rise 0 the lower point is a rise of -0.01, so
    // the evaluation has to work for a slightly negative rise as well.
    const double h = 0.01;
    for (const wchar_t* cotemp : {L" cotemp=0", L" cotemp=1", L" cotemp=2"}) {
        SCOPED_TRACE(cotemp);
        this->Load(cotemp);
        for (const double rise : {0.0, 40.0}) {
            const std::vector<double> analytic = slopes(this->Heat(310, rise));
            const std::vector<double> at = this->Snapshot(fields);
            this->Heat(310, rise + h);
            const std::vector<double> up = this->Snapshot(fields);
            this->Heat(310, rise - h);
            const std::vector<double> down = this->Snapshot(fields);
            for (std::size_t k = 0; k < fields.size(); ++k) {
                const double fd = (up[k] - down[k]) / (2 * h);
                // The second term covers rounding in the difference: an error of about 2e-16 of
                // the value, divided by 0.02, is 1e-14 of it. It also gives room where the slope
                // is 0, as for a drift resistance that the switch keeps cold.
                EXPECT_NEAR(analytic[k], fd, 1e-6 * std::fabs(fd) + 1e-12 * std::fabs(at[k]))
                    << k << " rise " << rise;
            }
        }
    }
}

TYPED_TEST(HsmhvSelfHeatTest, TheTemperatureSwitchChoosesWhichResistancesHeat) {
    struct Case {
        const wchar_t* cotemp;
        bool rdHeats, rdvdHeats;
    };
    const Case cases[] = {
        {L" cotemp=0", true, false}, {L" cotemp=1", false, false}, {L" cotemp=2", true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cotemp);
        this->Load(c.cotemp);
        // The baseline is taken at rise 0 and the same ambient 310, because the pass in Load() ran
        // at another temperature and would make even an unheated resistance differ.
        this->Heat(310, 0);
        const double rd = this->Mos().Rd0, rdvd = this->Mos().Rdvd_d, rth = this->Mos().Rth;
        const HsmhvTemperature t = this->Heat(310, 30);
        EXPECT_EQ(this->Mos().Rd0 != rd, c.rdHeats);
        // The returned slope must agree with the value: it is non-zero exactly where the
        // resistance moved between the two rises.
        EXPECT_EQ(t.Rd0 != 0, c.rdHeats);
        EXPECT_EQ(this->Mos().Rdvd_d != rdvd, c.rdvdHeats);
        EXPECT_EQ(t.Rdvd_d != 0, c.rdvdHeats);
        EXPECT_EQ(this->Mos().Rth, rth); // the thermal resistance follows the ambient temperature
    }
}

} // namespace
} // namespace tarvex

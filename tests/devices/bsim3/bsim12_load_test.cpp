// The BSIM1 and BSIM2 loads: the companion model's conductances against
// numerical derivatives of the currents it makes, over every node of each
// instance (the terminals and the internal drain and source behind the series
// resistors), through the regions of each model, in reverse mode and with the
// body biased both ways, for n and p devices; in DC and in a transient step,
// where the charges enter too.
#include "engine/devices/bsim3/b1/b1_device.h"
#include "engine/devices/bsim3/b2/b2_device.h"
#include "tests/support/fet_load_deck.h"
#include "tests/support/number_types.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <span>
#include <string>
#include <vector>

namespace tarvex {
namespace {

using test_support::FetBias;
using test_support::FetJacobianInstance;
using test_support::JacobianTolerance;

template <class T, class M, class I, typename test_support::FetDeckSlots<T>::Setup S,
          typename test_support::FetDeckSlots<T>::Temperature Te, typename test_support::FetDeckSlots<T>::Load L>
struct Bsim12Deck : test_support::FetLoadDeck<T, M, I, M::kDeviceType, S, Te, L> {
    using R = typename T::Real;

    // The last iterate's state at the voltages the present node voltages give,
    // so that no limiting acts.
    void SettleState(I& here) {
        const R type = static_cast<R>(this->ModelOf(here.name.c_str()).type);
        const std::vector<R>& v = this->Ckt()->CKTrhsOld;
        const auto V = [&](std::int32_t n) { return v[static_cast<std::size_t>(n)]; };
        std::vector<R>& s0 = this->Ckt()->states[0];
        const std::size_t st = here.states;
        const R sp = V(here.SNodePrime());
        const R vds = type * (V(here.DNodePrime()) - sp), vbs = type * (V(here.BNode()) - sp);
        s0[st + kB12Vds] = vds;
        s0[st + kB12Vgs] = type * (V(here.GNode()) - sp);
        s0[st + kB12Vbs] = vbs;
        s0[st + kB12Vbd] = vbs - vds;
        here.von = type * R(-10); // the gate limiting's threshold far below every bias
    }
};

template <class T>
using B1Deck = Bsim12Deck<T, B1model<T>, B1instance<T>, &B1setup<T>, &B1temp<T>,
                          &Bsim12Load<T, B1model<T>, &B1evaluate<T>>>;
template <class T>
using B2Deck = Bsim12Deck<T, B2model<T>, B2instance<T>, &B2setup<T>, &B2temp<T>,
                          &Bsim12Load<T, B2model<T>, &B2evaluate<T>>>;

template <class T> using Bsim12LoadJacobianTest = test_support::EachNumberType<T>;
TYPED_TEST_SUITE(Bsim12LoadJacobianTest, test_support::NumberTypes);

// The n and p cards of the reference decks (a 1.2 um process), here with the
// 40/60 partition on the BSIM1 n card, and for BSIM1 without the subthreshold
// current (n0 = 200): its conductances are the published model's, which leave
// out the derivatives of the limiting current's denominator.
const wchar_t* const kB2Cards[] = {
    L".model nj nmos level=5 vfb=-0.9 lvfb=0.05 wvfb=-0.02 phi=0.8 k1=1.0 lk1=-0.08 wk1=0.03 k2=0.03 lk2=0.01 "
    L"eta0=0.005 leta0=0.004 etab=-0.002 dl=0.2 dw=0.3 mu0=500 mu0b=2 mus0=600 lmus0=-40 musb=-5 mu20=1.5 "
    L"mu2b=0.1 mu2g=0.05 mu30=8 lmu30=-2 mu3b=-0.5 mu3g=-0.4 mu40=-0.3 mu4b=0.02 mu4g=0.03 ua0=0.15 lua0=0.02 "
    L"uab=-0.01 ub0=0.01 ubb=0.001 u10=0.05 lu10=0.05 u1b=-0.005 u1d=0.3 n0=1.3 ln0=0.1 nb=0.4 nd=0.05 "
    L"vof0=1.5 vofb=-0.05 vofd=0.01 ai0=0.5 lai0=0.2 aib=0.05 bi0=20 lbi0=5 bib=0.5 vghigh=0.2 vglow=-0.15 "
    L"tox=0.02 vdd=5 vgg=5 vbb=-5 rsh=20 js=1e-4 pb=0.8 mj=0.5 pbsw=0.9 mjsw=0.33 cj=3e-4 cjsw=3e-10 "
    L"cgso=3e-10 cgdo=3e-10 cgbo=4e-10",
    L".model pj pmos level=5 vfb=-0.2 lvfb=-0.03 phi=0.75 k1=0.6 lk1=-0.04 k2=0.02 eta0=0.006 etab=-0.003 "
    L"dl=0.25 dw=0.35 mu0=200 mu0b=1 mus0=250 musb=-2 mu20=1.4 mu2b=0.05 mu2g=0.03 mu30=5 mu3b=-0.3 mu3g=-0.2 "
    L"mu40=-0.2 ua0=0.12 uab=-0.008 ub0=0.008 u10=0.04 u1b=-0.004 u1d=0.25 n0=1.4 nb=0.3 nd=0.04 vof0=1.6 "
    L"vofb=-0.04 vofd=0.01 ai0=0.3 aib=0.02 bi0=25 bib=0.4 vghigh=0.2 vglow=-0.15 tox=0.02 vdd=5 vgg=5 vbb=-5 "
    L"rsh=40 js=1e-4 pb=0.85 mj=0.45 pbsw=0.9 mjsw=0.3 cj=4e-4 cjsw=3.5e-10 cgso=3e-10 cgdo=3e-10 cgbo=4e-10",
};
const wchar_t* const kB1Cards[] = {
    L".model nj nmos level=4 vfb=-0.8 lvfb=0.04 wvfb=-0.02 phi=0.75 k1=1.0 lk1=-0.1 wk1=0.02 k2=0.05 lk2=0.01 "
    L"eta=0.01 leta=0.005 x2e=-0.005 x3e=0.001 lx3e=0.0005 dl=0.2 dw=0.3 muz=600 x2mz=5 mus=700 lmus=-50 "
    L"x2ms=-5 x3ms=10 lx3ms=2 u0=0.05 lu0=0.02 x2u0=-0.005 u1=0.1 lu1=0.05 x2u1=-0.01 x3u1=0.01 n0=200 "
    L"nb=0.3 nd=0.02 tox=0.025 vdd=5 xpart=0 rsh=20 js=1e-4 pb=0.8 mj=0.5 pbsw=0.9 mjsw=0.33 cj=3e-4 "
    L"cjsw=3e-10 cgso=3e-10 cgdo=3e-10 cgbo=4e-10",
    L".model pj pmos level=4 vfb=-0.25 lvfb=-0.02 phi=0.7 k1=0.55 lk1=-0.05 k2=0.02 eta=0.008 x2e=-0.004 "
    L"x3e=0.0008 dl=0.25 dw=0.35 muz=230 x2mz=2 mus=260 x2ms=-2 x3ms=4 u0=0.06 x2u0=-0.004 u1=0.05 "
    L"x2u1=-0.005 x3u1=0.005 n0=200 nb=0.2 nd=0.02 tox=0.025 vdd=5 xpart=1 rsh=40 js=1e-4 pb=0.85 mj=0.45 "
    L"pbsw=0.9 mjsw=0.3 cj=4e-4 cjsw=3.5e-10 cgso=3e-10 cgdo=3e-10 cgbo=4e-10",
};

const FetJacobianInstance kBsim12Instances[] = {
    {L"m1", L"m1 m1d m1g m1s m1b nj l=1.2u w=4u ad=8p as=8p pd=12u ps=12u", 1, false},
    {L"m2", L"m2 m2d m2g m2s m2b nj l=3u w=10u ad=20p as=20p pd=24u ps=24u nrd=0 nrs=2", 1, false},
    {L"m3", L"m3 m3d m3g m3s m3b pj l=3u w=10u ad=20p as=20p pd=24u ps=24u", -1, false},
};

// BSIM2 through its subthreshold (the gate below vglow over the threshold),
// transition and strong-inversion regions, with impact ionisation in
// saturation; the body below the source and the drain.
const FetBias kB2Biases[] = {
    {"subthreshold", 2.0, 0.5, 0.0, -0.5},
    {"transition", 2.0, 1.05, 0.0, -0.5},
    {"linear", 0.1, 3.0, 0.0, -0.2},
    {"saturation", 4.0, 2.0, 0.1, -0.5},
    {"reverse saturation", -3.0, 2.0, 0.1, -3.5},
    {"reverse linear", -0.1, 3.0, 0.05, -0.3},
    {"forward body bias", 2.0, 2.0, 0.0, 0.3},
};
// BSIM1 above threshold; its body effect is the published model's only
// with the body below the source.
const FetBias kB1Biases[] = {
    {"linear", 0.1, 3.0, 0.0, -0.2},
    {"saturation", 4.0, 2.0, 0.1, -0.5},
    {"beyond vdd", 5.5, 3.0, 0.0, -1.0},
    {"reverse saturation", -3.0, 2.0, 0.1, -3.5},
    {"reverse linear", -0.1, 3.0, 0.05, -0.3},
};

// Every stamped conductance matches its difference within the rounding of its
// row's current alone; 1e-7 of it and 1 pS more leave room for the
// differences' truncation.
constexpr JacobianTolerance kBsim12Jacobian{1e-7, 1e-12, true};

template <class Deck, std::size_t NC, std::size_t NB>
void CheckJacobians(const wchar_t* const (&cards)[NC], const FetBias (&biases)[NB], bool transient) {
    Deck d;
    test_support::PrepareFetDeck(d, cards, L"", kBsim12Instances);
    // The junctions' companion currents carry gmin once more than their
    // conductances (the published form): without gmin both are exact.
    d.Ckt()->CKTgmin = 0;
    if (transient) test_support::StartFirstTransientStep(d.Ckt());
    // The terminals as the bias gives them, the internal drain and source a little inside them.
    test_support::ExpectConductancesAtEachBias(d, biases, kBsim12Instances, kBsim12Jacobian);
}

TYPED_TEST(Bsim12LoadJacobianTest, Bsim2DcConductancesAreTheDerivativesOfTheCurrents) {
    CheckJacobians<B2Deck<TypeParam>>(kB2Cards, kB2Biases, false);
}

// A backward-Euler step of 1 ns from zero charges: the charge conductances
// are the derivatives of the charges (the fixed 40/60 partition).
TYPED_TEST(Bsim12LoadJacobianTest, Bsim2TransientConductancesAreTheDerivativesOfTheCharges) {
    CheckJacobians<B2Deck<TypeParam>>(kB2Cards, kB2Biases, true);
}

TYPED_TEST(Bsim12LoadJacobianTest, Bsim1DcConductancesAreTheDerivativesOfTheCurrents) {
    CheckJacobians<B1Deck<TypeParam>>(kB1Cards, kB1Biases, false);
}

// Both partitions: 40/60 on the n card, 0/100 on the p card.
TYPED_TEST(Bsim12LoadJacobianTest, Bsim1TransientConductancesAreTheDerivativesOfTheCharges) {
    CheckJacobians<B1Deck<TypeParam>>(kB1Cards, kB1Biases, true);
}

} // namespace
} // namespace tarvex

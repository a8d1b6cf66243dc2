// The BSIM3 load: the companion model's conductances against numerical
// derivatives of the currents it makes, over every node of each instance (the
// terminals, the internal drain and source behind the series resistors and the
// charge node of the non-quasi-static model), from cut-off through
// subthreshold to the linear region and saturation, in reverse mode, with the
// body biased both ways, for n and p devices; in DC and in a transient step,
// where the charges of each charge model enter too.
#include "engine/devices/bsim3/bsim3/bsim3_device.h"
#include "engine/netlist/models/model_types.h"
#include "tests/support/fet_load_deck.h"
#include "tests/support/number_types.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cwchar>
#include <string>
#include <vector>

namespace tarvex {
namespace {

using test_support::ExpectConductancesAtEachBias;
using test_support::FetBias;
using test_support::FetJacobianInstance;
using test_support::FetLoadDeck;
using test_support::ForEachTransientChargeModel;
using test_support::PrepareFetDeck;

template <class T>
struct Bsim3Deck : FetLoadDeck<T, BSIM3model<T>, BSIM3instance<T>, kBsim3Type, &BSIM3setup<T>, &BSIM3temp<T>,
                               &BSIM3load<T>> {
    using Base = FetLoadDeck<T, BSIM3model<T>, BSIM3instance<T>, kBsim3Type, &BSIM3setup<T>, &BSIM3temp<T>,
                             &BSIM3load<T>>;
    using Base::Ckt;
    using typename Base::R;

    // The last iterate's state at the voltages the present node voltages give,
    // so that no limiting acts.
    void SettleState(BSIM3instance<T>& here) {
        const R type = static_cast<R>(this->ModelOf(here.name.c_str()).type);
        const std::vector<R>& v = Ckt()->CKTrhsOld;
        const auto V = [&](std::int32_t n) { return v[static_cast<std::size_t>(n)]; };
        std::vector<R>& s0 = Ckt()->states[0];
        const std::size_t st = here.states;
        const R sp = V(here.SNodePrime());
        const R vds = type * (V(here.DNodePrime()) - sp), vbs = type * (V(here.BNode()) - sp);
        s0[st + kB3Vds] = vds;
        s0[st + kB3Vgs] = type * (V(here.GNode()) - sp);
        s0[st + kB3Vbs] = vbs;
        s0[st + kB3Vbd] = vbs - vds;
        s0[st + kB3Qdef] = type * V(here.QNode());
    }
};

template <class T> using Bsim3LoadJacobianTest = test_support::EachNumberType<T>;
TYPED_TEST_SUITE(Bsim3LoadJacobianTest, test_support::NumberTypes);

// Cards of a 0.35 um process (those of the reference decks, unbinned), with
// the drain-source resistance inside the channel, series resistors from the
// sheet resistance and junctions; each test adds its charge model.
const wchar_t* const kBsim3JacobianCards[] = {
    L".model nj nmos level=49 version=3.3.0 tox=7.6e-9 toxm=7.6e-9 xj=1.6e-7 nch=2.2e17 vth0=0.52 k1=0.58 "
    L"k2=-0.02 k3=12 k3b=-1.5 w0=2.2e-6 nlx=1.6e-7 dvt0w=0 dvt1w=5.3e6 dvt2w=-0.032 dvt0=2.6 dvt1=0.52 "
    L"dvt2=-0.05 u0=0.042 ua=1.2e-9 ub=1.8e-18 uc=2.5e-11 vsat=1.05e5 a0=1.1 ags=0.25 b0=1.5e-7 b1=1e-6 "
    L"keta=-0.01 a1=0 a2=0.9 rdsw=900 prwg=0.05 prwb=-0.02 wr=1 wint=4e-8 lint=2.5e-8 dwg=-8e-9 dwb=5e-9 "
    L"voff=-0.09 nfactor=1.2 cit=0 cdsc=2.4e-4 eta0=0.06 etab=-0.05 dsub=0.58 pclm=1.4 pdiblc1=0.25 "
    L"pdiblc2=3e-3 pdiblcb=-0.05 drout=0.6 pscbe1=5e8 pscbe2=4e-6 pvag=0.3 delta=0.01 alpha0=2e-8 "
    L"alpha1=0.2 beta0=25 rsh=2.5 mobmod=1 xpart=0.4 cgdo=2.4e-10 cgso=2.4e-10 cgbo=1e-10 cj=9.5e-4 pb=0.8 "
    L"mj=0.36 cjsw=2.8e-10 pbsw=0.85 mjsw=0.3 cjswg=2.8e-10 js=1e-5 jsw=1e-11 nj=1",
    L".model pj pmos level=49 version=3.3.0 tox=7.6e-9 toxm=7.6e-9 xj=1.6e-7 nch=8.5e16 vth0=-0.68 k1=0.48 "
    L"k2=-0.01 k3=10 k3b=1.2 w0=2.5e-6 nlx=2.2e-7 dvt0w=0 dvt1w=5.3e6 dvt2w=-0.032 dvt0=2.2 dvt1=0.55 "
    L"dvt2=-0.03 u0=0.0105 ua=1.3e-9 ub=1.5e-21 uc=-4.5e-11 vsat=1.2e5 a0=0.95 ags=0.15 b0=3e-7 b1=5e-6 "
    L"keta=-0.006 a1=0 a2=0.85 rdsw=2400 prwg=-0.02 prwb=0 wr=1 wint=5e-8 lint=3e-8 dwg=-1e-8 dwb=3e-9 "
    L"voff=-0.11 nfactor=1.3 cit=0 cdsc=2.4e-4 eta0=0.1 etab=-0.06 dsub=0.9 pclm=2.2 pdiblc1=0.04 "
    L"pdiblc2=2e-3 pdiblcb=0.05 drout=0.3 pscbe1=4e9 pscbe2=1e-9 pvag=0 delta=0.01 alpha0=0 alpha1=0 "
    L"beta0=30 rsh=2.7 mobmod=3 xpart=0.5 cgdo=2.9e-10 cgso=2.9e-10 cgbo=1e-10 cj=1.4e-3 pb=0.95 mj=0.5 "
    L"cjsw=3.5e-10 pbsw=0.85 mjsw=0.35 cjswg=3.5e-10 js=1e-5 jsw=1e-11 nj=1",
};

// The body below the source and the drain (by 0.1 V in cut-off, 2 V with the
// body biased in reverse).
const FetBias kBsim3JacobianBiases[] = {
    {"cut-off", 1.5, -0.3, 0.0, -0.1},
    {"subthreshold", 1.0, 0.35, 0.0, -0.5},
    {"linear", 0.1, 2.0, 0.0, -0.2},
    {"saturation", 2.5, 1.5, 0.1, -0.5},
    {"reverse saturation", -2.0, 1.2, 0.1, -2.5},
    {"reverse linear", -0.1, 2.0, 0.05, -0.3},
    {"reverse body bias", 1.5, 1.2, 0.0, -2.0},
};
// The body 0.3 V above the source. At vbs >= 0 the model's smoothed body bias
// vbsc + (t0 + t1) / 2 (t0 = vbs - vbsc - 0.001) falls below vbs and is replaced
// by vbs, but the load keeps the smoothing's slope (1 + t0 / t1) / 2, short of 1
// by 0.001 / (vbs - vbsc) = 3.3e-5 here (vbsc = -30 V): every derivative by the
// body voltage is that much smaller than the current's, and the entries that sum
// such terms part by up to 5.1e-5 (the published model's form).
const FetBias kBsim3ForwardBodyBias[] = {{"forward body bias", 1.5, 1.2, 0.0, 0.3}};

// With and without series resistors, a multiplier, the non-quasi-static model
// and a p device. `forwardOnly`: in a transient the charge node's rows and
// columns are stamped in the instance's forward frame in either mode (its
// conductances to d' and s' are those of the forward frame's drain and source,
// the published model's form), so in reverse mode they are not the derivatives.
const FetJacobianInstance kBsim3JacobianInstances[] = {
    {L"m1", L"m1 m1d m1g m1s m1b nj l=0.35u w=2u ad=2p as=2p pd=6u ps=6u nrd=1 nrs=1", 1, false},
    {L"m2", L"m2 m2d m2g m2s m2b nj l=1u w=10u m=2 ad=10p as=10p pd=22u ps=22u", 1, false},
    {L"m3", L"m3 m3d m3g m3s m3b nj l=0.35u w=2u ad=2p as=2p pd=6u ps=6u nrd=1 nrs=2 nqsmod=1", 1, true},
    {L"m4", L"m4 m4d m4g m4s m4b pj l=0.5u w=5u ad=5p as=5p pd=12u ps=12u nrd=1 nrs=1", -1, false},
};

// The terminals as the bias gives them, the internal drain and source a little
// inside them and the charge node at `deficit` times the gate voltage.
template <class T>
void SetBsim3Bias(Bsim3Deck<T>& d, BSIM3instance<T>& here, const FetBias& b, double sign, double deficit) {
    test_support::SetFetTerminalBias(d, here, b, sign);
    if (here.QNode() > 0)
        d.Ckt()->CKTrhsOld[static_cast<std::size_t>(here.QNode())] = static_cast<RealOf<T>>(sign * (deficit * b.vg));
}

// Every stamped conductance matches its difference within the rounding of its
// row's current alone; 1e-8 of it and 1 pS more leave room for the differences'
// truncation. With the body above the source the entries part by up to 5.1e-5.
constexpr test_support::JacobianTolerance kBsim3Jacobian{1e-8, 1e-12, true};
constexpr test_support::JacobianTolerance kBsim3ForwardBodyJacobian{6e-5, 1e-12, true};

template <class T> void CheckBsim3Jacobians(Bsim3Deck<T>& d, double deficit) {
    const auto bias = [&](const FetBias& b, const FetJacobianInstance& i) {
        if (i.forwardOnly && deficit != 0 && b.vd < b.vs) return false;
        SetBsim3Bias(d, d.Mos(i.name), b, i.sign, deficit);
        return true;
    };
    ExpectConductancesAtEachBias(d, kBsim3JacobianBiases, kBsim3JacobianInstances, kBsim3Jacobian, bias);
    ExpectConductancesAtEachBias(d, kBsim3ForwardBodyBias, kBsim3JacobianInstances, kBsim3ForwardBodyJacobian,
                                 bias);
}

TYPED_TEST(Bsim3LoadJacobianTest, DcConductancesAreTheDerivativesOfTheCurrents) {
    Bsim3Deck<TypeParam> d;
    PrepareFetDeck(d, kBsim3JacobianCards, L" capmod=3", kBsim3JacobianInstances);
    CheckBsim3Jacobians(d, 0.0);
}

// A backward-Euler step of 1 ns from zero charges (StartFirstTransientStep), in
// each charge model.
TYPED_TEST(Bsim3LoadJacobianTest, TransientConductancesAreTheDerivativesOfTheCharges) {
    ForEachTransientChargeModel<Bsim3Deck<TypeParam>>(
        {L" capmod=0", L" capmod=1", L" capmod=2", L" capmod=3"}, kBsim3JacobianCards, kBsim3JacobianInstances,
        [](Bsim3Deck<TypeParam>& d) { CheckBsim3Jacobians(d, 1e-5); });
}

} // namespace
} // namespace tarvex

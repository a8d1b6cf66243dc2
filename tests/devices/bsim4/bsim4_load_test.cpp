// The BSIM4 load: the companion model's conductances against numerical
// derivatives of the currents it makes, over every node of each instance
// (terminals and internal nodes), in forward and reverse mode, from
// subthreshold to saturation, with the gate-resistance networks, the body
// resistor networks, the bias-dependent series resistances, gate tunnelling,
// GIDL/GISL, fingers and both polarities; in DC and in a transient step, where
// the charges and the charge-deficit model enter too.
#include "tests/devices/bsim4/bsim4_test_deck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cwchar>
#include <string>
#include <vector>

namespace tarvex {
namespace {

using test_support::Bsim4Deck;
using test_support::Bsim4NumberTypes;
using test_support::ExpectConductancesAtEachBias;
using test_support::FetBias;
using test_support::FetJacobianInstance;
using test_support::PrepareFetDeck;
using test_support::StartFirstTransientStep;

template <class T> class Bsim4LoadJacobianTest : public ::testing::Test {
protected:
    Bsim4Deck<T> deck;
};
TYPED_TEST_SUITE(Bsim4LoadJacobianTest, Bsim4NumberTypes);

// A 45 nm-like card with every current of the model switched on; each instance
// line adds its own selectors.
const wchar_t* const kBsim4JacobianCards[] = {
    L".model nj nmos level=54 toxe=1.8n toxp=1.4n toxm=1.8n vth0=0.4 k1=0.45 k2=0.02 lpe0=3e-8 dvtp0=1e-10 "
    L"dvtp1=0.1 ndep=3e18 ngate=2e20 xj=2e-8 u0=0.04 ua=6e-10 ub=1.2e-18 vsat=1.3e5 rdsw=150 rdswmin=50 "
    L"rdw=80 rsw=80 prwg=0.1 prwb=0.05 voff=-0.1 nfactor=1.5 eta0=0.01 minv=0.05 pclm=0.1 pdiblc2=0.002 "
    L"fprout=0.2 pdits=0.1 pditsd=0.2 alpha0=0.07 beta0=25 agidl=1e-9 bgidl=2e9 cgidl=0.01 agisl=1e-9 "
    L"bgisl=2e9 cgisl=0.01 igcmod=1 igbmod=1 aigc=0.012 bigc=0.0028 cigc=0.002 lambda=1e-10 vtl=2e5 "
    L"xrcrg1=12 xrcrg2=5 rshg=2 rsh=5 cgso=1e-10 cgdo=1e-10 cgbo=1e-11 cgsl=1e-10 cgdl=1e-10 jss=1e-4 "
    L"jsws=1e-11 jtss=1e-6 jtssws=1e-12 njts=20 diomod=2 cjs=1e-3 cjsws=1e-10 cjswgs=2e-10 xpart=0.4",
    L".model pj pmos level=54 toxe=1.9n toxp=1.5n toxm=1.9n vth0=-0.38 k1=0.4 ndep=2.5e18 xj=2e-8 u0=0.012 "
    L"vsat=1e5 rdsw=250 mobmod=1 capmod=1 igcmod=2 aigc=0.01 agidl=5e-10 bgidl=2e9 cgidl=0.01 rbodymod=1 "
    L"rgatemod=1 rshg=5 diomod=1 cjs=1e-3 xpart=0.5",
};

const FetBias kBsim4JacobianBiases[] = {
    {"saturation", 1.0, 0.9, 0.05, -0.2},      {"triode", 0.15, 1.0, 0.02, -0.1},
    {"subthreshold", 0.8, 0.2, 0.0, -0.3},     {"reverse", -0.7, 0.6, 0.05, -0.9},
    {"reverse triode", -0.1, 0.9, 0.01, -0.3}, {"accumulation", 0.6, -0.8, 0.0, 0.1},
};

// Node voltages for an instance: its terminals as the bias gives them (the p
// instance mirrored), its internal nodes a little inside the terminals; the
// charge-deficit node at `deficit` times the gate voltage.
template <class T>
void SetBsim4Bias(Bsim4Deck<T>& d, const std::wstring& name, const FetBias& b, double sign, double deficit) {
    std::vector<RealOf<T>>& v = d.Ckt()->CKTrhsOld;
    const auto set = [&](const std::wstring& node, double value) {
        const std::int32_t n = d.NodeOf(node.c_str());
        if (n > 0) v[static_cast<std::size_t>(n)] = static_cast<RealOf<T>>(sign * value);
    };
    const std::wstring p = name + L"#";
    set(name + L"d", b.vd);
    set(name + L"g", b.vg);
    set(name + L"s", b.vs);
    set(name + L"b", b.vb);
    set(p + L"drain", 0.97 * b.vd + 0.03 * b.vs);
    set(p + L"source", 0.97 * b.vs + 0.03 * b.vd);
    set(p + L"gate", 0.98 * b.vg);
    set(p + L"midgate", 0.99 * b.vg);
    set(p + L"dbody", 0.9 * b.vb);
    set(p + L"body", 0.95 * b.vb);
    set(p + L"sbody", 0.92 * b.vb);
    set(p + L"charge", deficit * b.vg);
}

// `forwardOnly`: the charge-deficit node's conductances are those of the
// instance's forward frame in either mode (the published model's form), so in
// reverse mode they are not the derivatives; the converged solution does not
// depend on them.
const FetJacobianInstance kBsim4JacobianInstances[] = {
    {L"m1", L"m1 m1d m1g m1s m1b nj l=45n w=1u ad=0.1p as=0.1p pd=1.2u ps=1.2u", 1, false},
    {L"m2",
     L"m2 m2d m2g m2s m2b nj l=60n w=2u nf=2 rgatemod=2 rbodymod=2 ad=0.2p as=0.2p pd=2.4u ps=2.4u "
     L"nrd=1 nrs=1",
     1, false},
    {L"m3", L"m3 m3d m3g m3s m3b nj l=45n w=1u rgatemod=3 trnqsmod=1 ad=0.1p as=0.1p pd=1.2u ps=1.2u", 1,
     true},
    {L"m4", L"m4 m4d m4g m4s m4b pj l=90n w=2u m=2 ad=0.2p as=0.2p pd=2.4u ps=2.4u", -1, false},
};

// The stamped conductances within 2e-6 of the differences, besides the rounding
// of each row's current.
constexpr test_support::JacobianTolerance kBsim4Jacobian{2e-6, 1e-11, true};

template <class T> void CheckBsim4Jacobians(Bsim4Deck<T>& d, double deficit) {
    ExpectConductancesAtEachBias(d, kBsim4JacobianBiases, kBsim4JacobianInstances, kBsim4Jacobian,
                                 [&](const FetBias& b, const FetJacobianInstance& i) {
                                     if (i.forwardOnly && deficit != 0 && b.vd < b.vs) return false;
                                     std::fill(d.Ckt()->CKTrhsOld.begin(), d.Ckt()->CKTrhsOld.end(),
                                               RealOf<T>(0));
                                     SetBsim4Bias(d, i.name, b, i.sign, deficit);
                                     return true;
                                 });
}

TYPED_TEST(Bsim4LoadJacobianTest, DcConductancesAreTheDerivativesOfTheCurrents) {
    for (const wchar_t* rdsmod : {L" rdsmod=0", L" rdsmod=1"}) {
        SCOPED_TRACE(std::string(rdsmod, rdsmod + std::wcslen(rdsmod)));
        Bsim4Deck<TypeParam> d;
        PrepareFetDeck(d, kBsim4JacobianCards, rdsmod, kBsim4JacobianInstances);
        // Outside a transient the deficit node carries no charge: its relaxation
        // conductance is stamped without its bias derivatives.
        CheckBsim4Jacobians(d, 0.0);
    }
}

// A backward-Euler step of 1 ns from zero charges (StartFirstTransientStep).
TYPED_TEST(Bsim4LoadJacobianTest, TransientConductancesAreTheDerivativesOfTheCharges) {
    test_support::ForEachTransientChargeModel<Bsim4Deck<TypeParam>>(
        {L" capmod=2", L" capmod=0"}, kBsim4JacobianCards, kBsim4JacobianInstances,
        [](Bsim4Deck<TypeParam>& d) { CheckBsim4Jacobians(d, 1e-5); });
}

} // namespace
} // namespace tarvex

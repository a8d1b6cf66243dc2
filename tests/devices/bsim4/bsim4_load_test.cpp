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
#include <cmath>
#include <cwchar>
#include <limits>
#include <string>
#include <vector>

namespace tarvex {
namespace {

using test_support::Bsim4Deck;
using test_support::Bsim4NumberTypes;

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

// Central differences of the node currents against the stamped conductances.
template <class T> void ExpectBsim4JacobianMatchesCurrents(Bsim4Deck<T>& d, BSIM4instance<T>& here) {
    using R = RealOf<T>;
    std::vector<std::int32_t> nodes;
    for (std::int32_t n : here.nodes)
        if (n != 0 && std::find(nodes.begin(), nodes.end(), n) == nodes.end()) nodes.push_back(n);
    std::vector<R>& v = d.Ckt()->CKTrhsOld;
    const std::vector<R> base = v;
    d.SettleState(here);
    d.Load();
    std::vector<std::vector<R>> g(nodes.size(), std::vector<R>(nodes.size()));
    // The rounding a row's current carries: its terms' magnitudes (the body
    // network's 1e3 S across volts dwarfs the tunnelling conductances).
    std::vector<double> rounding(nodes.size());
    const double eps = static_cast<double>(std::numeric_limits<R>::epsilon());
    for (std::size_t r = 0; r < nodes.size(); ++r) {
        double terms = std::fabs(static_cast<double>(d.Ckt()->rhs[static_cast<std::size_t>(nodes[r])]));
        for (std::size_t c = 0; c < nodes.size(); ++c) {
            g[r][c] = d.Element(nodes[r], nodes[c]);
            terms += std::fabs(static_cast<double>(g[r][c] * v[static_cast<std::size_t>(nodes[c])]));
        }
        rounding[r] = 8 * eps * terms;
    }
    const R h = R(1e-6);
    for (std::size_t c = 0; c < nodes.size(); ++c) {
        std::vector<R> up(nodes.size()), down(nodes.size());
        for (int sign : {1, -1}) {
            v = base;
            v[static_cast<std::size_t>(nodes[c])] += R(sign) * h;
            d.SettleState(here);
            d.Load();
            for (std::size_t r = 0; r < nodes.size(); ++r)
                (sign > 0 ? up : down)[r] = d.NodeCurrent(nodes[r]);
        }
        for (std::size_t r = 0; r < nodes.size(); ++r) {
            const double numeric = static_cast<double>((up[r] - down[r]) / (R(2) * h));
            const double stamped = static_cast<double>(g[r][c]);
            EXPECT_NEAR(stamped, numeric,
                        2e-6 * std::fabs(stamped) + 1e-11 + rounding[r] / static_cast<double>(h))
                << "row " << r << " column " << c << " of " << nodes.size() << " nodes";
        }
    }
    v = base;
}

struct Bsim4JacobianBias {
    const char* what;
    double vd, vg, vs, vb;
};
const Bsim4JacobianBias kBsim4JacobianBiases[] = {
    {"saturation", 1.0, 0.9, 0.05, -0.2},      {"triode", 0.15, 1.0, 0.02, -0.1},
    {"subthreshold", 0.8, 0.2, 0.0, -0.3},     {"reverse", -0.7, 0.6, 0.05, -0.9},
    {"reverse triode", -0.1, 0.9, 0.01, -0.3}, {"accumulation", 0.6, -0.8, 0.0, 0.1},
};

// Node voltages for an instance: its terminals as the bias gives them (the p
// instance mirrored), its internal nodes a little inside the terminals; the
// charge-deficit node at `deficit` times the gate voltage.
template <class T>
void SetBsim4Bias(Bsim4Deck<T>& d, const std::wstring& name, const Bsim4JacobianBias& b, double sign,
                  double deficit) {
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

// The instances: node names are the instance name followed by d, g, s, b.
// `forwardOnly`: the charge-deficit node's conductances are those of the
// instance's forward frame in either mode (the published model's form), so in
// reverse mode they are not the derivatives; the converged solution does not
// depend on them.
struct Bsim4JacobianInstance {
    const wchar_t* name;
    const wchar_t* card;
    double sign;
    bool forwardOnly;
};
const Bsim4JacobianInstance kBsim4JacobianInstances[] = {
    {L"m1", L"m1 m1d m1g m1s m1b nj l=45n w=1u ad=0.1p as=0.1p pd=1.2u ps=1.2u", 1, false},
    {L"m2",
     L"m2 m2d m2g m2s m2b nj l=60n w=2u nf=2 rgatemod=2 rbodymod=2 ad=0.2p as=0.2p pd=2.4u ps=2.4u "
     L"nrd=1 nrs=1",
     1, false},
    {L"m3", L"m3 m3d m3g m3s m3b nj l=45n w=1u rgatemod=3 trnqsmod=1 ad=0.1p as=0.1p pd=1.2u ps=1.2u", 1,
     true},
    {L"m4", L"m4 m4d m4g m4s m4b pj l=90n w=2u m=2 ad=0.2p as=0.2p pd=2.4u ps=2.4u", -1, false},
};

template <class T> void PrepareBsim4JacobianDeck(Bsim4Deck<T>& d, const wchar_t* rdsmod) {
    std::vector<std::wstring> lines = {L"t"};
    for (const wchar_t* card : kBsim4JacobianCards)
        lines.push_back(std::wstring(card) + rdsmod);
    for (const Bsim4JacobianInstance& i : kBsim4JacobianInstances)
        lines.push_back(i.card);
    lines.push_back(L".end");
    d.ParseLines(lines);
    d.Prepare();
}

template <class T> void CheckBsim4Jacobians(Bsim4Deck<T>& d, double deficit) {
    for (const Bsim4JacobianBias& b : kBsim4JacobianBiases) {
        SCOPED_TRACE(b.what);
        for (const Bsim4JacobianInstance& i : kBsim4JacobianInstances) {
            if (i.forwardOnly && deficit != 0 && b.vd < b.vs) continue;
            SCOPED_TRACE(std::string(i.name, i.name + std::wcslen(i.name)));
            std::fill(d.Ckt()->CKTrhsOld.begin(), d.Ckt()->CKTrhsOld.end(), RealOf<T>(0));
            SetBsim4Bias(d, i.name, b, i.sign, deficit);
            ExpectBsim4JacobianMatchesCurrents(d, d.Mos(i.name));
        }
    }
}

TYPED_TEST(Bsim4LoadJacobianTest, DcConductancesAreTheDerivativesOfTheCurrents) {
    for (const wchar_t* rdsmod : {L" rdsmod=0", L" rdsmod=1"}) {
        SCOPED_TRACE(std::string(rdsmod, rdsmod + std::wcslen(rdsmod)));
        Bsim4Deck<TypeParam> d;
        PrepareBsim4JacobianDeck(d, rdsmod);
        // Outside a transient the deficit node carries no charge: its relaxation
        // conductance is stamped without its bias derivatives.
        CheckBsim4Jacobians(d, 0.0);
    }
}

// A backward-Euler step of 1 ns from zero charges: the stamps carry the charge
// currents q / h, and their conductances are the charges' derivatives over h.
TYPED_TEST(Bsim4LoadJacobianTest, TransientConductancesAreTheDerivativesOfTheCharges) {
    for (const wchar_t* capmod : {L" capmod=2", L" capmod=0"}) {
        SCOPED_TRACE(std::string(capmod, capmod + std::wcslen(capmod)));
        Bsim4Deck<TypeParam> d;
        PrepareBsim4JacobianDeck(d, capmod);
        d.Ckt()->mode = MODETRAN | MODEINITFLOAT;
        d.Ckt()->method = 1;
        d.Ckt()->order = 1;
        d.Ckt()->CKTag[0] = 1e9;
        d.Ckt()->CKTag[1] = -1e9;
        CheckBsim4Jacobians(d, 1e-5);
    }
}

} // namespace
} // namespace tarvex

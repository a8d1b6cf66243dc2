// The B3SOI load: the companion model's conductances against central
// differences of the currents it makes, over every node of each instance
// (terminals, internal drain and source, floating or contacted body, the
// temperature node), for partially and fully depleted bodies, with the body
// current mechanisms and gate tunnelling on, n and p devices, forward and
// reverse; the terminal currents sum to zero; a p device mirrors an n device;
// the step limits and the convergence test.
#include "engine/circuit/analysis_modes.h"
#include "engine/devices/b3soi/b3soi/b3soi_device.h"
#include "engine/netlist/models/model_types.h"
#include "tests/support/fet_load_deck.h"
#include "tests/support/number_types.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cwchar>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace tarvex {
namespace {

using test_support::FetLoadDeck;

template <class T>
using SoiLoadBase =
    FetLoadDeck<T, B3SOImodel<T>, B3SOIinstance<T>, kB3soiType, &B3SOIsetup<T>, &B3SOItemp<T>, &B3SOIload<T>>;

template <class T> struct SoiLoadDeck : SoiLoadBase<T> {
    using typename SoiLoadBase<T>::R;
    using SoiLoadBase<T>::Ckt;

    // The last iterate's state at the present node voltages, so that no limit acts.
    void SettleState(B3SOIinstance<T>& here) {
        const R type = static_cast<R>(this->ModelOf(here.name.c_str()).type);
        const auto V = [&](B3soiNode n) { return Ckt()->CKTrhsOld[static_cast<std::size_t>(here.Node(n))]; };
        std::vector<R>& s0 = Ckt()->states[0];
        const std::size_t st = static_cast<std::size_t>(here.states);
        const R sp = V(kSoiSP);
        const R vds = type * (V(kSoiDP) - sp), vbs = type * (V(kSoiB) - sp);
        s0[st + 0] = vbs - vds;
        s0[st + 1] = vbs;
        s0[st + 3] = vds;
        s0[st + 6] = V(kSoiG);
        s0[st + 7] = V(kSoiDP);
        s0[st + 8] = sp;
        s0[st + 9] = V(kSoiP);
        s0[st + 10] = V(kSoiE);
        s0[st + 11] = V(kSoiTemp);
        s0[st + 27] = V(kSoiGE);
        s0[st + 28] = V(kSoiGM);
    }
    // Terminal and internal voltages in the n-channel sense (mirrored for sign -1).
    void Bias(B3SOIinstance<T>& here, double sign, double vd, double vg, double vs, double ve, double vb,
              double deltemp) {
        std::vector<R>& v = Ckt()->CKTrhsOld;
        std::fill(v.begin(), v.end(), R(0));
        const auto set = [&](B3soiNode n, double value) {
            if (here.Node(n) > 0) v[static_cast<std::size_t>(here.Node(n))] = static_cast<R>(value);
        };
        set(kSoiD, sign * vd);
        set(kSoiGE, sign * vg);
        // Behind a gate resistance the gate lags the terminal.
        set(kSoiG, sign * (here.Node(kSoiG) != here.Node(kSoiGE) ? vg - 0.05 : vg));
        if (here.Node(kSoiGM) != here.Node(kSoiGE)) set(kSoiGM, sign * (vg - 0.02));
        set(kSoiS, sign * vs);
        set(kSoiE, sign * ve);
        set(kSoiP, sign * vb);
        set(kSoiB, sign * vb);
        if (here.Node(kSoiDP) != here.Node(kSoiD)) set(kSoiDP, sign * (0.97 * vd + 0.03 * vs));
        if (here.Node(kSoiSP) != here.Node(kSoiS)) set(kSoiSP, sign * (0.97 * vs + 0.03 * vd));
        set(kSoiTemp, deltemp);
    }
};

template <class T> using B3soiLoadTest = test_support::EachNumberType<T>;
TYPED_TEST_SUITE(B3soiLoadTest, test_support::NumberTypes);

// A 0.25 um SOI process of our own: thin film, every body-current mechanism on
// (diffusion, recombination, tunnelling, bipolar, impact ionisation, GIDL), gate
// tunnelling to channel and body, series resistance from the sheet resistance.
const wchar_t* const kSoiCommon =
    L" tox=5e-9 tsi=1e-7 tbox=2e-7 nch=6e17 ngate=5e19 vth0=0.42 k1=0.55 k2=0.01 u0=0.035 ua=1e-9 ub=1e-18 "
    L"uc=-3e-11 vsat=8e4 a0=1.2 ags=0.3 b0=1e-7 b1=1e-6 keta=-0.02 a1=0.02 a2=0.8 rdsw=300 prwg=0.1 prwb=-0.05 "
    L"dwg=-5e-9 dwb=3e-9 voff=-0.1 nfactor=1.1 cdsc=2.4e-4 cdscd=1e-4 eta0=0.08 etab=-0.05 dsub=0.6 pclm=1.3 "
    L"pdiblc1=0.2 pdiblc2=5e-3 pdiblcb=-0.05 drout=0.6 pvag=0.2 delta=0.01 alpha0=1e-7 beta0=0.05 beta1=0.2 "
    L"beta2=0.1 vdsatii0=0.8 agidl=1e-12 bgidl=2e9 ngidl=1.1 isbjt=1e-6 isdif=1e-7 isrec=1e-5 istun=1e-5 "
    L"ndiode=1.05 ahli=1e-15 lbjt0=2e-7 nbjt=1 vabjt=10 igbmod=1 igcmod=1 rsh=4 xpart=0.4 rshg=10 xrcrg1=12 "
    L"xrcrg2=1";

// Each card: its head, the common parameters, its own tail.
const std::pair<const wchar_t*, const wchar_t*> kSoiCards[] = {
    {L".model sn nmos level=9", L""},
    {L".model sp pmos level=9", L" vth0=-0.42"},
    {L".model snh nmos level=9", L" shmod=1 rth0=2e3 cth0=1e-11"},
    {L".model sc nmos level=9", L" rbody=50"},
};

struct SoiInstance {
    const wchar_t* name;
    const wchar_t* card;
    double sign;
};

// Floating partially depleted bodies, the two fully depleted modes, a body
// contact through the body resistance, self-heating with the temperature node,
// the bias-dependent and the fixed gate resistance, and the bias-dependent one
// behind the electrode's through a mid gate.
const SoiInstance kSoiInstances[] = {
    {L"m1", L"m1 m1d m1g m1s m1e sn l=0.25u w=2u nrd=1 nrs=1", 1},
    {L"m2", L"m2 m2d m2g m2s m2e sp l=0.3u w=4u nrd=1 nrs=1", -1},
    {L"m3", L"m3 m3d m3g m3s m3e sn l=0.25u w=2u soimod=1", 1},
    {L"m4", L"m4 m4d m4g m4s m4e sn l=0.25u w=2u soimod=2", 1},
    {L"m5", L"m5 m5d m5g m5s m5e m5p sc l=0.25u w=2u", 1},
    {L"m6", L"m6 m6d m6g m6s m6e snh l=0.25u w=2u nrd=1 nrs=1", 1},
    {L"m7", L"m7 m7d m7g m7s m7e sn l=0.25u w=2u rgatemod=2", 1},
    {L"m8", L"m8 m8d m8g m8s m8e sp l=0.3u w=4u rgatemod=1", -1},
    {L"m9", L"m9 m9d m9g m9s m9e sn l=0.25u w=2u rgatemod=3", 1},
    {L"m10", L"m10 m10d m10g m10s m10e sp l=0.3u w=4u rgatemod=3 soimod=1", -1},
};

struct SoiBiasPoint {
    const char* what;
    double vd, vg, vs, ve, vb, deltemp;
};

// The floating body where it settles: up to a few tenths of a volt above the
// source where impact ionisation charges it.
const SoiBiasPoint kSoiBiases[] = {
    {"cut-off", 1.2, -0.2, 0.0, 0.0, 0.05, 0.0},
    {"subthreshold", 1.0, 0.3, 0.0, -0.5, 0.1, 1.0},
    {"linear", 0.1, 1.8, 0.0, 0.0, 0.02, 3.0},
    {"saturation, charged body", 2.5, 1.2, 0.0, 0.2, 0.45, 8.0},
    {"reverse", -1.5, 1.2, 0.1, 0.0, -0.2, 2.0},
    {"body far below", 1.0, 1.0, 0.0, -2.0, -6.0, 0.0},
};

// The cards of the table, each model card with `extra` after its own words.
template <class T> void PrepareSoiDeck(SoiLoadDeck<T>& d, const std::wstring& extra = L"") {
    std::vector<std::wstring> lines = {L"t"};
    for (const auto& [head, tail] : kSoiCards)
        lines.push_back(std::wstring(head) + kSoiCommon + tail + extra);
    for (const SoiInstance& i : kSoiInstances)
        lines.push_back(i.card);
    lines.push_back(L".end");
    d.ParseLines(lines);
    d.Prepare();
}

// Rounding of each row plus 1e-7 relative: the differences' truncation over
// 1 uV steps at the exponential body currents.
constexpr test_support::JacobianTolerance kSoiJacobian{1e-6, 1e-13, true};

// Every instance of the table at every bias point of the table.
template <class T> void ExpectSoiConductancesAreDerivatives(SoiLoadDeck<T>& d) {
    for (const SoiBiasPoint& b : kSoiBiases) {
        SCOPED_TRACE(b.what);
        for (const SoiInstance& i : kSoiInstances) {
            SCOPED_TRACE(std::string(i.name, i.name + std::wcslen(i.name)));
            auto& here = d.Mos(i.name);
            d.Bias(here, i.sign, b.vd, b.vg, b.vs, b.ve, b.vb, b.deltemp);
            test_support::ExpectConductancesAreCurrentDerivatives(d, here, kSoiJacobian);
        }
    }
}

TYPED_TEST(B3soiLoadTest, DcConductancesAreTheDerivativesOfTheCurrents) {
    SoiLoadDeck<TypeParam> d;
    PrepareSoiDeck(d);
    ExpectSoiConductancesAreDerivatives(d);
}

// A backward-Euler step of 1 ns from zero charges: the charges' currents q / h
// join the stamps, their conductances the charges' derivatives over h; in each
// charge model, with each source charge partition.
TYPED_TEST(B3soiLoadTest, TransientConductancesAreTheDerivativesOfTheCharges) {
    for (const wchar_t* tail : {L" capmod=2 xpart=0", L" capmod=2 xpart=0.5", L" capmod=3 xpart=1"}) {
        SCOPED_TRACE(std::string(tail, tail + std::wcslen(tail)));
        SoiLoadDeck<TypeParam> d;
        PrepareSoiDeck(d,
                       std::wstring(tail) +
                           L" cgso=2e-10 cgdo=2e-10 cgeo=1e-11 cgsl=1e-10 cgdl=1e-10 ckappa=0.6 cjswg=1e-10 "
                           L"tt=1e-10 csdesw=1e-11 csdmin=2e-5 vsdth=-0.3 vsdfb=-0.8");
        test_support::StartFirstTransientStep(d.Ckt());
        ExpectSoiConductancesAreDerivatives(d);
    }
}

// The AC load's conductances are the DC load's and its susceptances over
// omega the capacitances a transient step stamps times 1/ag0, element by
// element, for every instance of the table.
TYPED_TEST(B3soiLoadTest, SmallSignalAdmittancesMatchTheLoads) {
    using R = RealOf<TypeParam>;
    SoiLoadDeck<TypeParam> d;
    PrepareSoiDeck(d);
    const R omega = R(2e9);
    for (const SoiInstance& i : kSoiInstances) {
        SCOPED_TRACE(std::string(i.name, i.name + std::wcslen(i.name)));
        auto& here = d.Mos(i.name);
        d.Bias(here, i.sign, 1.5, 1.2, 0.0, 0.2, 0.3, 2.0);
        std::vector<std::int32_t> nodes;
        for (std::int32_t n : here.nodes)
            if (n > 0 && std::find(nodes.begin(), nodes.end(), n) == nodes.end()) nodes.push_back(n);
        const auto matrix = [&](bool imaginary) {
            std::vector<R> m;
            for (std::int32_t r : nodes)
                for (std::int32_t c : nodes) m.push_back(d.Element(r, c, imaginary));
            return m;
        };
        d.Ckt()->mode = MODEDCOP | MODEINITFLOAT;
        d.SettleState(here);
        d.Load();
        const std::vector<R> dc = matrix(false);
        test_support::StartFirstTransientStep(d.Ckt());
        d.SettleState(here);
        d.Load();
        const std::vector<R> tran = matrix(false);
        const R ag0 = static_cast<R>(d.Ckt()->CKTag[0]);
        d.Ckt()->mode = MODEAC | MODEINITSMSIG;
        d.SettleState(here);
        d.Load();
        d.ClearMatrix();
        d.Ckt()->CKTomega = static_cast<double>(omega);
        const std::int32_t type = kB3soiType;
        for (const DevicePair& p : d.Store().GatherPairs(&type, 1))
            if (p.instance == &here) B3SOIacLoad<TypeParam>(p.model, p.instance, d.Ckt());
        const std::vector<R> re = matrix(false), im = matrix(true);
        for (std::size_t k = 0; k < dc.size(); ++k) {
            EXPECT_NEAR(static_cast<double>(re[k]), static_cast<double>(dc[k]), 1e-12 * std::fabs(static_cast<double>(dc[k])) + 1e-24) << k;
            const double cap = static_cast<double>((tran[k] - dc[k]) / ag0);
            EXPECT_NEAR(static_cast<double>(im[k] / omega), cap, 1e-6 * std::fabs(cap) + 1e-24) << k;
        }
    }
}

// The companion's currents out of the device's nodes cancel (the thermal node
// aside), and the p device's are the n device's mirrored.
TYPED_TEST(B3soiLoadTest, TerminalCurrentsSumToZeroAndPolarityMirrors) {
    using R = RealOf<TypeParam>;
    // Gate tunnelling off: its published constants differ by polarity.
    std::vector<std::wstring> lines = {L"t", std::wstring(L".model sn nmos level=9") + kSoiCommon + L" igcmod=0",
                                       std::wstring(L".model sp pmos level=9") + kSoiCommon +
                                           L" igcmod=0 vth0=-0.42",
                                       L"mn nd ng ns ne sn l=0.25u w=2u nrd=1 nrs=1",
                                       L"mp pd pg ps pe sp l=0.25u w=2u nrd=1 nrs=1", L".end"};
    for (const SoiBiasPoint& b : kSoiBiases) {
        SCOPED_TRACE(b.what);
        SoiLoadDeck<TypeParam> d;
        d.ParseLines(lines);
        d.Prepare();
        auto& n = d.Mos(L"mn");
        auto& p = d.Mos(L"mp");
        d.Bias(n, 1, b.vd, b.vg, b.vs, b.ve, b.vb, 0);
        std::vector<R> nv = d.Ckt()->CKTrhsOld;
        d.Bias(p, -1, b.vd, b.vg, b.vs, b.ve, b.vb, 0);
        for (std::size_t k = 0; k < nv.size(); ++k)
            if (nv[k] != R(0)) d.Ckt()->CKTrhsOld[k] = nv[k];
        d.SettleState(n);
        d.SettleState(p);
        d.Load();
        R sum = 0, scale = 0;
        std::vector<std::int32_t> seen;
        for (B3soiNode node : {kSoiD, kSoiG, kSoiS, kSoiE, kSoiB, kSoiDP, kSoiSP}) {
            if (n.Node(node) == 0 || std::find(seen.begin(), seen.end(), n.Node(node)) != seen.end()) continue;
            seen.push_back(n.Node(node));
            const double in = static_cast<double>(d.NodeCurrent(n.Node(node)));
            const double ip = static_cast<double>(d.NodeCurrent(p.Node(node)));
            EXPECT_NEAR(ip, -in, 1e-9 * std::fabs(in) + 1e-18) << "node " << node;
            sum += R(in);
            scale += R(std::fabs(in));
        }
        EXPECT_LE(std::fabs(static_cast<double>(sum)), 1e-9 * static_cast<double>(scale) + 1e-18);
        EXPECT_GT(n.ids, R(0));
    }
}

// The probes report the currents the companion draws out of the terminals,
// the gate's tunnelling included; with a floating body they sum to zero.
// Behind a mid gate the gate probe is the electrode's current.
TYPED_TEST(B3soiLoadTest, ProbesAreTheTerminalCurrents) {
    for (const wchar_t* gate : {L"", L" rgatemod=3"}) {
        SCOPED_TRACE(std::string(gate, gate + std::wcslen(gate)));
        SoiLoadDeck<TypeParam> d;
        d.ParseLines({L"t", std::wstring(L".model sn nmos level=9") + kSoiCommon + L" tox=1.5e-9 toxqm=1.5e-9",
                      std::wstring(L"mn nd ng ns ne sn l=0.25u w=2u nrd=0 nrs=0") + gate, L".end"});
        d.Prepare();
        auto& n = d.Mos(L"mn");
        d.Bias(n, 1, 1.0, 1.2, 0, 0, 0.2, 0);
        d.SettleState(n);
        d.Load();
        using Probe = RealOf<TypeParam> (*)(CKTcircuit<TypeParam>*, GENinstance*);
        const struct {
            Probe probe;
            B3soiNode node;
        } rows[] = {{&B3SOIprobeId<TypeParam>, kSoiD},
                    {&B3SOIprobeIg<TypeParam>, kSoiGE},
                    {&B3SOIprobeIb<TypeParam>, kSoiE},
                    {&B3SOIprobeIs<TypeParam>, kSoiS}};
        double sum = 0;
        for (const auto& r : rows) {
            const double probed = static_cast<double>(r.probe(d.Ckt(), &n));
            const double drawn = static_cast<double>(d.NodeCurrent(n.Node(r.node)));
            // The nodes also draw through the 1e-18 S ties of gate and body, which no probe reports.
            EXPECT_NEAR(probed, drawn, 1e-12 * std::fabs(drawn) + 1e-17) << "node " << r.node;
            sum += probed;
        }
        EXPECT_GT(std::fabs(static_cast<double>(B3SOIprobeIg<TypeParam>(d.Ckt(), &n))), 0.0);
        // The inner gate nodes are off their solution at this bias, so only without them do the
        // terminals' currents balance the body's.
        if (n.Node(kSoiG) == n.Node(kSoiGE)) {
            EXPECT_NEAR(sum, -static_cast<double>(d.NodeCurrent(n.Node(kSoiB))),
                        1e-12 * static_cast<double>(B3SOIprobeId<TypeParam>(d.Ckt(), &n)) + 1e-17);
        }
    }
}

// A node that jumps by more than 3 V advances by 3 V and the iteration counts
// as not converged; a not-a-number becomes 0 and does too.
TYPED_TEST(B3soiLoadTest, StepLimitsMarkTheIterationNotConverged) {
    using R = RealOf<TypeParam>;
    SoiLoadDeck<TypeParam> d;
    PrepareSoiDeck(d);
    auto& here = d.Mos(L"m1");
    d.Bias(here, 1, 1.0, 1.0, 0, 0, 0.1, 0);
    d.SettleState(here);
    d.Ckt()->nonConvergence = 0;
    d.Load();
    EXPECT_EQ(d.Ckt()->nonConvergence.load(), 0u);
    const std::size_t st = static_cast<std::size_t>(here.states);
    d.Ckt()->CKTrhsOld[static_cast<std::size_t>(here.Node(kSoiG))] = R(5.5);
    d.Load();
    EXPECT_EQ(d.Ckt()->states[0][st + 6], R(4));
    EXPECT_GT(d.Ckt()->nonConvergence.load(), 0u);
    d.Ckt()->CKTrhsOld[static_cast<std::size_t>(here.Node(kSoiG))] = R(1);
    d.SettleState(here);
    d.Ckt()->nonConvergence = 0;
    d.Ckt()->CKTrhsOld[static_cast<std::size_t>(here.Node(kSoiG))] = std::numeric_limits<R>::quiet_NaN();
    d.Load();
    EXPECT_EQ(d.Ckt()->states[0][st + 6], R(0));
    EXPECT_GT(d.Ckt()->nonConvergence.load(), 0u);
}

// At the voltages of the last evaluation both predictions are exact and the
// test passes; a gate moved by 10 mV fails it.
TYPED_TEST(B3soiLoadTest, ConvergenceTestPredictsFromTheLastEvaluation) {
    using R = RealOf<TypeParam>;
    SoiLoadDeck<TypeParam> d;
    PrepareSoiDeck(d);
    auto& here = d.Mos(L"m1");
    d.Bias(here, 1, 1.5, 1.2, 0, 0, 0.3, 0);
    d.SettleState(here);
    d.Load();
    d.Ckt()->CKTreltol = 1e-3;
    d.Ckt()->CKTabstol = 1e-12;
    const std::int32_t type = kB3soiType;
    const std::vector<DevicePair> pairs = d.Store().GatherPairs(&type, 1);
    SolverWorker<TypeParam> worker;
    worker.stride = 1;
    d.Ckt()->nonConvergence = 0;
    B3SOIconvTest<TypeParam>(&pairs, d.Ckt(), &worker);
    EXPECT_EQ(d.Ckt()->nonConvergence.load(), 0u);
    d.Ckt()->CKTrhsOld[static_cast<std::size_t>(here.Node(kSoiG))] += R(0.01);
    B3SOIconvTest<TypeParam>(&pairs, d.Ckt(), &worker);
    EXPECT_EQ(d.Ckt()->nonConvergence.load(), 1u);
}

} // namespace
} // namespace tarvex

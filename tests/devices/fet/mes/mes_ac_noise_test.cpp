// The MESFET's small-signal stamps and currents, and its noise outputs: the AC
// elements from the stored conductances and capacitances times m, the complex
// terminal currents with and without series resistances, the five noise names
// and densities against 4kTG|V|^2 and kf |cd|^af / f.
#include "engine/circuit/noise_data.h"
#include "tests/devices/fet/mes/mes_test_deck.h"
#include "tests/support/number_types.h"
#include "tests/support/physical_constants.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>

namespace tarvex {
namespace {

using test_support::kBoltzmann;
using test_support::MesDeck;

// Biases one MESFET and checks what the AC load, the AC terminal currents and the noise routine
// make of its stored state. Bias must run first: it settles the operating point, lets the
// small-signal pass store the capacitances and empties the matrix. The tests then call the device
// functions directly and build their expected values from the same S0 entries, so the operating
// point itself is taken as given. S0 holds values for one unit of multiplicity, which is why m
// appears as a factor in the expectations.
template <class T> using MesAcNoiseTest = test_support::EachNumberType<T>;
TYPED_TEST_SUITE(MesAcNoiseTest, test_support::NumberTypes);

// An N-type instance in saturation, settled, with its small-signal pass done.
template <class T> void Bias(MesDeck<T>& d, const std::wstring& model, const std::wstring& card) {
    d.Parse({L"t", model.c_str(), card.c_str(), L".end"});
    d.Prepare();
    d.SetVoltage(L"d", 3);
    d.SetVoltage(L"g", -0.5);
    d.SetVoltage(L"s", 0.1);
    // The internal nodes exist only behind a series resistance, hence the test on the node number.
    // node[3] is the first letter after "z1#": 'd' gets 2.8 V, the source gets 0.2 V.
    for (const wchar_t* node : {L"z1#drain", L"z1#source"})
        if (d.Node(node) > 0) d.SetVoltage(node, node[3] == L'd' ? 2.8 : 0.2);
    d.Settle();
    // Has to follow Settle: this pass keeps the settled conductances and leaves capacitances, not
    // charges, in the kMesQgs and kMesQgd slots that the tests read.
    d.Ckt()->mode = MODEDCOP | MODEINITSMSIG;
    d.Load();
    // Removes what the settling loads stamped, so that elements read later come from the AC load
    // alone.
    d.ClearMatrix();
}

TYPED_TEST(MesAcNoiseTest, AcElementsFromTheStoredValues) {
    using T = TypeParam;
    for (const double m : {1.0, 3.0}) {
        SCOPED_TRACE(m);
        MesDeck<T> d;
        Bias(d, L".model zm nmf(rd=10 rs=5 cgs=2p cgd=0.5p lambda=0.05)", L"z1 d g s zm 2 m=" + std::to_wstring(m));
        MESinstance<T>& z = *d.Z(L"z1");
        const double omega = 2 * 3.141592653589793 * 1e9;
        d.Ckt()->CKTomega = omega;
        MESacLoad<T>(&d.ModelOf(L"z1"), &z, d.Ckt());
        const auto& s0 = d.S0();
        const auto st = [&](MesState k) { return static_cast<double>(s0[z.stateBase + k]); };
        const double gm = m * st(kMesGm), gds = m * st(kMesGds), ggs = m * st(kMesGgs), ggd = m * st(kMesGgd);
        const double xgs = m * st(kMesQgs) * omega, xgd = m * st(kMesQgd) * omega;
        // The area of 2 multiplies the series conductances here, giving 0.2 and 0.4 for m = 1. The
        // stored values above already include the area and take only m.
        const double gdpr = m * 2 / 10.0, gspr = m * 2 / 5.0;
        // Rules out a cut-off device or vanishing capacitances, with which much of the table would
        // compare zeros.
        EXPECT_GT(gm, 1e-3);
        EXPECT_GT(xgs, 1e-3);
        struct Element {
            const wchar_t* row;
            const wchar_t* col;
            double re, im;
        };
        // gm is a current from z1#drain to z1#source controlled by gate minus z1#source, so it
        // appears in those two rows only, in the gate and z1#source columns. Each row sums to
        // zero, real and imaginary parts alike, because shifting all nodes together drives no
        // current; a changed entry must keep that.
        const Element table[] = {
            {L"d", L"d", gdpr, 0},
            {L"g", L"g", ggs + ggd, xgs + xgd},
            {L"s", L"s", gspr, 0},
            {L"z1#drain", L"z1#drain", gdpr + gds + ggd, xgd},
            {L"z1#source", L"z1#source", gspr + gds + gm + ggs, xgs},
            {L"d", L"z1#drain", -gdpr, 0},
            {L"g", L"z1#drain", -ggd, -xgd},
            {L"g", L"z1#source", -ggs, -xgs},
            {L"s", L"z1#source", -gspr, 0},
            {L"z1#drain", L"d", -gdpr, 0},
            {L"z1#drain", L"g", gm - ggd, -xgd},
            {L"z1#drain", L"z1#source", -(gds + gm), 0},
            {L"z1#source", L"g", -(ggs + gm), -xgs},
            {L"z1#source", L"s", -gspr, 0},
            {L"z1#source", L"z1#drain", -gds, 0},
        };
        for (const Element& e : table) {
            SCOPED_TRACE(testing::Message() << std::string(e.row, e.row + std::wcslen(e.row)) << ","
                                            << std::string(e.col, e.col + std::wcslen(e.col)));
            // The 1e-30 floor matters where the expected value is 0 and the relative part of the
            // tolerance vanishes.
            EXPECT_NEAR(static_cast<double>(d.Element(e.row, e.col)), e.re, 1e-12 * std::fabs(e.re) + 1e-30);
            EXPECT_NEAR(static_cast<double>(d.Element(e.row, e.col, true)), e.im, 1e-12 * std::fabs(e.im) + 1e-30);
        }
    }
}

// Through rd and rs the currents are the resistors'; without them the channel
// expressions; either way the three sum to zero.
TYPED_TEST(MesAcNoiseTest, SmallSignalTerminalCurrents) {
    using T = TypeParam;
    using R = RealOf<T>;
    using C = std::complex<double>;
    for (const bool series : {true, false}) {
        SCOPED_TRACE(series);
        MesDeck<T> d;
        Bias(d, series ? L".model zm nmf(rd=10 rs=5 cgs=2p cgd=0.5p)" : L".model zm nmf(cgs=2p cgd=0.5p)",
             L"z1 d g s zm m=2");
        MESinstance<T>& z = *d.Z(L"z1");
        CKTcircuit<T>* ckt = d.Ckt();
        ckt->CKTomega = 1e9;
        const auto set = [&](std::int32_t node, C v) {
            ckt->CKTrhsOld[static_cast<std::size_t>(node)] = R(v.real());
            ckt->CKTirhsOld[static_cast<std::size_t>(node)] = R(v.imag());
        };
        const C vd(0.3, -0.1), vg(1, 0.2), vs(0.05, 0.01), vdp(0.25, -0.08), vsp(0.07, 0.02);
        set(z.drainNode, vd);
        set(z.gateNode, vg);
        set(z.sourceNode, vs);
        // Without rd and rs the channel sits directly on the drain and source nodes, so the
        // separate internal voltages apply only to the series case.
        if (series) {
            set(z.drainPrimeNode, vdp);
            set(z.sourcePrimeNode, vsp);
        }
        const auto toC = [](std::complex<R> x) { return C(static_cast<double>(x.real()), static_cast<double>(x.imag())); };
        const C id = toC(MESacId<T>(ckt, &z)), ig = toC(MESacIg<T>(ckt, &z)), is = toC(MESacIs<T>(ckt, &z));
        EXPECT_LT(std::abs(id + ig + is), 1e-15);
        if (series) {
            // The 2 is m, and 0.1 is 1/rd at the default area of 1; the source line uses 1/rs =
            // 0.2.
            EXPECT_LT(std::abs(id - 2 * 0.1 * (vd - vdp)), 1e-15);
            EXPECT_LT(std::abs(is - 2 * 0.2 * (vs - vsp)), 1e-15);
        } else {
            const auto& s0 = d.S0();
            const auto st = [&](MesState k) { return 2 * static_cast<double>(s0[z.stateBase + k]); };
            // The drain current is gm and gds acting on voltages relative to the source, plus the
            // gate-drain branch, whose admittance is ggd + j * omega * cgd with omega = 1e9. The
            // factor m = 2 is already inside st.
            const C want = st(kMesGm) * (vg - vs) + st(kMesGds) * (vd - vs) + C(st(kMesGgd), 1e9 * st(kMesQgd)) * (vd - vg);
            EXPECT_LT(std::abs(id - want), 1e-12 * std::abs(want));
        }
    }
}

TYPED_TEST(MesAcNoiseTest, NoiseNamesAndDensities) {
    using T = TypeParam;
    using R = RealOf<T>;
    // Keeps the outputs of the m = 1 pass for the m = 3 pass to compare with, so 1.0 must stay
    // first in the list.
    double single[5] = {};
    for (const double m : {1.0, 3.0}) {
        SCOPED_TRACE(m);
        MesDeck<T> d;
        Bias(d, L".model zm nmf(rd=10 rs=5 kf=1e-14 af=1.5)", L"z1 d g s zm m=" + std::to_wstring(m));
        MESinstance<T>& z = *d.Z(L"z1");
        CKTcircuit<T>* ckt = d.Ckt();
        Ndata data;
        R total = 0;
        // Operation 1 only collects the output names; operation 2 below evaluates the densities at
        // data.freq.
        MESnoise<T>(1, &d.ModelOf(L"z1"), &z, ckt, &data, &total);
        ASSERT_EQ(data.namelist.size(), 5u);
        EXPECT_EQ(data.namelist[0], L"z1.rd");
        EXPECT_EQ(data.namelist[1], L"z1.rs");
        EXPECT_EQ(data.namelist[2], L"z1.sid");
        EXPECT_EQ(data.namelist[3], L"z1.fid");
        EXPECT_EQ(data.namelist[4], L"z1");

        // An adjoint solution on the device's nodes.
        const auto set = [&](std::int32_t node, double re, double im) {
            // The noise routine takes the adjoint solution from rhs and CKTirhs, not from the Old
            // pair that the terminal currents use.
            ckt->rhs[static_cast<std::size_t>(node)] = R(re);
            ckt->CKTirhs[static_cast<std::size_t>(node)] = R(im);
        };
        set(z.drainNode, 1, 0.5);
        set(z.drainPrimeNode, 0.8, 0.1);
        set(z.sourceNode, 0.1, 0);
        set(z.sourcePrimeNode, 0.2, -0.2);
        data.freq = 1e3;
        MESnoise<T>(2, &d.ModelOf(L"z1"), &z, ckt, &data, &total);
        ASSERT_EQ(data.outNumber, 5u);
        const double kT4 = 4 * kBoltzmann * 300.15;
        const auto& s0 = d.S0();
        const double gm = static_cast<double>(s0[z.stateBase + kMesGm]);
        const double cd = static_cast<double>(s0[z.stateBase + kMesCd]);
        // Squared magnitudes of the voltage across each source. For rd it is (1 - 0.8)^2 + (0.5 -
        // 0.1)^2 = 0.2, for rs 0.05, and for the channel between the two internal nodes 0.45.
        const double gdp = 0.2 * 0.2 + 0.4 * 0.4, gsp = 0.1 * 0.1 + 0.2 * 0.2, gds = 0.6 * 0.6 + 0.3 * 0.3;
        // m stands outside the power: three parallel units give 3 times the flicker density of
        // one, where raising the total current to af = 1.5 would give about 5.2 times. The last
        // entry stays 0 because the device total is checked against the sum instead.
        const double want[5] = {m * kT4 * 0.1 * gdp, m * kT4 * 0.2 * gsp, m * kT4 * 2.0 / 3 * gm * gds,
                                m * 1e-14 * std::pow(cd, 1.5) / 1e3 * gds, 0};
        double sum = 0;
        for (int k = 0; k < 4; ++k) {
            // The outputs are square roots of densities, so they are squared before the
            // comparison; total, further down, is already in squared form.
            EXPECT_NEAR(data.outpVector[k] * data.outpVector[k], want[k], 1e-9 * want[k]) << k;
            sum += want[k];
        }
        EXPECT_NEAR(data.outpVector[4] * data.outpVector[4], sum, 1e-9 * sum);
        EXPECT_NEAR(static_cast<double>(total), sum, 1e-9 * sum);
        if (m == 1.0) {
            for (int k = 0; k < 5; ++k)
                single[k] = data.outpVector[k];
        } else {
            // Parallel units add in power, so three of them raise each output by sqrt(3).
            for (int k = 0; k < 5; ++k)
                EXPECT_NEAR(data.outpVector[k], std::sqrt(3.0) * single[k], 1e-9 * single[k]) << k;
        }
    }
}

// Without rd, kf or af, the ".rd" and ".fid" outputs are exactly 0.
TYPED_TEST(MesAcNoiseTest, AbsentSourcesGiveZero) {
    using T = TypeParam;
    using R = RealOf<T>;
    MesDeck<T> d;
    Bias(d, L".model zm nmf(af=2.5)", L"z1 d g s zm");
    MESinstance<T>& z = *d.Z(L"z1");
    // A nonzero voltage across the channel makes the thermal output positive, which shows that the
    // zeros checked below come from absent sources and not from an all-zero solution.
    d.Ckt()->rhs[static_cast<std::size_t>(z.drainNode)] = 1;
    Ndata data;
    data.freq = 10;
    R total = 0;
    MESnoise<T>(2, &d.ModelOf(L"z1"), &z, d.Ckt(), &data, &total);
    ASSERT_EQ(data.outNumber, 5u);
    EXPECT_EQ(data.outpVector[0], 0.0);
    EXPECT_EQ(data.outpVector[1], 0.0);
    EXPECT_GT(data.outpVector[2], 0.0);
    EXPECT_EQ(data.outpVector[3], 0.0);
}

} // namespace
} // namespace tarvex

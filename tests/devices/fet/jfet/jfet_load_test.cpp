// The JFET load on one worker over a parsed deck: the stamps reproduce the
// terminal currents the probes report (which sum to zero), their matrix is the
// derivative of those currents in every region, for both polarities, with
// impact ionization, area and m; limiting and the initialisation passes count
// as not converged; the small-signal pass stores the capacitances and stamps
// nothing; the initial-condition operating point stores charges without their
// companions; the AC load adds the capacitive susceptances.
#include "tests/devices/fet/jfet/jfet_test_deck.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace tarvex {
namespace {

using test_support::B80;
using test_support::JfetDeck;
using R = long double;

constexpr std::uint32_t kFloat = MODEDCOP | MODEINITFLOAT;

struct Bench : JfetDeck<B80> {
    std::array<std::int32_t, 3> nodes{}; // d, g, s
    R p = 1;

    explicit Bench(const wchar_t* model, const wchar_t* card = L"j1 d g s jn area=2 m=3") {
        Parse({L"t", model, card, L".end"});
        SetupAndTemp();
        Vectors();
        nodes = {NodeNumber(L"d"), NodeNumber(L"g"), NodeNumber(L"s")};
        p = R(ModelOf(L"j1").type);
    }
    JFETinstance<B80>& J() { return *Jfet(L"j1"); }
    std::vector<R>& S0() { return Ckt()->states[0]; }

    // Loads at terminal voltages v (d, g, s) with the previous iterate equal to
    // them, so that nothing is limited.
    void LoadAt(const std::array<R, 3>& v, std::uint32_t mode = kFloat) {
        for (std::size_t k = 0; k < 3; ++k) Ckt()->CKTrhsOld[static_cast<std::size_t>(nodes[k])] = v[k];
        S0()[0] = p * (v[1] - v[2]);
        S0()[1] = p * (v[1] - v[0]);
        Load(mode);
    }
    // Terminal currents into the device as the probes report them.
    std::array<R, 3> Probes() {
        return {JFETdrainCurrent<B80>(Ckt(), &J()), JFETgateCurrent<B80>(Ckt(), &J()),
                JFETsourceCurrent<B80>(Ckt(), &J())};
    }
    // The current each row's stamps draw from its node at v: G v - rhs.
    std::array<R, 3> StampedCurrents(const std::array<R, 3>& v) {
        std::array<R, 3> i{};
        for (std::size_t r = 0; r < 3; ++r) {
            R sum = -Ckt()->rhs[static_cast<std::size_t>(nodes[r])];
            for (std::size_t c = 0; c < 3; ++c) sum += Element(nodes[r], nodes[c]) * v[c];
            i[r] = sum;
        }
        return i;
    }
};

const wchar_t* const kModels[] = {
    L".model jn njf(vto=-2 beta=1.3m lambda=0.02 b=0.7 is=1e-14 isr=1e-12 alpha=0.01 vk=0.5)",
    L".model jn pjf(vto=-2 beta=1.3m lambda=0.02 b=0.7 is=1e-14 isr=1e-12 alpha=0.01 vk=0.5)",
};

// (d, g, s) for an N-channel device; the P-channel one sees them negated.
const std::array<R, 3> kBiasPoints[] = {
    {R(6), R(-0.2), R(0.3)},   // saturation, with ionization
    {R(0.8), R(0.1), R(0.3)},  // linear
    {R(0.3), R(-1.1), R(0.6)}, // inverse, linear
    {R(-1), R(-2.0), R(0.3)},  // inverse saturation, with ionization
    {R(5), R(-2.5), R(0.3)},   // cut off
};

TEST(JfetLoad, StampsCarryTheProbedCurrentsAndTheirDerivatives) {
    for (const wchar_t* model : kModels) {
        Bench b(model);
        for (const std::array<R, 3>& point : kBiasPoints) {
            const std::array<R, 3> v{b.p * point[0], b.p * point[1], b.p * point[2]};
            SCOPED_TRACE(testing::Message() << (b.p > 0 ? "njf" : "pjf") << " at d " << static_cast<double>(v[0])
                                            << " g " << static_cast<double>(v[1]) << " s " << static_cast<double>(v[2]));
            b.LoadAt(v);
            const std::array<R, 3> probed = b.Probes();
            const std::array<R, 3> stamped = b.StampedCurrents(v);
            const R scale = std::fabs(probed[0]) + std::fabs(probed[1]) + R(1e-12);
            EXPECT_LE(std::fabs(probed[0] + probed[1] + probed[2]), R(1e-15) * scale);
            for (std::size_t r = 0; r < 3; ++r)
                EXPECT_LE(std::fabs(stamped[r] - probed[r]), R(1e-12) * scale) << "row " << r;
            std::array<std::array<R, 3>, 3> G{};
            for (std::size_t r = 0; r < 3; ++r)
                for (std::size_t c = 0; c < 3; ++c) G[r][c] = b.Element(b.nodes[r], b.nodes[c]);
            R gScale = 0;
            for (const auto& row : G)
                for (const R g : row) gScale = std::max(gScale, std::fabs(g));
            for (std::size_t c = 0; c < 3; ++c) {
                const R h = R(1e-7);
                std::array<R, 3> up = v, down = v;
                up[c] += h;
                down[c] -= h;
                b.LoadAt(up);
                const std::array<R, 3> iu = b.Probes();
                b.LoadAt(down);
                const std::array<R, 3> id = b.Probes();
                for (std::size_t r = 0; r < 3; ++r) {
                    const R numeric = (iu[r] - id[r]) / (R(2) * h);
                    EXPECT_LE(std::fabs(G[r][c] - numeric), R(1e-6) * gScale + R(1e-15))
                        << "d I" << r << " / d V" << c << ": " << static_cast<double>(G[r][c]) << " vs "
                        << static_cast<double>(numeric);
                }
            }
        }
    }
}

// Ionization appears only in saturation: in the linear region both fields are 0.
TEST(JfetLoad, IonizationOnlyInSaturation) {
    Bench b(kModels[0]);
    b.LoadAt(kBiasPoints[0]);
    EXPECT_GT(b.J().iiDrain, R(0));
    EXPECT_EQ(b.J().iiSource, R(0));
    b.LoadAt(kBiasPoints[3]);
    EXPECT_LT(b.J().iiSource, R(0));
    EXPECT_EQ(b.J().iiDrain, R(0));
    b.LoadAt(kBiasPoints[1]);
    EXPECT_EQ(b.J().iiDrain, R(0));
    EXPECT_EQ(b.J().iiSource, R(0));
    const std::array<R, 3> i = b.Probes();
    EXPECT_EQ(i[1], b.p * b.J().m * b.S0()[2]); // Ig is the junctions' current alone
}

TEST(JfetLoad, LimitingAndInitialisationPassesAreNotConverged) {
    Bench b(L".model jn njf(is=1e-14)", L"j1 d g s jn");
    // A 3 V forward step of the gate junction from 0 is limited.
    b.Ckt()->CKTrhsOld[static_cast<std::size_t>(b.nodes[1])] = 3;
    b.Ckt()->nonConvergence = 0;
    b.Load(kFloat);
    EXPECT_LT(b.S0()[0], R(1));
    EXPECT_GT(b.S0()[0], R(0));
    EXPECT_EQ(b.Ckt()->nonConvergence.load(), 1u);

    // The junction pass starts from -srcFact, or from zero when off.
    b.Ckt()->nonConvergence = 0;
    b.Ckt()->sourceFactor = 0.5;
    b.Load(MODEDCOP | MODEINITJCT);
    EXPECT_EQ(b.S0()[0], R(-0.5));
    EXPECT_EQ(b.S0()[1], R(-0.5));
    EXPECT_EQ(b.Ckt()->nonConvergence.load(), 1u);
    b.J().flags |= kJfetOff;
    b.Load(MODEDCOP | MODEINITJCT);
    EXPECT_EQ(b.S0()[0], R(0));
    EXPECT_EQ(b.S0()[1], R(0));
    b.Ckt()->sourceFactor = 1;

    // With MODEINITFIX and MODEUIC nothing is counted, even a limited step.
    b.Ckt()->nonConvergence = 0;
    b.S0()[0] = b.S0()[1] = 0;
    b.Load(MODEINITFIX | MODEUIC | MODETRANOP);
    EXPECT_EQ(b.Ckt()->nonConvergence.load(), 0u);
}

// The initial-condition pass of a transient with uic: vds and vgs times the polarity.
TEST(JfetLoad, InitialConditionsOfTheUicPass) {
    Bench b(L".model jn pjf", L"j1 d g s jn ic=3,-1");
    b.Load(MODEINITJCT | MODETRANOP | MODEUIC);
    EXPECT_EQ(b.S0()[0], R(1));      // vgs = -(-1)
    EXPECT_EQ(b.S0()[1], R(1) + R(3)); // vgd = vgs - vds = 1 - (-3)
}

const wchar_t* const kCapModel = L".model jn njf(vto=-2 beta=1m cgs=3p cgd=1p pb=0.9 mj=0.4 fc=0.5)";

TEST(JfetLoad, SmallSignalPassStoresCapacitancesAndStampsNothing) {
    Bench b(kCapModel);
    const std::array<R, 3> v{R(5), R(-0.5), R(0)};
    b.LoadAt(v, MODEDCOP | MODEINITSMSIG);
    const R area = 2, pb = b.J().tempPb;
    EXPECT_NEAR(static_cast<double>(pb), 0.9, 1e-12);
    // Below the corner: cz (1 - v/pb)^-mj.
    EXPECT_NEAR(static_cast<double>(b.S0()[8]),
                static_cast<double>(area * b.J().tempCgs * std::pow(R(1) + R(0.5) / pb, R(-0.4))), 1e-24);
    EXPECT_NEAR(static_cast<double>(b.S0()[10]),
                static_cast<double>(area * b.J().tempCgd * std::pow(R(1) + R(5.5) / pb, R(-0.4))), 1e-24);
    for (const std::int32_t r : b.nodes) {
        EXPECT_EQ(b.Ckt()->rhs[static_cast<std::size_t>(r)], R(0));
        for (const std::int32_t c : b.nodes) EXPECT_EQ(b.Element(r, c), R(0));
    }

    // The AC load: conductances of the operating point, susceptances of the capacitances.
    b.LoadAt(v);
    const R ggs = b.S0()[6], ggd = b.S0()[7], gm = b.S0()[4];
    b.LoadAt(v, MODEDCOP | MODEINITSMSIG);
    b.ClearMatrix();
    b.Ckt()->CKTomega = 1e6;
    JFETacLoad<B80>(&b.ModelOf(L"j1"), &b.J(), b.Ckt());
    const R m = 3, xgs = b.S0()[8] * R(1e6), xgd = b.S0()[10] * R(1e6);
    const auto [d, g, s] = b.nodes;
    EXPECT_NEAR(static_cast<double>(b.Element(g, g)), static_cast<double>(m * (ggs + ggd)), 1e-22);
    EXPECT_NEAR(static_cast<double>(b.Element(g, g, true)), static_cast<double>(m * (xgs + xgd)), 1e-18);
    EXPECT_NEAR(static_cast<double>(b.Element(d, g)), static_cast<double>(m * (gm - ggd)), 1e-15);
    EXPECT_NEAR(static_cast<double>(b.Element(d, g, true)), static_cast<double>(-m * xgd), 1e-18);
    EXPECT_NEAR(static_cast<double>(b.Element(s, g, true)), static_cast<double>(-m * xgs), 1e-18);
}

// With MODETRANOP and MODEUIC the charges are stored, with no companion.
TEST(JfetLoad, UicOperatingPointStoresChargesOnly) {
    Bench b(kCapModel);
    const std::array<R, 3> v{R(5), R(-0.5), R(0)};
    b.LoadAt(v, MODETRANOP | MODEUIC | MODEINITFLOAT);
    const R pb = b.J().tempPb;
    const R q = R(2) * b.J().tempCgs * pb * (R(1) - std::pow(R(1) + R(0.5) / pb, R(0.6))) / R(0.6);
    EXPECT_NEAR(static_cast<double>(b.S0()[8]), static_cast<double>(q), 1e-24);
    const auto g = b.nodes[1];
    EXPECT_NEAR(static_cast<double>(b.Element(g, g)), static_cast<double>(R(3) * (b.S0()[6] + b.S0()[7])), 1e-25);
}

} // namespace
} // namespace tarvex

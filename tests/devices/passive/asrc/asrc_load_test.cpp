// The behavioural source's load, convergence test and frequency-table
// conversion on small circuits: Newton-corrected values and partials for the
// current and voltage forms, the source factor, the Thevenin limits, the
// transfer function's DC rule and convolution output, the convergence test's
// three checks, and the table's units, delay, order and errors.
#include "engine/circuit/analysis_modes.h"
#include "engine/core/math_constants.h"
#include "engine/devices/passive/asrc/asrc_device.h"
#include "tests/devices/passive/asrc/asrc_load_fixture.h"
#include "tests/support/error_text.h"
#include "tests/support/number_types.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

using namespace tarvex;
using namespace tarvex::test_support;
using ::testing::HasSubstr;

namespace {

template <class T> class AsrcLoad : public ::testing::Test, public AsrcCircuit<T> {};
TYPED_TEST_SUITE(AsrcLoad, test_support::NumberTypes);

// I = v(a)*v(b) at v(a) = 2, v(b) = 3: value 6, partials 3 and 2; the right-hand
// side gets f - sum(df/dx * x) = 6 - 12 = -6, so the linear system stays exact
// at the iterate. The current flows from p through the source to n.
TYPED_TEST(AsrcLoad, CurrentFormStampsPartialsAndTheNewtonCorrectedValue) {
    using R = RealOf<TypeParam>;
    ASRCinstance<TypeParam>& b = this->Source(L"b1 p n i=v(a)*v(b)", {L"a", L"b"});
    this->Ready();
    this->SetVoltage(L"a", 2);
    this->SetVoltage(L"b", 3);
    struct Case {
        double factor, value, da, db;
    };
    // Source stepping scales the value and the partials alike.
    for (const Case& c : {Case{1, 6, 3, 2}, Case{0.5, 3, 1.5, 1}}) {
        this->ckt->sourceFactor = c.factor;
        this->ckt->mode = MODEDCOP | MODEINITFLOAT;
        this->LoadSources();
        const R corrected = R(c.value) - R(2 * c.da + 3 * c.db);
        EXPECT_EQ(this->At(L"p", L"a"), R(c.da));
        EXPECT_EQ(this->At(L"n", L"a"), R(-c.da));
        EXPECT_EQ(this->At(L"p", L"b"), R(c.db));
        EXPECT_EQ(this->At(L"n", L"b"), R(-c.db));
        EXPECT_EQ(this->Rhs(L"p"), -corrected);
        EXPECT_EQ(this->Rhs(L"n"), corrected);
        EXPECT_EQ(this->ckt->states[0][static_cast<std::size_t>(b.state)], R(c.value));
        EXPECT_EQ(b.lastValue, R(c.value));
    }
}

// V = v(a)*v(a) at v(a) = 2: the branch row reads V(p) - V(q) - 4 v(a) - r I = 4 - 8,
// r being thevlim for a grounded source and floatthevlim between two nodes.
TYPED_TEST(AsrcLoad, VoltageFormStampsIncidencePartialsAndTheveninResistance) {
    using R = RealOf<TypeParam>;
    this->g.thevlim = 100;
    this->g.floatthevlim = 300;
    ASRCinstance<TypeParam>& grounded = this->Source(L"b1 p 0 v=v(a)*v(a)", {L"a"});
    ASRCinstance<TypeParam>& floating = this->Source(L"b2 q r v=v(a)*v(a)");
    this->Ready();
    this->SetVoltage(L"a", 2);
    this->ckt->mode = MODEDCOP | MODEINITFLOAT;
    this->LoadSources();
    struct Case {
        ASRCinstance<TypeParam>* source;
        const wchar_t* plus;
        const wchar_t* minus;
        double r;
    };
    for (const Case& c : {Case{&grounded, L"p", nullptr, 100}, Case{&floating, L"q", L"r", 300}}) {
        const std::int32_t br = c.source->branch;
        ASSERT_NE(br, 0);
        const std::int32_t p = this->Node(c.plus);
        EXPECT_EQ(this->At(p, br), R(1));
        EXPECT_EQ(this->At(br, p), R(1));
        if (c.minus) {
            const std::int32_t n = this->Node(c.minus);
            EXPECT_EQ(this->At(n, br), R(-1));
            EXPECT_EQ(this->At(br, n), R(-1));
        }
        EXPECT_EQ(this->At(br, this->Node(L"a")), R(-4));
        EXPECT_EQ(this->At(br, br), R(-c.r));
        EXPECT_EQ(this->ckt->rhs[static_cast<std::size_t>(br)], R(-4));
    }
}

// A transfer with DC gain 2: the operating point stamps the partial times 2 but
// keeps the Newton correction, so the solution is the expression's value; it
// also starts the input history at (-1 s, value).
TYPED_TEST(AsrcLoad, TransferInTheOperatingPointScalesOnlyThePartials) {
    using R = RealOf<TypeParam>;
    ASRCinstance<TypeParam>& b = this->Source(L"b1 p 0 i=v(a)*v(a) laplace=2/(1+s)", {L"a"});
    this->Ready();
    EXPECT_EQ(b.dcGain, 2.0);
    b.impulseResponse = {{0, 1}, {1, 0}};
    this->SetVoltage(L"a", 3);
    this->ckt->mode = MODETRANOP | MODEINITFLOAT;
    this->LoadSources();
    EXPECT_EQ(this->At(L"p", L"a"), R(12));
    EXPECT_EQ(this->Rhs(L"p"), -(R(9) - R(3 * 12)));
    ASSERT_EQ(b.conv.history.size(), 1u);
    EXPECT_EQ(b.conv.history[0].x, -1.0);
    EXPECT_EQ(b.conv.history[0].y, 9.0);
}

// In a transient the output is the convolution of the history with h: h a
// triangle of area 1 over 1 ms, the input 1 all along, t = 0.1 ms. The part
// of the lags before the step, (0.9 ms)^2 / (2 * 1 ms) * 2000 = 0.81, enters the
// right-hand side without correction; the step's own lags give the partial
// times delta * h(0) = 0.2.
TYPED_TEST(AsrcLoad, TransferInTheTransientStampsTheConvolution) {
    ASRCinstance<TypeParam>& b = this->Source(L"b1 p 0 i=v(a) laplace=1/(1+s*1m)", {L"a"});
    this->Ready();
    b.impulseResponse = {{0, 2000}, {1e-3, 0}};
    b.cache = 0;
    b.conv.history = {{-1, 1}, {0, 1}};
    b.conv.committed = 0;
    b.conv.tEval = -1;
    this->SetVoltage(L"a", 1);
    this->ckt->CKTtime = 1e-4;
    this->ckt->CKTdelta = 1e-4;
    this->ckt->mode = MODETRAN | MODEINITFLOAT;
    this->LoadSources();
    EXPECT_NEAR(static_cast<double>(this->At(L"p", L"a")), 0.2, 1e-12);
    EXPECT_NEAR(static_cast<double>(this->Rhs(L"p")), -0.81, 1e-12);
    EXPECT_EQ(b.conv.tEval, 1e-4);
}

// The small-signal initialisation keeps the partials; the AC load stamps them
// (through H(j w) = 1/(1 + j w 1m) with a transfer) and the AC current is
// the partial times the complex solution: 2 * (1 + 0.5j), times H.
TYPED_TEST(AsrcLoad, SmallSignalLoadAndCurrentFollowThePartials) {
    using R = RealOf<TypeParam>;
    using C = std::complex<R>;
    ASRCinstance<TypeParam>& plain = this->Source(L"b1 p 0 i=v(a)*v(a)", {L"a"});
    ASRCinstance<TypeParam>& shaped = this->Source(L"b2 q 0 i=v(a)*v(a) laplace=1/(1+s*1m)", {L"a"});
    this->Ready();
    this->SetVoltage(L"a", 1);
    this->ckt->mode = MODEDCOP | MODEINITSMSIG;
    this->LoadSources();
    ASSERT_EQ(plain.ssDerivs.size(), plain.expression->vars.size() + 1);
    EXPECT_EQ(plain.ssDerivs.back(), R(1) - R(2)); // the corrected output: 1 - 2 * 1

    this->LoadSources(); // clears the matrix
    this->ckt->CKTomega = 1e3;
    ASRCacLoad<TypeParam>(nullptr, &plain, this->ckt);
    ASRCacLoad<TypeParam>(nullptr, &shaped, this->ckt);
    const std::int32_t a = this->Node(L"a");
    MatrixElement<TypeParam>* pa = spFindElement(*this->ckt->matrix, this->Node(L"p"), a);
    MatrixElement<TypeParam>* qa = spFindElement(*this->ckt->matrix, this->Node(L"q"), a);
    const C h = C(1) / C(1, 1);
    EXPECT_EQ(C(pa->Real, pa->Imag) - C(2, 0), C(2, 0)); // the load's 2 plus the AC load's 2
    EXPECT_NEAR(std::abs(C(qa->Real, qa->Imag) - C(2, 0) - R(2) * h), 0, 1e-15);

    this->ckt->CKTrhsOld[static_cast<std::size_t>(a)] = 1;
    this->ckt->CKTirhsOld.assign(this->ckt->CKTrhsOld.size(), R(0));
    this->ckt->CKTirhsOld[static_cast<std::size_t>(a)] = R(0.5);
    const C x(1, 0.5);
    EXPECT_NEAR(std::abs(ASRCacCurrent<TypeParam>(this->ckt, &plain) - R(2) * x), 0, 1e-15);
    EXPECT_NEAR(std::abs(ASRCacCurrent<TypeParam>(this->ckt, &shaped) - R(2) * h * x), 0, 1e-15);
}

// The convergence test: the value must have settled (reltol 1e-3 of it plus
// vntol or abstol), a voltage source in an operating point must hold its
// terminals at its value, and a transient step may not move the output by
// tripdv over more than tripdt.
TYPED_TEST(AsrcLoad, ConvergenceTestRejectsUnsettledValuesAndLargeMoves) {
    using R = RealOf<TypeParam>;
    ASRCinstance<TypeParam>& b = this->Source(L"b1 p 0 v=2*v(a) tripdv=0.1 tripdt=1n", {L"a"});
    this->Ready();
    this->SetVoltage(L"a", 1);
    auto& ckt = *this->ckt;
    const auto q = static_cast<std::size_t>(b.state);
    struct Case {
        std::uint32_t mode;
        double last, across, s0, s1, delta;
        bool converged;
    };
    const Case cases[] = {
        {MODEDCOP | MODEINITFLOAT, 2, 2, 0, 0, 0, true},
        {MODEDCOP | MODEINITFLOAT, 2.01, 2, 0, 0, 0, false},       // value moved
        {MODEDCOP | MODEINITFLOAT, 2, 1.5, 0, 0, 0, false},        // terminals off by 0.5 > 100 tol
        {MODEDCOP | MODEINITFLOAT, 2, 1.9, 0, 0, 0, true},         // off by 0.1, within 100 tol
        {MODETRAN | MODEINITFLOAT, 2, 0, 1.0, 0.95, 1e-6, true},   // moved 0.05
        {MODETRAN | MODEINITFLOAT, 2, 0, 1.0, 0.85, 1e-6, false},  // moved 0.15 over 1 us
        {MODETRAN | MODEINITFLOAT, 2, 0, 1.0, 0.85, 0.5e-9, true}, // over half a nanosecond only
    };
    ckt.CKTtime = 1;
    ckt.CKTtimeScale = 1e-6;
    for (const Case& c : cases) {
        ckt.mode = c.mode;
        b.lastValue = static_cast<R>(c.last);
        ckt.CKTrhsOld[static_cast<std::size_t>(this->Node(L"p"))] = static_cast<R>(c.across);
        ckt.states[0][q] = static_cast<R>(c.s0);
        ckt.states[1][q] = static_cast<R>(c.s1);
        ckt.CKTdelta = c.delta;
        EXPECT_EQ(this->Converged(), c.converged)
            << c.mode << " " << c.last << " " << c.across << " " << c.s1;
        if (!c.converged) {
            EXPECT_NE(ckt.CKTtroubleElt, 0u);
        }
    }
}

struct TableCase {
    const wchar_t* card;
    std::vector<double> rows; // (Hz, dB, rad) after set-up
};

class AsrcFreqTable : public ::testing::TestWithParam<TableCase>, public AsrcCircuit<B64> {};

TEST_P(AsrcFreqTable, RowsBecomeDecibelsAndRadiansInFrequencyOrder) {
    ASRCinstance<B64>& b = Source(GetParam().card, {L"a"});
    Ready();
    EXPECT_TRUE(b.laplace.IsMarker());
    ASSERT_EQ(b.freq.size(), GetParam().rows.size());
    for (std::size_t k = 0; k < b.freq.size(); ++k)
        EXPECT_NEAR(b.freq[k], GetParam().rows[k], 1e-12) << k;
}

INSTANTIATE_TEST_SUITE_P(
    Units, AsrcFreqTable,
    ::testing::Values(
        // Defaults: dB and degrees.
        TableCase{L"b1 p 0 v=v(a) freq=0 -6 0 1k -20 -90", {0, -6, 0, 1e3, -20, -90 * kDegreesToRadians}},
        // A ratio becomes 20 log10 of it; radians stay.
        TableCase{L"b1 p 0 v=v(a) mag rad freq=10 10 1 100 0.1 -1", {10, 20, 1, 100, -20, -1}},
        // Real and imaginary parts: 10 log10(re^2 + im^2) and atan2, deg has no effect.
        TableCase{L"b1 p 0 v=v(a) r_i deg freq=1 0 1 2 -1 0",
                  {1, 0, std::numbers::pi / 2, 2, 0, std::numbers::pi}},
        // A delay turns the phase by delay * 2 pi f.
        TableCase{L"b1 p 0 v=v(a) delay=1m freq=1k 0 0", {1e3, 0, 2 * std::numbers::pi}},
        // Rows out of order are sorted.
        TableCase{L"b1 p 0 v=v(a) freq=1k -3 0 10 0 0 100 -1 0", {10, 0, 0, 100, -1, 0, 1e3, -3, 0}}));

TEST(AsrcFreqTableLog, UnsortedRowsAreReportedOnceAndFourNumbersAreRefused) {
    AsrcCircuit<B64> c;
    c.Source(L"b1 p 0 v=v(a) freq=1k -3 0 10 0 0", {L"a"});
    c.TakeLog();
    c.Ready();
    EXPECT_EQ(c.TakeLog(),
              L"b1: Frequency table not in order of monotonic increasing frequency, sorting...\n");

    AsrcCircuit<B64> d;
    d.Source(L"b1 p 0 v=v(a) freq=0 0 0 1k", {L"a"});
    EXPECT_THAT(RaisedBy([&] { d.Ready(); }), HasSubstr(L"b1: Bad freq data."));
}

} // namespace

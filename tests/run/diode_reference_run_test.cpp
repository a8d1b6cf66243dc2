// The junction diode run end to end against reference numbers of ngspice (run
// as a black box by tests/run/data/diode_reference/make_reference.py, which
// keeps its results in reference.txt beside the decks): DC sweeps with is, n and
// rs at the nominal temperature and at 75 C with eg and xti, a sweep through the
// reverse breakdown, the small-signal admittance biased forward and in reverse
// (cjo, vj, m, tt), and a half-wave rectifier's transient.
//
// Where the two models differ on purpose the closed form of this model is the
// reference instead:
// - below -3 n vt ngspice's reverse current follows a cubic approximation of
//   the exponential (it reads -Is (1 - (3 n vt / (e V))^3)); this model keeps
//   Is (exp(V / (n vt)) - 1);
// - classic SPICE moves bv at set-up so that the whole current at -bv equals
//   ibv; this model keeps bv, so at -bv the current is ibv + Is + gmin bv.
#include "tests/run/option_defaults.h"
#include "tests/support/deck_run_fixture.h"
#include "tests/support/number_types.h"
#include "tests/support/physical_constants.h"
#include "tests/support/raw_reader.h"
#include "tests/support/reference_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <string>
#include <vector>

using namespace tarvex;
using namespace tarvex::test_support;

namespace {

constexpr double kNominal = 300.15;

// DC and AC agree to 1e-6 relative; a current below about 1 fA is compared absolutely.
constexpr double kRel = 1e-6;
constexpr double kCurrentFloor = 1e-15;

std::string DataPath(const std::string& file) { return std::string(TARVEX_TEST_DATA_DIR) + "/diode_reference/" + file; }

const std::vector<RefPoint>& Ref(const std::string& name, const std::string& quantity) {
    static const ReferenceTable table(DataPath("reference.txt"));
    return table.Get(name, quantity);
}

double ThermalVoltage(double kelvin) { return kBoltzmann * kelvin / kCharge; }

// A junction straight across the source (no series resistance drop to speak of):
// Is(T) (exp(V/(n vt)) - 1) + gmin V, less the breakdown current when bv > 0.
struct Junction {
    double is, n, kelvin = kNominal, eg = 1.11, xti = 3, bv = 0, ibv = 0;

    double Current(double v) const {
        const double vt = ThermalVoltage(kelvin);
        const double r = kelvin / kNominal;
        const double isT = is * std::exp((r - 1) * eg / (n * vt) + xti / n * std::log(r));
        double i = isT * std::expm1(v / (n * vt)) + kGmin * v;
        if (bv > 0) i -= ibv * std::exp(-(v + bv) / vt);
        return i;
    }
};

void ExpectClose(double got, double want, double floor, const std::string& where) {
    EXPECT_LE(std::fabs(got - want), kRel * std::fabs(want) + floor) << where << ": got " << got << ", want " << want;
}

template <class T> class DiodeReferenceRun : public DeckRunFixture {
protected:
    // Runs the deck of the data folder and reads its waveform file.
    bool RunDeck(const std::string& name, RawPlot& plot) {
        const int status = this->template RunText<T>(ReadWholeFile(DataPath(name + ".cir")));
        EXPECT_EQ(status, 0) << common.errorText;
        std::string error;
        const bool read = ReadRawFile(RawPath(), plot, &error);
        EXPECT_TRUE(read) << error;
        return status == 0 && read;
    }
    bool RunAcDeck(const std::string& name, ComplexRawPlot& plot) {
        const int status = this->template RunText<T>(ReadWholeFile(DataPath(name + ".cir")));
        EXPECT_EQ(status, 0) << common.errorText;
        std::string error;
        const bool read = ReadComplexRawFile(RawPath(), plot, &error);
        EXPECT_TRUE(read) << error;
        return status == 0 && read;
    }

    // The diode current -I(v1) at each reference voltage of the sweep (read as
// V(a): the file's scale column holds magnitudes only): against
    // ngspice from -3 n vt up, against the closed form below (see the top).
    void CompareSweep(const std::string& name, const Junction& junction) {
        const std::vector<RefPoint>& ref = Ref(name, "I(d1)");
        ASSERT_FALSE(ref.empty()) << name;
        RawPlot plot;
        ASSERT_TRUE(RunDeck(name, plot));
        const std::vector<double>* current = plot.Column(L"I(v1)");
        const std::vector<double>* sweep = plot.Column(L"V(a)");
        ASSERT_NE(current, nullptr);
        ASSERT_NE(sweep, nullptr);
        ASSERT_EQ(sweep->size(), ref.size()) << name;
        const double reverseEdge = -3 * junction.n * ThermalVoltage(junction.kelvin);
        for (std::size_t k = 0; k < ref.size(); ++k) {
            ASSERT_NEAR((*sweep)[k], ref[k].x, 1e-9) << name;
            const double got = -(*current)[k];
            const std::string where = name + " at " + std::to_string(ref[k].x) + " V";
            if (ref[k].x < reverseEdge)
                ExpectClose(got, junction.Current(ref[k].x), kCurrentFloor, where + " (closed form)");
            else
                ExpectClose(got, ref[k].value, kCurrentFloor, where);
        }
    }

    // The admittance -I(v1)/V(a) against ngspice's magnitude and phase at each frequency.
    void CompareAdmittance(const std::string& name) {
        const std::vector<RefPoint>& mag = Ref(name, "Ymag");
        const std::vector<RefPoint>& phase = Ref(name, "Yph");
        ASSERT_FALSE(mag.empty()) << name;
        ASSERT_EQ(mag.size(), phase.size());
        ComplexRawPlot plot;
        ASSERT_TRUE(RunAcDeck(name, plot));
        const std::vector<std::complex<double>>* current = plot.Column(L"I(v1)");
        const std::vector<std::complex<double>>* v = plot.Column(L"V(a)");
        ASSERT_NE(current, nullptr);
        ASSERT_NE(v, nullptr);
        ASSERT_EQ(plot.Points(), mag.size()) << name;
        for (std::size_t k = 0; k < mag.size(); ++k) {
            ASSERT_NEAR(plot.scale[k], mag[k].x, 1e-6 * mag[k].x) << name;
            const std::complex<double> got = -(*current)[k] / (*v)[k];
            const std::complex<double> want = std::polar(mag[k].value, phase[k].value * std::numbers::pi / 180);
            EXPECT_LE(std::abs(got - want), kRel * std::abs(want))
                << name << " at " << mag[k].x << " Hz: got " << std::abs(got) << " S at "
                << std::arg(got) * 180 / std::numbers::pi << " deg, want " << mag[k].value << " S at "
                << phase[k].value << " deg";
        }
    }
};

TYPED_TEST_SUITE(DiodeReferenceRun, test_support::NumberTypes);

// is = 1p, n = 1.5, rs = 10 from -1 V to 0.9 V (4 mA at the top, 41 mV across rs).
TYPED_TEST(DiodeReferenceRun, ForwardAndReverseSweepAtTheNominalTemperature) {
    this->CompareSweep("dc_forward", Junction{.is = 1e-12, .n = 1.5});
}

// At 75 C with tnom 27 C: is = 0.1p becomes 28 pA through eg = 1.2 and xti = 2.5.
TYPED_TEST(DiodeReferenceRun, SweepAtSeventyFiveDegreesFollowsEgAndXti) {
    this->CompareSweep("dc_temperature",
                       Junction{.is = 1e-13, .n = 1.2, .kelvin = 348.15, .eg = 1.2, .xti = 2.5});
}

// bv = 5, ibv = 1m with is = 10f: ngspice's shift of bv is below 1e-8 here, so
// both references hold from 4.8 V to 5.2 V (1 mA at -bv, 2.3 A at -5.2 V).
TYPED_TEST(DiodeReferenceRun, ReverseBreakdownNearMinusBv) {
    this->CompareSweep("dc_breakdown", Junction{.is = 1e-14, .n = 1, .bv = 5, .ibv = 1e-3});
    const Junction zener{.is = 1e-14, .n = 1, .bv = 5, .ibv = 1e-3};
    for (const RefPoint& p : Ref("dc_breakdown", "I(d1)"))
        ExpectClose(p.value, zener.Current(p.x), kCurrentFloor, "ngspice's breakdown current at " + std::to_string(p.x));
}

// ibv = 10n with is = 1n: bv stays 5 V, so at -bv the current is
// ibv + is + gmin bv = 11.005 nA (ngspice, which moves bv, gives 1.005 nA).
TYPED_TEST(DiodeReferenceRun, BreakdownKeepsBvWhenIbvIsNearTheSaturationCurrent) {
    const std::vector<RefPoint>& ref = Ref("dc_breakdown_leaky", "I(d1)");
    ASSERT_FALSE(ref.empty());
    RawPlot plot;
    ASSERT_TRUE(this->RunDeck("dc_breakdown_leaky", plot));
    const std::vector<double>* current = plot.Column(L"I(v1)");
    const std::vector<double>* sweep = plot.Column(L"V(a)");
    ASSERT_NE(current, nullptr);
    ASSERT_NE(sweep, nullptr);
    ASSERT_EQ(current->size(), ref.size());
    const Junction leaky{.is = 1e-9, .n = 1, .bv = 5, .ibv = 1e-8};
    EXPECT_NEAR(leaky.Current(-5), -11.005e-9, 1e-15);
    for (std::size_t k = 0; k < ref.size(); ++k) {
        ASSERT_NEAR((*sweep)[k], ref[k].x, 1e-9);
        ExpectClose(-(*current)[k], leaky.Current(ref[k].x), kCurrentFloor, "at " + std::to_string(ref[k].x) + " V");
    }
}

// 0.65 V through rs = 2: the conductance with the diffusion capacitance tt gd
// and the depletion capacitance beyond fc vj, from 1 kHz to 1 GHz.
TYPED_TEST(DiodeReferenceRun, AdmittanceBiasedForward) { this->CompareAdmittance("ac_forward"); }

// -2 V: the depletion capacitance cjo (1 + 2/vj)^-m alone, behind rs.
TYPED_TEST(DiodeReferenceRun, AdmittanceBiasedInReverse) { this->CompareAdmittance("ac_reverse"); }

// The half-wave rectifier's output over five periods within 1e-3 of its peak.
TYPED_TEST(DiodeReferenceRun, HalfWaveRectifierTransient) {
    const std::vector<RefPoint>& ref = Ref("tran_rectifier", "V(out)");
    ASSERT_FALSE(ref.empty());
    RawPlot plot;
    ASSERT_TRUE(this->RunDeck("tran_rectifier", plot));
    ASSERT_NE(plot.Column(L"V(out)"), nullptr);
    double peak = 0;
    for (const RefPoint& p : ref)
        peak = std::max(peak, std::fabs(p.value));
    ASSERT_GT(peak, 9); // 10 V less the diode's drop
    for (const RefPoint& p : ref)
        EXPECT_NEAR(plot.At(L"V(out)", p.x), p.value, 1e-3 * peak) << "at " << p.x << " s";
}

} // namespace

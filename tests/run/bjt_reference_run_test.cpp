// The Gummel-Poon transistor run end to end against reference numbers of
// ngspice (run as a black box by tests/run/data/bjt_reference/make_reference.py,
// which keeps its results in reference.txt beside the decks): a common-emitter
// stage with rb, rc, re, cje, cjc, tf and vaf in its operating point, its PNP
// mirror and its operating point at 85 C, the stage's small-signal response from
// 10 Hz to 1 GHz, an output characteristic through saturation with the Early
// effect both ways, high injection and the current-dependent base resistance,
// quasi-saturation with a substrate junction, and a saturating switch's
// transient with and without excess phase.
#include "tests/support/deck_run_fixture.h"
#include "tests/support/raw_reader.h"
#include "tests/support/reference_table.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <string>
#include <vector>

using namespace tarvex;
using namespace tarvex::test_support;

namespace {

// Operating points, sweeps and the AC response agree to 1e-6 relative (the
// decks ask both programs for tight tolerances); below 1 pA a current is
// compared absolutely.
constexpr double kRel = 1e-6;
constexpr double kFloor = 1e-12;
// The transients take different time steps (at most 0.1 ns in both); they
// agree within 0.6 mV.
constexpr double kTransientVolts = 1e-3;

std::string DataPath(const std::string& file) { return std::string(TARVEX_TEST_DATA_DIR) + "/bjt_reference/" + file; }

const std::vector<RefPoint>& Ref(const std::string& name, const std::string& quantity) {
    static const ReferenceTable table(DataPath("reference.txt"));
    return table.Get(name, quantity);
}

std::string Narrow(std::wstring_view w) { return std::string(w.begin(), w.end()); }

template <class T> class BjtReferenceRun : public DeckRunFixture {
protected:
    bool RunDeck(const std::string& name, RawPlot& plot) {
        const int status = this->template RunText<T>(ReadWholeFile(DataPath(name + ".cir")));
        EXPECT_EQ(status, 0) << common.errorText;
        std::string error;
        const bool read = ReadRawFile(folder.path() / "deck.raw", plot, &error);
        EXPECT_TRUE(read) << error;
        return status == 0 && read;
    }

    // Each trace's value at every abscissa of its reference (an operating point has one).
    void CompareReal(const std::string& name, std::initializer_list<std::wstring_view> traces) {
        RawPlot plot;
        ASSERT_TRUE(RunDeck(name, plot));
        for (std::wstring_view trace : traces) {
            const std::vector<RefPoint>& ref = Ref(name, Narrow(trace));
            ASSERT_FALSE(ref.empty()) << name << " " << Narrow(trace);
            const std::vector<double>* got = plot.Column(trace);
            ASSERT_NE(got, nullptr) << Narrow(trace);
            ASSERT_EQ(got->size(), ref.size()) << name;
            for (std::size_t k = 0; k < ref.size(); ++k) {
                if (ref.size() > 1) {
                    ASSERT_NEAR(plot.columns[0][k], ref[k].x, 1e-9) << name;
                }
                EXPECT_LE(std::fabs((*got)[k] - ref[k].value), kRel * std::fabs(ref[k].value) + kFloor)
                    << name << " " << Narrow(trace) << " at " << ref[k].x << ": got " << (*got)[k] << ", want "
                    << ref[k].value;
            }
        }
    }
};

using NumberTypes = ::testing::Types<B64, B80>;
TYPED_TEST_SUITE(BjtReferenceRun, NumberTypes);

// The divider's base node, the collector, the emitter and the supply current.
TYPED_TEST(BjtReferenceRun, OperatingPointOfTheCommonEmitterStage) {
    this->CompareReal("op_amplifier", {L"V(b)", L"V(c)", L"V(e)", L"I(vcc)"});
}

TYPED_TEST(BjtReferenceRun, PnpMirrorOfTheStage) {
    this->CompareReal("op_pnp", {L"V(b)", L"V(c)", L"V(e)", L"I(vcc)"});
}

// At 85 C with tnom 27 C: is through eg and xti, bf and ise through xtb.
TYPED_TEST(BjtReferenceRun, OperatingPointAtEightyFiveDegrees) {
    this->CompareReal("op_temperature", {L"V(b)", L"V(c)", L"V(e)", L"I(vcc)"});
}

// 20 uA into the base, the collector swept from 0 to 6 V.
TYPED_TEST(BjtReferenceRun, OutputCharacteristicThroughSaturation) {
    this->CompareReal("dc_output", {L"I(vce)", L"V(b)"});
}

// rco, gamma, vo, qco with terminal resistances and a reverse-biased substrate.
TYPED_TEST(BjtReferenceRun, QuasiSaturationWithTheSubstrateJunction) {
    this->CompareReal("op_quasi_saturation", {L"V(b)", L"V(c)", L"I(vb)", L"I(vs)"});
}

// The collector, the bypassed emitter and the input current of the stage driven
// through 1 kOhm: gain, Miller pole, the transit time's roll-off.
TYPED_TEST(BjtReferenceRun, SmallSignalResponseOfTheStage) {
    const std::string name = "ac_amplifier";
    ASSERT_EQ(this->template RunText<TypeParam>(ReadWholeFile(DataPath(name + ".cir"))), 0) << this->common.errorText;
    ComplexRawPlot plot;
    std::string error;
    ASSERT_TRUE(ReadComplexRawFile(this->folder.path() / "deck.raw", plot, &error)) << error;
    for (std::wstring_view trace : {L"V(c)", L"V(e)", L"I(vin)"}) {
        const std::vector<RefPoint>& mag = Ref(name, "mag(" + Narrow(trace) + ")");
        const std::vector<RefPoint>& phase = Ref(name, "ph(" + Narrow(trace) + ")");
        ASSERT_FALSE(mag.empty()) << Narrow(trace);
        ASSERT_EQ(mag.size(), phase.size());
        const std::vector<std::complex<double>>* got = plot.Column(trace);
        ASSERT_NE(got, nullptr) << Narrow(trace);
        ASSERT_EQ(got->size(), mag.size());
        for (std::size_t k = 0; k < mag.size(); ++k) {
            ASSERT_NEAR(plot.scale[k], mag[k].x, 1e-6 * mag[k].x);
            const std::complex<double> want = std::polar(mag[k].value, phase[k].value * std::numbers::pi / 180);
            EXPECT_LE(std::abs((*got)[k] - want), kRel * std::abs(want))
                << Narrow(trace) << " at " << mag[k].x << " Hz: got " << std::abs((*got)[k]) << " at "
                << std::arg((*got)[k]) * 180 / std::numbers::pi << " deg, want " << mag[k].value << " at "
                << phase[k].value << " deg";
        }
    }
}

// The switch turning on into saturation and off again; then with ptf, xtf,
// vtf and itf.
TYPED_TEST(BjtReferenceRun, SwitchingTransients) {
    for (const std::string name : {"tran_switch", "tran_switch_excess"}) {
        RawPlot plot;
        ASSERT_TRUE(this->RunDeck(name, plot));
        for (std::wstring_view trace : {L"V(c)", L"V(b)"}) {
            const std::vector<RefPoint>& ref = Ref(name, Narrow(trace));
            ASSERT_FALSE(ref.empty()) << name;
            ASSERT_NE(plot.Column(trace), nullptr);
            for (const RefPoint& p : ref)
                EXPECT_NEAR(plot.At(trace, p.x), p.value, kTransientVolts) << name << " " << Narrow(trace) << " at " << p.x;
        }
    }
}

} // namespace

// The JFET run end to end against reference numbers of ngspice (run as a black
// box by tests/run/data/jfet_reference/make_reference.py, which keeps its
// results in reference.txt beside the decks): a self-biased common-source
// stage with lambda, b, rd, rs and is in its operating point, its P-channel
// mirror and its operating point at 85 C, an output characteristic from
// inverse operation through the linear region into saturation, and the
// stage's small-signal response with cgs and cgd from 10 Hz to 100 MHz, and a
// switch's transient through its gate charges.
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

// Operating points, the sweep and the AC response agree to 1e-6 relative (the
// decks ask both programs for tight tolerances); below 1 pA a current, and
// below 1 uV a voltage, is compared absolutely.
constexpr double kRel = 1e-6;
constexpr double kFloor = 1e-12;
// The transient takes different time steps in the two programs (at most 0.1 ns
// in both); the waveforms agree within a millivolt.
constexpr double kTransientVolts = 1e-3;

std::string DataPath(const std::string& file) { return std::string(TARVEX_TEST_DATA_DIR) + "/jfet_reference/" + file; }

const std::vector<RefPoint>& Ref(const std::string& name, const std::string& quantity) {
    static const ReferenceTable table(DataPath("reference.txt"));
    return table.Get(name, quantity);
}

std::string Narrow(std::wstring_view w) { return std::string(w.begin(), w.end()); }

template <class T> class JfetReferenceRun : public DeckRunFixture {
protected:
    void CompareReal(const std::string& name, std::initializer_list<std::wstring_view> traces) {
        ASSERT_EQ(this->template RunText<T>(ReadWholeFile(DataPath(name + ".cir"))), 0) << common.errorText;
        RawPlot plot;
        std::string error;
        ASSERT_TRUE(ReadRawFile(folder.path() / "deck.raw", plot, &error)) << error;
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
TYPED_TEST_SUITE(JfetReferenceRun, NumberTypes);

// The drain, the gate (held by 1 MOhm against the junctions' leakage), the
// source and the supply current.
TYPED_TEST(JfetReferenceRun, OperatingPointOfTheCommonSourceStage) {
    this->CompareReal("op_amplifier", {L"V(d)", L"V(g)", L"V(s)", L"I(vdd)"});
}

TYPED_TEST(JfetReferenceRun, PChannelMirrorOfTheStage) {
    this->CompareReal("op_pjf", {L"V(d)", L"V(g)", L"V(s)", L"I(vdd)"});
}

// At 85 C with tnom 27 C: is through xti and the band gap; the gate leakage
// now lifts the gate by a third of a volt.
TYPED_TEST(JfetReferenceRun, OperatingPointAtEightyFiveDegrees) {
    this->CompareReal("op_temperature", {L"V(d)", L"V(g)", L"V(s)", L"I(vdd)"});
}

// vgs = -0.5 V, the drain swept from -0.4 V (inverse operation) to 10 V.
TYPED_TEST(JfetReferenceRun, OutputCharacteristic) { this->CompareReal("dc_output", {L"I(vds)"}); }

// Gain, the input coupling, the source bypass and the gate capacitances' roll-off.
TYPED_TEST(JfetReferenceRun, SmallSignalResponseOfTheStage) {
    const std::string name = "ac_amplifier";
    ASSERT_EQ(this->template RunText<TypeParam>(ReadWholeFile(DataPath(name + ".cir"))), 0) << this->common.errorText;
    ComplexRawPlot plot;
    std::string error;
    ASSERT_TRUE(ReadComplexRawFile(this->folder.path() / "deck.raw", plot, &error)) << error;
    for (std::wstring_view trace : {L"V(d)", L"V(s)"}) {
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

// The gate ramped from -4 V to 0 and back in 20 ns through 1 kOhm: the drain falls and rises
// again with the gate-drain charge's Miller step.
TYPED_TEST(JfetReferenceRun, SwitchingTransient) {
    const std::string name = "tran_switch";
    ASSERT_EQ(this->template RunText<TypeParam>(ReadWholeFile(DataPath(name + ".cir"))), 0) << this->common.errorText;
    RawPlot plot;
    std::string error;
    ASSERT_TRUE(ReadRawFile(this->folder.path() / "deck.raw", plot, &error)) << error;
    for (std::wstring_view trace : {L"V(d)", L"V(g)"}) {
        const std::vector<RefPoint>& ref = Ref(name, Narrow(trace));
        ASSERT_FALSE(ref.empty());
        ASSERT_NE(plot.Column(trace), nullptr);
        for (const RefPoint& p : ref)
            EXPECT_NEAR(plot.At(trace, p.x), p.value, kTransientVolts) << Narrow(trace) << " at " << p.x;
    }
}

} // namespace

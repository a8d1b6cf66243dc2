// The MESFET run end to end against reference numbers of ngspice (run as a
// black box by tests/run/data/mes_reference/make_reference.py, which keeps its
// results in reference.txt beside the decks): a common-source stage with rd,
// rs, area and lambda in its operating point and its P-type mirror, an output
// characteristic through reverse conduction, the triode region and saturation,
// an amplifier's small-signal response with cgs and cgd, and an inverter's
// switching transient through the gate charge.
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

// The decks ask both programs for tight tolerances; below 1 pA a current is
// compared absolutely.
constexpr double kRel = 1e-6;
constexpr double kFloor = 1e-12;
// The transient takes different time steps in the two programs (at most 20 ps
// in both); they agree within 0.3 mV.
constexpr double kTransientVolts = 5e-4;

std::string DataPath(const std::string& file) { return std::string(TARVEX_TEST_DATA_DIR) + "/mes_reference/" + file; }

const std::vector<RefPoint>& Ref(const std::string& name, const std::string& quantity) {
    static const ReferenceTable table(DataPath("reference.txt"));
    return table.Get(name, quantity);
}

std::string Narrow(std::wstring_view w) { return std::string(w.begin(), w.end()); }

template <class T> class MesReferenceRun : public DeckRunFixture {
protected:
    // Each trace's value at every abscissa of its reference (an operating point has one).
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
TYPED_TEST_SUITE(MesReferenceRun, NumberTypes);

TYPED_TEST(MesReferenceRun, OperatingPointOfTheCommonSourceStage) {
    this->CompareReal("op_amplifier", {L"V(d)", L"V(s)", L"V(g)", L"I(vdd)"});
}

TYPED_TEST(MesReferenceRun, PTypeMirrorOfTheStage) {
    this->CompareReal("op_pmf", {L"V(d)", L"V(s)", L"V(g)", L"I(vdd)"});
}

TYPED_TEST(MesReferenceRun, OutputCharacteristic) { this->CompareReal("dc_output", {L"I(vds)"}); }

TYPED_TEST(MesReferenceRun, SmallSignalResponseOfTheAmplifier) {
    const std::string name = "ac_amplifier";
    ASSERT_EQ(this->template RunText<TypeParam>(ReadWholeFile(DataPath(name + ".cir"))), 0) << this->common.errorText;
    ComplexRawPlot plot;
    std::string error;
    ASSERT_TRUE(ReadComplexRawFile(this->folder.path() / "deck.raw", plot, &error)) << error;
    for (std::wstring_view trace : {L"V(d)", L"V(g)", L"I(vin)"}) {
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

// The gate charged and discharged through 2 kOhm: both edges of the drain
// follow the charge partition and its integration.
TYPED_TEST(MesReferenceRun, SwitchingTransient) {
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

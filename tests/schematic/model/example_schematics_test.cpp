// The installed example schematics: each is in the writer's own form (read and
// written back it is the same file), netlists without a message, and its
// netlist runs in the engine. The RC low-pass follows its closed form, and the
// sheet with a block used twice gives the node voltages of the same circuit
// written flat by hand.
#include "schematic/model/netlist_writer.h"
#include "schematic/model/schematic_file.h"
#include "schematic/model/schematic_settings.h"
#include "schematic/model/schematic_sheet.h"
#include "schematic/model/symbol_table.h"
#include "support/deck_run_fixture.h"
#include "support/raw_reader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace tarvex {
namespace {

// SetUp copies whatever the examples folder holds, but an example is checked only when its name is
// listed here.
constexpr const char* kRunnableExamples[] = {"divider.asc",         "rc_lowpass.asc",    "diode_rectifier.asc",
                                             "bjt_amplifier.asc",   "cmos_inverter.asc", "two_attenuators.asc",
                                             "bus_divider.asc"};

// Binary mode keeps line ends and any zero bytes as stored, which the byte comparison needs. A
// file that can't be opened gives an empty string.
std::string ExampleBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Each test works on copies in the scratch folder. The symbol table, model settings and alert sink
// outlive a test, so SetUp sets them and TearDown puts back the earlier sink and default settings.
class ExampleSchematicsTest : public test_support::DeckRunFixture {
protected:
    void SetUp() override {
        ClearSymbolTable();
        SchematicModel() = SchematicModelSettings();
        const std::wstring library = std::filesystem::path(TARVEX_LIBRARY_SYMBOLS).wstring();
        SchematicModel().symbolRoot = library;
        SchematicModel().librarySymbolFolders = {library};
        // The sink holds this, so it must be taken out again before the fixture is destroyed.
        m_previous = SetModelAlertSink([this](const std::wstring& text) { m_alerts.push_back(text); });
        for (const auto& entry : std::filesystem::directory_iterator(TARVEX_EXAMPLES_DIR))
            std::filesystem::copy_file(entry.path(), folder.path() / entry.path().filename());
    }
    void TearDown() override {
        SetModelAlertSink(m_previous);
        ClearSymbolTable();
        SchematicModel() = SchematicModelSettings();
    }
    // Netlists the example; the netlist's path, empty after a failure.
    std::string NetlistOf(const char* name) {
        const std::wstring sheet = (folder.path() / name).wstring();
        std::wstring net;
        if (WriteNetlistOfSchematic(sheet.c_str(), &net) != 0) return std::string();
        return std::filesystem::path(net).string();
    }
    std::vector<std::wstring> m_alerts;

private:
    ModelAlertSink m_previous;
};

TEST_F(ExampleSchematicsTest, EveryExampleIsInTheWritersFormAndRunsFromItsNetlist) {
    for (const char* name : kRunnableExamples) {
        SCOPED_TRACE(name);
        const std::filesystem::path path = folder.path() / name;
        int error = 0;
        sSchematic* sheet = OpenSchematicFile(folder.path().wstring().c_str(), path.wstring().c_str(), &error);
        ASSERT_NE(sheet, nullptr);
        // The comparison needs the sheet still open. Netlisting starts again from the path, so the
        // sheet can be freed first.
        EXPECT_EQ(SchematicFileBytes(sheet), ExampleBytes(path));
        FreeSchematic(sheet, true);
        const std::string net = NetlistOf(name);
        ASSERT_FALSE(net.empty());
        // Nothing empties m_alerts between examples, so a message from one also fails this check
        // for those after it. Messages raised while opening the sheet count too.
        EXPECT_TRUE(m_alerts.empty()) << (m_alerts.empty() ? std::string() : std::filesystem::path(m_alerts[0]).string());
        EXPECT_EQ(Run(net), 0) << common.errorText;
    }
}

TEST_F(ExampleSchematicsTest, LowPassFollowsItsClosedForm) {
    const std::string net = NetlistOf("rc_lowpass.asc");
    ASSERT_FALSE(net.empty());
    ASSERT_EQ(Run(net), 0) << common.errorText;
    test_support::ComplexRawPlot plot;
    std::string error;
    ASSERT_TRUE(test_support::ReadComplexRawFile(folder.path() / "deck.raw", plot, &error)) << error;
    const auto* frequency = plot.Column(L"frequency");
    const auto* out = plot.Column(L"V(out)");
    ASSERT_NE(frequency, nullptr);
    ASSERT_NE(out, nullptr);
    // R = 1 kΩ and C = 100 nF give fc = 1591.5 Hz, where the expected magnitude is 1/√2 = 0.7071.
    // These values must stay equal to those in rc_lowpass.asc, and the formula assumes an input of
    // amplitude 1.
    const double fc = 1.0 / (2.0 * M_PI * 1e3 * 100e-9);
    // Without a minimum number of points an empty sweep would pass, since the loop would check
    // nothing.
    ASSERT_GT(out->size(), 50u);
    for (std::size_t i = 0; i < out->size(); ++i) {
        // A complex plot stores its frequency axis as complex numbers too, with the value in the
        // real part.
        const double f = (*frequency)[i].real();
        EXPECT_NEAR(std::abs((*out)[i]), 1.0 / std::sqrt(1.0 + (f / fc) * (f / fc)), 1e-9) << f;
    }
}

TEST_F(ExampleSchematicsTest, BlockUsedTwiceMatchesTheFlatCircuit) {
    const std::string net = NetlistOf("two_attenuators.asc");
    ASSERT_FALSE(net.empty());
    ASSERT_EQ(Run(net), 0) << common.errorText;
    test_support::RawPlot plot;
    std::string error;
    ASSERT_TRUE(test_support::ReadRawFile(folder.path() / "deck.raw", plot, &error)) << error;
    std::vector<double> hierarchical;
    for (const wchar_t* trace : {L"V(mid)", L"V(out)"}) {
        const std::vector<double>* column = plot.Column(trace);
        ASSERT_NE(column, nullptr);
        hierarchical.push_back(column->front());
    }
    // Each attenuator is written out as 1k in series and 2k to ground, the second loading the
    // first at mid.
    const std::vector<double> flat = OperatingPoint("* flat\nV1 in 0 10\nR1a in mid 1k\nR2a mid 0 2k\n"
                                                    "R1b mid out 1k\nR2b out 0 2k\n.op\n.end\n",
                                                    {L"V(mid)", L"V(out)"});
    EXPECT_NEAR(hierarchical[0], flat[0], 1e-9);
    EXPECT_NEAR(hierarchical[1], flat[1], 1e-9);
    // At mid, 2k lies in parallel with 1k + 2k, which makes 1.2k, so V(mid) = 10 · 1.2 / 2.2 =
    // 5.4545 V. This ties the flat run to a hand result, so an error common to both runs would
    // still show.
    EXPECT_NEAR(flat[0], 10.0 * 1.2 / 2.2, 1e-6);
    // The block is defined once though it is used twice.
    const std::string bytes = ExampleBytes(net);
    std::string narrow;
    // The netlist is UTF-16 with the low byte first, so the bytes at even offsets spell its ASCII
    // text.
    for (std::size_t i = 0; i < bytes.size(); i += 2) narrow.push_back(bytes[i]);
    std::size_t definitions = 0;
    // Searching on from at + 1 keeps the same match from being found again. The text is matched as
    // a prefix, so a longer name that starts with attenuator would count as well.
    for (std::size_t at = narrow.find(".subckt attenuator"); at != std::string::npos;
         at = narrow.find(".subckt attenuator", at + 1))
        ++definitions;
    EXPECT_EQ(definitions, 1u) << narrow;
}

} // namespace
} // namespace tarvex

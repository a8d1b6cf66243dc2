// The node listing of an operating point and the removal of a stale .op.raw file.
#include "engine/circuit/circuit.h"
#include "engine/circuit/node_table.h"
#include "engine/output/op_listing.h"
#include "tests/support/deck_folder.h"
#include "tests/support/run_state.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace tarvex;
using namespace tarvex::test_support;

namespace {

// The 19-character name is not cut; it pushes its value four columns to the right. Values show six
// significant digits, so 123456789 becomes 1.23457e+08. An empty line ends the listing.
TEST(OpListing, LinesPadTheNameToFifteenAndTheValueToEighteen) {
    TestState<B64> t;
    const std::vector<OpListingRow> rows = {
        {L"V(a)", L"voltage", 2.0},
        {L"V(b)", L"voltage", 1.0},
        {L"v1#branch", L"current", -0.001},
        {L"V(verylongnodename)", L"voltage", 123456789.0},
        {L"I(R1)", L"device_current", 1e-5},
    };
    WriteOpListing(t.g, rows);
    const std::wstring expected = L"Operating Bias Point Solution:\n"
                                  L"V(a)                             2   voltage\n"
                                  L"V(b)                             1   voltage\n"
                                  L"v1#branch                   -0.001   current\n"
                                  L"V(verylongnodename)        1.23457e+08   voltage\n"
                                  L"I(R1)                        1e-05   device_current\n"
                                  L"\n";
    EXPECT_EQ(t.LogText(), expected);
}

class StaleOpRaw : public ::testing::Test, public LoggedState {
protected:
    // The folder name itself holds "$HOME~", so a removal that expanded variables or the tilde in
    // the path would miss the file.
    DeckFolder folder{common, "tarvex_op_raw_$HOME~_"};

    std::filesystem::path Touch(const std::string& name) {
        const std::filesystem::path p = folder.path() / name;
        std::ofstream(p) << "x";
        return p;
    }
};

// The extension .raw gives way to .op.raw and the rest of the name is taken as it stands. The
// result tells whether a file was removed, so the second call returns false.
TEST_F(StaleOpRaw, TheOpRawBesideTheWaveformFileIsRemovedByItsLiteralName) {
    const std::filesystem::path opRaw = Touch("run$HOME~.op.raw");
    const std::filesystem::path other = Touch("run.op.raw");
    EXPECT_TRUE(RemoveStaleOpRaw(folder.path() / "run$HOME~.raw"));
    EXPECT_FALSE(std::filesystem::exists(opRaw));
    EXPECT_TRUE(std::filesystem::exists(other));
    // Already gone: no error.
    EXPECT_FALSE(RemoveStaleOpRaw(folder.path() / "run$HOME~.raw"));
}

// Without an extension to replace, .op.raw is appended: "net" leads to net.op.raw.
TEST_F(StaleOpRaw, AWaveformPathWithoutExtensionGetsOne) {
    const std::filesystem::path opRaw = Touch("net.op.raw");
    EXPECT_TRUE(RemoveStaleOpRaw(folder.path() / "net"));
    EXPECT_FALSE(std::filesystem::exists(opRaw));
}

TEST_F(StaleOpRaw, NoWaveformPathRemovesNothing) {
    const std::filesystem::path cwd = std::filesystem::current_path();
    // An empty path with the extension added would be ".op.raw" in the current folder. Such a file
    // is placed there to show that it survives.
    std::filesystem::current_path(folder.path());
    Touch(".op.raw");
    EXPECT_FALSE(RemoveStaleOpRaw({}));
    EXPECT_TRUE(std::filesystem::exists(folder.path() / ".op.raw"));
    // The current folder belongs to the whole process, so it is restored for later tests and
    // before the fixture's folder goes away.
    std::filesystem::current_path(cwd);
}

} // namespace

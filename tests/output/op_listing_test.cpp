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

template <class T> class OpListingRowsTest : public ::testing::Test, public TestState<T> {
protected:
    CKTcircuit<T>* ckt = this->OpenParse();

    void Node(const wchar_t* name, std::uint8_t kind, double value) {
        CKTnode<T>* n = CKTmkNode(ckt, name);
        n->flags = kind;
        ckt->CKTrhsOld.resize(ckt->CKTnodes.size());
        ckt->CKTrhsOld[n->number] = static_cast<typename T::Real>(value);
    }
};

using Types = ::testing::Types<B64, B80>;
TYPED_TEST_SUITE(OpListingRowsTest, Types);

TYPED_TEST(OpListingRowsTest, NodeVoltagesAndBranchCurrentsInTableOrder) {
    this->Node(L"a", kNodeKindVoltage, 2);
    this->Node(L"v1#branch", kNodeKindCurrent, -0.001);
    this->Node(L"b", kNodeKindVoltage, 1);
    this->Node(L"x(1)", kNodeKindVoltage, 0.5);
    this->Node(L"n#Input_impedance", kNodeKindVoltage, 50);
    std::vector<OpListingRow> rows;
    OpListingRows(this->ckt, false, false, rows);
    ASSERT_EQ(rows.size(), 5u);
    const std::pair<std::wstring, std::wstring_view> seen[] = {{L"V(a)", L"voltage"},
                                                                {L"v1#branch", L"current"},
                                                                {L"V(b)", L"voltage"},
                                                                {L"x(1)", L"voltage"},
                                                                {L"n#Input_impedance", L"voltage"}};
    const double values[] = {2, -0.001, 1, 0.5, 50};
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].name, seen[i].first);
        EXPECT_EQ(rows[i].type, seen[i].second);
        EXPECT_DOUBLE_EQ(rows[i].value, values[i]);
    }
}

TYPED_TEST(OpListingRowsTest, DebugopListsTheIterationVectorFirstWithZero) {
    this->Node(L"a", kNodeKindVoltage, 2);
    std::vector<OpListingRow> rows;
    OpListingRows(this->ckt, true, false, rows);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].name, L"Iteration");
    EXPECT_EQ(rows[0].type, L"Iteration");
    EXPECT_EQ(rows[0].value, 0.0);
    EXPECT_EQ(rows[1].name, L"V(a)");
}

TYPED_TEST(OpListingRowsTest, AsciiRunsEscapeCharactersAboveFE) {
    this->Node(L"n\u00FE\u00FF\u2212", kNodeKindVoltage, 1);
    std::vector<OpListingRow> rows;
    OpListingRows(this->ckt, false, true, rows);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].name, L"V(n\u00FE(U+00FF)(U+2212))");
    OpListingRows(this->ckt, false, false, rows);
    EXPECT_EQ(rows[0].name, L"V(n\u00FE\u00FF\u2212)");
}

class StaleOpRaw : public ::testing::Test, public LoggedState {
protected:
    DeckFolder folder{common, "tarvex_op_raw_$HOME~_"};

    std::filesystem::path Touch(const std::string& name) {
        const std::filesystem::path p = folder.path() / name;
        std::ofstream(p) << "x";
        return p;
    }
};

TEST_F(StaleOpRaw, TheOpRawBesideTheWaveformFileIsRemovedByItsLiteralName) {
    const std::filesystem::path opRaw = Touch("run$HOME~.op.raw");
    const std::filesystem::path other = Touch("run.op.raw");
    EXPECT_TRUE(RemoveStaleOpRaw(folder.path() / "run$HOME~.raw"));
    EXPECT_FALSE(std::filesystem::exists(opRaw));
    EXPECT_TRUE(std::filesystem::exists(other));
    // Already gone: no error.
    EXPECT_FALSE(RemoveStaleOpRaw(folder.path() / "run$HOME~.raw"));
}

TEST_F(StaleOpRaw, AWaveformPathWithoutExtensionGetsOne) {
    const std::filesystem::path opRaw = Touch("net.op.raw");
    EXPECT_TRUE(RemoveStaleOpRaw(folder.path() / "net"));
    EXPECT_FALSE(std::filesystem::exists(opRaw));
}

TEST_F(StaleOpRaw, NoWaveformPathRemovesNothing) {
    const std::filesystem::path cwd = std::filesystem::current_path();
    std::filesystem::current_path(folder.path());
    Touch(".op.raw");
    EXPECT_FALSE(RemoveStaleOpRaw({}));
    EXPECT_TRUE(std::filesystem::exists(folder.path() / ".op.raw"));
    std::filesystem::current_path(cwd);
}

} // namespace

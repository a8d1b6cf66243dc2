// The device tables of the operating-point listing, read back from the run log.
#include "engine/core/tarvex_error.h"
#include "engine/core/op_table.h"
#include "tests/support/run_state.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

using namespace tarvex;
using namespace tarvex::test_support;

namespace {

// Each label is six characters long, so the cells of every row start at the same place. Name and
// model take the first two rows, leaving one for a value.
constexpr const wchar_t* kLabels[] = {L"Name: ", L"Model:", L"Id:   "};

class OpTableTest : public ::testing::Test, public LoggedState {
protected:
    OpTable table{&common};

    // The value's address is good only during this call, as are the temporary names a caller
    // builds, so Print has to turn them into text before it returns.
    void Column(const wchar_t* name, const wchar_t* model, double id) {
        const double* values[] = {&id};
        const OpTableColumn column{name, model, values};
        table.Print(&column);
    }
};

TEST_F(OpTableTest, SixDevicesGiveABlockOfFiveAndABlockOfOne) {
    table.PrintOpSectionHeader(L"Diodes", kLabels, 3);
    for (int i = 1; i <= 6; ++i) Column((L"D" + std::to_wstring(i)).c_str(), L"dmod", 1e-3 * i);
    // The fifth column has already completed a block; the sixth is still pending and reaches the
    // log only through this null column.
    table.Print(nullptr);
    table.Clear();
    // Columns 12 wide: "D1" gets 5 blanks on each side, "dmod" 4; the value
    // text "  1.00e-03" (10 characters) one blank on each side.
    const std::wstring expected =
        L"                        --- Diodes ---\n"
        L"Name:      D1          D2          D3          D4          D5\n"
        L"Model:    dmod        dmod        dmod        dmod        dmod\n"
        L"Id:      1.00e-03    2.00e-03    3.00e-03    4.00e-03    5.00e-03\n"
        L"\n"
        L"Name:      D6\n"
        L"Model:    dmod\n"
        L"Id:      6.00e-03\n"
        L"\n";
    // The title stands once above both blocks, the labels start each block again, and blanks after
    // a row's last cell are not written.
    EXPECT_EQ(LogText(), expected);
    EXPECT_EQ(table.ColumnCount(), 0u);
    EXPECT_EQ(table.RowCount(), 0u);
}

TEST_F(OpTableTest, LongNamesWidenTheColumnAndOutOfRangeValuesShowNaN) {
    table.PrintOpSectionHeader(L"Diodes", kLabels, 3);
    struct Case {
        double value;
        const wchar_t* cell; // in a column 15 wide (14-character name + 1)
    };
    const Case cases[] = {
        {1e99, L"       NaN"}, // 6 of the 11 blanks around " NaN" on the left
        {-1e99, L"       NaN"},
        {std::numeric_limits<double>::quiet_NaN(), L"       NaN"},
        {9.99e98, L"     9.99e+98"},  // "  9.99e+98" with 3 of the 5 blanks on the left
        {-1.5e-3, L"    -1.50e-03"},
    };
    for (const Case& c : cases) {
        // Unless the log is emptied, find stops at the first case's Id row every time.
        TakeLog();
        Column(L"averylongname1", L"m", c.value);
        table.Print(nullptr);
        const std::wstring log = LogText();
        const std::wstring idLine = log.substr(log.find(L"Id:   "));
        EXPECT_EQ(idLine, std::wstring(L"Id:   ") + c.cell + L"\n\n") << c.value;
        EXPECT_NE(log.find(L"Name:  averylongname1\n"), std::wstring::npos) << log;
    }
}

TEST_F(OpTableTest, PrintWithoutPendingColumnsWritesNothing) {
    table.PrintOpSectionHeader(L"JFET Transistors", kLabels, 3);
    TakeLog();
    table.Print(nullptr);
    EXPECT_EQ(LogText(), L"");
}

TEST_F(OpTableTest, CentringPutsTheOddBlankOnTheLeft) {
    struct Case {
        std::wstring_view text;
        std::uint32_t width;
        std::wstring_view expected;
    };
    // Three spare blanks split into two left and one right. Text wider than its column is not cut:
    // "abcd" in 2 stays "abcd".
    const Case cases[] = {{L"ab", 5, L"  ab "}, {L"ab", 6, L"  ab  "}, {L"abc", 3, L"abc"}, {L"abcd", 2, L"abcd"}};
    for (const Case& c : cases) {
        std::wstring out = L"x";
        OpTable::CenterText(out, c.text, c.width);
        EXPECT_EQ(out, L"x" + std::wstring(c.expected)) << c.width;
    }
}

TEST_F(OpTableTest, RowsGrowTogetherPastTheirStartingCapacity) {
    table.PrintOpSectionHeader(L"Diodes", kLabels, 3);
    EXPECT_EQ(table.RowCapacity(), 128u);
    // A row past 128 characters enlarges every row; the block still prints whole.
    for (int i = 0; i < 4; ++i) Column(L"D", L"m", 0);
    const std::wstring wide(200, L'x');
    table.AppendToRow(0, wide);
    EXPECT_GE(table.RowCapacity(), 6u + 4 * 12 + 200);
    // The fifth column fills the block, which prints without a closing Print(nullptr); its "D" has
    // 6 of the 11 blanks on the left.
    Column(L"D", L"m", 0);
    const std::wstring log = LogText();
    EXPECT_NE(log.find(wide + L"      D\n"), std::wstring::npos) << log;
}

// Three labels less the name and model rows leave one value per column, so two must raise the
// error.
TEST_F(OpTableTest, AColumnWithTheWrongNumberOfValuesIsRefused) {
    table.PrintOpSectionHeader(L"Diodes", kLabels, 3);
    const double a = 1, b = 2;
    const double* values[] = {&a, &b};
    const OpTableColumn column{L"D1", L"m", values};
    EXPECT_THROW(table.Print(&column), TarvexError);
}

} // namespace

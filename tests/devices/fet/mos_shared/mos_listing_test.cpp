// The "MOSFET Transistors" section: opened only when an EKV or level 1-3 model
// exists (with no instance the header alone), columns go to the open section
// across calls, the closing call prints the pending block and a second close
// prints nothing.
#include "engine/devices/fet/mos_shared/mos_shared.h"
#include "engine/netlist/models/model_types.h"
#include "engine/netlist/subckt/hier_names.h"
#include "tests/support/number_types.h"
#include "tests/support/run_state.h"

#include <gtest/gtest.h>

#include <array>
#include <cwchar>
#include <string>

namespace tarvex {
namespace {

using test_support::TestState;

template <class T> using MosListingTest = test_support::EachNumberType<T>;
TYPED_TEST_SUITE(MosListingTest, test_support::NumberTypes);

// Compared whole, newline included, and its length is also where the first row starts in the block
// test below.
constexpr const wchar_t* kHeader = L"                        --- MOSFET Transistors ---\n";

// Creates the model only, never an instance, so the tests hand the listing their own columns
// instead of taking them from a device.
template <class T> void AddModel(CKTcircuit<T>* ckt, std::int32_t type, const wchar_t* name) {
    std::wstring n = name;
    CKTmodCrt(ckt, type, n, kNoModel);
}

TYPED_TEST(MosListingTest, NoModelOfTheFamilyOpensNothing) {
    TestState<TypeParam> s;
    CKTcircuit<TypeParam>* ckt = s.OpenParse();
    AddModel(ckt, kJfetType, L"jx");
    AddModel(ckt, kMos6Type, L"m6"); // level 6 has no listing
    EXPECT_FALSE(MOSlistingOpen(ckt));
    const double v = 1;
    // Seventeen value cells; the Name and Model rows are filled from the two strings, which makes
    // up the 19 rows of a block.
    std::array<const double*, 17> cells;
    cells.fill(&v);
    EXPECT_FALSE(MOSlistingColumn(ckt, OpTableColumn{L"m1", L"nm", cells}));
    // Closing with no section open must also leave the log empty.
    MOSlistingClose(ckt);
    EXPECT_EQ(s.LogText(), L"");
}

TYPED_TEST(MosListingTest, AnEkvModelAloneGivesTheHeader) {
    TestState<TypeParam> s;
    CKTcircuit<TypeParam>* ckt = s.OpenParse();
    AddModel(ckt, kEkvType, L"ek");
    EXPECT_TRUE(MOSlistingOpen(ckt));
    MOSlistingClose(ckt);
    EXPECT_EQ(s.LogText(), kHeader);
}

TYPED_TEST(MosListingTest, ColumnsAcrossCallsAndTheClosingBlock) {
    TestState<TypeParam> s;
    CKTcircuit<TypeParam>* ckt = s.OpenParse();
    AddModel(ckt, kMos1Type, L"nm");
    ASSERT_TRUE(MOSlistingOpen(ckt));
    std::array<double, 17> values{};
    // Values run from 1e-3 to 1.7e-2 and stay distinct at three digits, so a value printed in the
    // wrong row fails the search below.
    for (std::size_t k = 0; k < values.size(); ++k) values[k] = double(k + 1) * 1e-3;
    std::array<const double*, 17> cells;
    for (std::size_t k = 0; k < cells.size(); ++k) cells[k] = &values[k];
    EXPECT_TRUE(MOSlistingColumn(ckt, OpTableColumn{L"m1", L"nm", cells}));
    EXPECT_TRUE(MOSlistingColumn(ckt, OpTableColumn{L"m2", L"pm", cells}));
    EXPECT_EQ(s.LogText(), kHeader); // pending until the section closes
    MOSlistingClose(ckt);
    const std::wstring log = s.LogText();
    // rfind at position 0 is a prefix test. It has to hold before the header's length can serve as
    // the offset of the first row.
    ASSERT_EQ(log.rfind(kHeader, 0), 0u);
    // One block: a line per row, in the rows' order, each with both columns' cells.
    std::size_t at = std::wcslen(kHeader);
    for (std::size_t k = 0; k < kMosListingRows; ++k) {
        const std::size_t end = log.find(L'\n', at);
        ASSERT_NE(end, std::wstring::npos) << k;
        const std::wstring line = log.substr(at, end - at);
        at = end + 1;
        EXPECT_EQ(line.rfind(kMosListingLabels[k], 0), 0u) << std::string(line.begin(), line.end());
        std::wstring first = L"m1", second = L"m2";
        if (k == 1) first = L"nm", second = L"pm";
        // Rows 0 and 1 are text, so row k shows value k - 2: row 2 expects 1.00e-03 and row 18
        // expects 1.70e-02.
        if (k >= 2) {
            wchar_t text[32];
            std::swprintf(text, 32, L"%.2e", values[k - 2]);
            first = second = text;
        }
        // Starting at 10 skips the padded label, so a match can only come from the cells.
        const std::size_t one = line.find(first, 10);
        ASSERT_NE(one, std::wstring::npos) << std::string(line.begin(), line.end());
        // Both columns share the same cells, so the search resumes past the first match; otherwise
        // one printed value would satisfy both checks.
        EXPECT_NE(line.find(second, one + first.size()), std::wstring::npos) << std::string(line.begin(), line.end());
    }
    // Closed: a second close and a late column change nothing.
    MOSlistingClose(ckt);
    EXPECT_FALSE(MOSlistingColumn(ckt, OpTableColumn{L"m3", L"nm", cells}));
    EXPECT_EQ(s.LogText(), log);
}

TEST(MosListing, RowLabelsAreTenCharactersWide) {
    const std::array<std::wstring, kMosListingRows> expected{
        L"Name:", L"Model:", L"Id:",  L"Vgs:", L"Vds:",   L"Vbs:",   L"Vth:",   L"Vdsat:", L"Gm:", L"Gds:",
        L"Gmb:",  L"Cbd:",   L"Cbs:", L"Cgsov:", L"Cgdov:", L"Cgbov:", L"Cgs:", L"Cgd:",   L"Cgb:"};
    for (std::size_t k = 0; k < kMosListingRows; ++k) {
        const std::wstring label = kMosListingLabels[k];
        // The block test's search offset of 10 relies on this width.
        EXPECT_EQ(label.size(), 10u) << k;
        EXPECT_EQ(label.substr(0, expected[k].size()), expected[k]);
        // Past the expected text only blanks may follow: "Id:" is three characters, then seven
        // spaces.
        EXPECT_EQ(label.find_first_not_of(L' ', expected[k].size()), std::wstring::npos);
    }
}

} // namespace
} // namespace tarvex

// The PWL syntax: separators, scale factors, relative times, repeat blocks
// (nested, zero count, forever), file tables, and the errors for malformed,
// too deep or too large lists.
#include "engine/core/tarvex_error.h"
#include "engine/netlist/elements/pwl_reader.h"
#include "tests/support/run_state.h"
#include "tests/support/deck_folder.h"
#include "tests/support/error_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace tarvex;
using tarvex::test_support::DeckFolder;
using tarvex::test_support::LoggedState;

namespace {

struct PwlReader : ::testing::Test {
    LoggedState s;
    DeckFolder folder{s.common, "tarvex_pwl_"};

    void Write(const std::string& name, const std::string& bytes) { folder.Write(name, bytes); }

    template <class T = solver_traits::Binary64T> std::vector<double> Read(const wchar_t* text, std::wstring* rest = nullptr) {
        std::vector<RealOf<T>> list;
        const wchar_t* p = text;
        ReadPWLList<T>(s.Of<T>(), &p, list);
        if (rest) *rest = p;
        return std::vector<double>(list.begin(), list.end());
    }
    std::wstring Error(const wchar_t* text) {
        try {
            Read(text);
        } catch (const TarvexError& e) {
            return e.message();
        }
        return L"(no error)";
    }
};

void ExpectList(const std::vector<double>& got, const std::vector<double>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t k = 0; k < got.size(); ++k)
        EXPECT_NEAR(got[k], want[k], 1e-15 + 1e-12 * std::fabs(want[k])) << "position " << k;
}

} // namespace

TEST_F(PwlReader, SeparatorsAndScaleFactors) {
    const std::vector<double> tri = {0, 0, 1e-3, 1, 2e-3, 0};
    ExpectList(Read(L"(0 0 1m 1 2m 0)"), tri);
    ExpectList(Read(L" 0,0 1m,1 2m,0"), tri);
    ExpectList(Read<solver_traits::Binary80T>(L"(0 0 1m 1 2m 0)"), tri);
    ExpectList(Read(L"time_scale_factor=2 value_scale_factor=3 0 0 1m 1"), {0, 0, 2e-3, 3});
    std::wstring rest;
    ExpectList(Read(L"0 0 1m 1 time_scale_factor=2", &rest), {0, 0, 1e-3, 1});
    EXPECT_EQ(rest, L"time_scale_factor=2");
    EXPECT_EQ(Error(L"time_scale_factor=0 0 0"), L"Bad value of time_scale_factor");
    EXPECT_EQ(Error(L"value_scale_factor=x"), L"Bad value of value_scale_factor");
}

TEST_F(PwlReader, RelativeTimes) {
    ExpectList(Read(L"0 0 +1m 1 +1m 0"), {0, 0, 1e-3, 1, 2e-3, 0});
    ExpectList(Read(L"time_scale_factor=2 0 0 +1m 1 +1m 0"), {0, 0, 2e-3, 1, 4e-3, 0});
    // A '+' on a value is only a sign.
    ExpectList(Read(L"1m +5 2m +6"), {1e-3, 5, 2e-3, 6});
}

TEST_F(PwlReader, RepeatBlocks) {
    ExpectList(Read(L"repeat for 3 (0 0) (1m 1) (2m 0) endrepeat"),
               {0, 0, 1e-3, 1, 2e-3, 0, 3e-3, 1, 4e-3, 0, 5e-3, 1, 6e-3, 0});
    ExpectList(Read(L"5m 7 repeat for 2 (0 0) (1m 1) endrepeat"), {5e-3, 0, 6e-3, 0, 7e-3, 1});
    ExpectList(Read(L"repeat for 0 (0 0) (1m 1) endrepeat 2m 5"), {2e-3, 5});
    // Nested: the inner block repeats inside each copy of the outer one.
    ExpectList(Read(L"repeat for 2 repeat for 2 (0 0) (1m 1) endrepeat (3m 0) endrepeat"),
               {0, 0, 1e-3, 1, 2e-3, 1, 3e-3, 0, 4e-3, 1, 5e-3, 1, 6e-3, 0});
}

TEST_F(PwlReader, RepeatForeverFollowsTheStopTime) {
    ExpectList(Read(L"repeat forever (0 0) (1m 1) endrepeat"), {0, 0, 1e-3, 1});
    s.g64.tranStopTime = 10e-3;
    const std::vector<double> got = Read(L"repeat forever (0 0) (1m 1) endrepeat");
    ASSERT_EQ(got.size(), 2u * 12);
    EXPECT_NEAR(got[got.size() - 2], 11e-3, 1e-15);
    EXPECT_EQ(Error(L"repeat forever 0 0 endrepeat"), L"PWL \"repeat forever\" needs a block that ends after time 0");
}

TEST_F(PwlReader, RepeatErrors) {
    EXPECT_EQ(Error(L"0 0 endrepeat"), L"Syntax problem parsing PWL.\n\"endrepeat\" without a matching \"repeat\"");
    EXPECT_EQ(Error(L"repeat"), L"Expected \"for\" after PWL \"repeat\"");
    EXPECT_EQ(Error(L"repeat for x"), L"Expected repeat count after \"for\" in PWL");
    EXPECT_EQ(Error(L"repeat sometimes 0 0 endrepeat"),
              L"Syntax problem parsing PWL.\nDidn't expect \"sometimes\" after \"repeat for\"");
    EXPECT_EQ(Error(L"repeat for 2 0 0 1m endrepeat"),
              L"Syntax error in PWL repeat data.  incomplete (time,value) pairs");
}

TEST_F(PwlReader, RunawayListsAreRefused) {
    std::wstring deep;
    for (std::size_t k = 0; k <= kMaxPWLRepeatDepth; ++k)
        deep += L"repeat for 1 ";
    deep += L"0 0";
    EXPECT_EQ(Error(deep.c_str()), L"PWL repeat blocks nested deeper than 1024 levels");
    EXPECT_EQ(Error(L"repeat for 2000000000 (0 0) (1 1) endrepeat"), L"PWL list longer than 33554432 points");
    s.g64.tranStopTime = 1;
    EXPECT_EQ(Error(L"repeat forever (0 0) (1e-12 1) endrepeat"), L"PWL list longer than 33554432 points");
}

TEST_F(PwlReader, FileTables) {
    Write("data.txt", "0 0\n1m, 1\r\n2m\t0\n");
    const std::vector<double> tri = {0, 0, 1e-3, 1, 2e-3, 0};
    ExpectList(Read(L"file=data.txt"), tri);
    ExpectList(Read(L"file=\"data.txt\" 3m 1"), {0, 0, 1e-3, 1, 2e-3, 0, 3e-3, 1});
    ExpectList(Read(L"FILE=DATA.TXT"), tri);

    Write("header.txt", "time value\n0 0\n");
    ExpectList(Read(L"file=header.txt 1 2"), {1, 2});

    std::string wide;
    for (char c : std::string("0 1 +1m 2")) {
        wide.push_back(c);
        wide.append(3, '\0');
    }
    Write("wide.txt", wide);
    ExpectList(Read(L"file=wide.txt"), {0, 1, 1e-3, 2});

    EXPECT_EQ(Error(L"file=none.txt"), L"Could not open file \"none.txt\" in PWL\n");
    EXPECT_EQ(Error(L"0 0 file"), L"Expected file name after \"file\" keyword in PWL\n");
}

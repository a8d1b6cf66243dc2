// The option vocabulary, the option number reader and the `.option` card parser.
#include "engine/core/solver_traits.h"
#include "engine/core/tarvex_error.h"
#include "engine/netlist/options/option_card_parser.h"
#include "engine/netlist/options/option_number.h"
#include "engine/netlist/options/option_table.h"
#include "tests/support/error_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

using namespace tarvex;
using tarvex::test_support::RaisedBy;

namespace {

std::wstring ErrorOf(std::vector<std::wstring> words) {
    return RaisedBy([&] { ParseOptionWords(words); });
}

} // namespace

TEST(OptionTable, RowsNamesAndSharedIds) {
    std::set<std::wstring> names;
    int zeroIds = 0;
    for (const ParameterRow& row : OptionKeywordTable) {
        ASSERT_NE(row.name, nullptr);
        names.insert(row.name);
        if (row.id == kOptNotSettable) ++zeroIds;
        EXPECT_TRUE(row.valueType == 1 || row.valueType == 2 || row.valueType == 4 || row.valueType == 32);
    }
    EXPECT_EQ(names.size(), 142u);
    EXPECT_EQ(zeroIds, 37);
    EXPECT_EQ(FindOptionRow(L"itl6")->id, FindOptionRow(L"srcsteps")->id);
    EXPECT_EQ(FindOptionRow(L"soa")->id, FindOptionRow(L"soaaccounting")->id);
    EXPECT_STREQ(OptionKeywordTable[0].name, L"noopiter");
    EXPECT_STREQ(OptionKeywordTable[141].name, L"loginternals");
}

TEST(OptionTable, FindOptionName) {
    EXPECT_EQ(FindOptionName(L"gmin"), 4);
    EXPECT_EQ(FindOptionName(L"noopiter"), 1);
    EXPECT_EQ(FindOptionName(L"itl1"), 2);
    EXPECT_EQ(FindOptionName(L"method"), 32);
    EXPECT_EQ(FindOptionName(L"matrix size"), 2);
    EXPECT_EQ(FindOptionName(L"GMIN"), 0); // exact comparison
    EXPECT_EQ(FindOptionName(L"speed"), 0);
    EXPECT_EQ(FindOptionName(L""), 0);
    EXPECT_EQ(FindOptionName(nullptr), 0);
}

TEST(OptionNumber, Readings) {
    const struct {
        const wchar_t* text;
        bool strict;
        bool ok;
        double value;
        std::size_t consumed;
    } cases[] = {
        {L"1meg", false, true, 1e6, 4},
        {L"1MEG", false, true, 1e6, 4},
        {L"1m", false, true, 1e-3, 2},
        {L"2mil", false, true, 5.08e-5, 4},
        {L"1.5e-3x", false, true, 0.0015, 7},
        {L"3k3", false, true, 3000, 2},
        {L".5", false, true, 0.5, 2},
        {L".", false, false, 0, 0},
        {L"abc", false, false, 0, 0},
        {L"1kV", true, false, 0, 0},
        {L"1k", true, true, 1000, 2},
        {L"-2.5u", false, true, -2.5e-6, 5},
        {L"\u22124", false, true, -4, 2},
        {L"+7", false, true, 7, 2},
        {L"1e-12", false, true, 1e-12, 5},
        {L"10Hz", false, true, 10, 4},
        {L"2e1.5", false, true, 2 * std::pow(10.0, 1.5), 5},
        {L"4\u00b5", false, true, 4e-6, 2},
    };
    for (const auto& c : cases) {
        const wchar_t* cursor = c.text;
        const double* v = ParseOptionNumber<solver_traits::Binary64T>(&cursor, c.strict);
        ASSERT_EQ(v != nullptr, c.ok) << c.text;
        if (!c.ok) {
            EXPECT_EQ(cursor, c.text) << c.text;
            continue;
        }
        EXPECT_DOUBLE_EQ(*v, c.value) << c.text;
        EXPECT_EQ(static_cast<std::size_t>(cursor - c.text), c.consumed) << c.text;
    }
}

TEST(OptionCardParser, WorkedExamples) {
    std::vector<std::wstring> w1{L"gmin=1e-12"};
    auto e = ParseOptionWords(w1);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->name, L"gmin");
    EXPECT_EQ(e->value.kind, kOptionReal);
    EXPECT_DOUBLE_EQ(e->value.real, 1e-12);
    EXPECT_FALSE(e->next);

    std::vector<std::wstring> w2{L"noopiter"};
    e = ParseOptionWords(w2);
    EXPECT_EQ(e->value.kind, kOptionFlag);
    EXPECT_TRUE(e->value.flag);

    std::vector<std::wstring> w3{L"method=\"gear\""};
    e = ParseOptionWords(w3);
    EXPECT_EQ(e->value.kind, kOptionText);
    EXPECT_EQ(e->value.text, L"gear");

    // Reverse order of writing.
    std::vector<std::wstring> w4{L"abstol=1p", L"reltol=1m"};
    e = ParseOptionWords(w4);
    EXPECT_EQ(e->name, L"reltol");
    EXPECT_DOUBLE_EQ(e->value.real, 0.001);
    ASSERT_TRUE(e->next);
    EXPECT_EQ(e->next->name, L"abstol");
    EXPECT_DOUBLE_EQ(e->next->value.real, 1e-12);

    // A list: "(" and ")" that do not close it are elements.
    std::vector<std::wstring> w5{L"x=", L"(", L"1", L"two", L"(", L"3", L")", L")"};
    e = ParseOptionWords(w5);
    EXPECT_EQ(e->name, L"x");
    ASSERT_EQ(e->value.kind, kOptionList);
    std::vector<std::wstring> pieces = FormatOptionValue(*e);
    EXPECT_EQ(pieces, (std::vector<std::wstring>{L"1", L"two", L"(", L"3", L")"}));
    EXPECT_EQ(e->value.list->value.kind, kOptionReal);
    EXPECT_EQ(e->value.list->next->value.kind, kOptionText);
}

TEST(OptionCardParser, FormsOfAssignment) {
    std::vector<std::wstring> a{L"gmin", L"=", L"2n"};
    auto e = ParseOptionWords(a);
    EXPECT_DOUBLE_EQ(e->value.real, 2e-9);
    std::vector<std::wstring> b{L"gmin", L"=2n"};
    e = ParseOptionWords(b);
    EXPECT_DOUBLE_EQ(e->value.real, 2e-9);
    std::vector<std::wstring> c{L"gmin=", L"3n"};
    e = ParseOptionWords(c);
    EXPECT_DOUBLE_EQ(e->value.real, 3e-9);
    // A flag written with a value is a real entry; two quote pairs both go.
    std::vector<std::wstring> d{L"noopiter=1", L"method=\"\"trap\"\""};
    e = ParseOptionWords(d);
    EXPECT_EQ(e->value.text, L"trap");
    EXPECT_EQ(e->next->value.kind, kOptionReal);
    // Trailing text after a number is ignored.
    std::vector<std::wstring> f{L"reltol=10x"};
    EXPECT_DOUBLE_EQ(ParseOptionWords(f)->value.real, 10);
    std::vector<std::wstring> none;
    EXPECT_FALSE(ParseOptionWords(none));
}

TEST(OptionCardParser, SyntaxErrors) {
    EXPECT_EQ(ErrorOf({L"gmin"}), L".option syntax error, unrecognized option: \"gmin\"");
    EXPECT_EQ(ErrorOf({L"speed=2"}), L".option syntax error, unrecognized option: \"speed\"");
    EXPECT_EQ(ErrorOf({L"reltol=abc"}), L".option syntax error: expected numeric value for \"reltol\"");
    EXPECT_EQ(ErrorOf({L"method="}), L".option syntax error: \"method\" = ???");
    EXPECT_EQ(ErrorOf({L"x=", L"(", L"1", L"2"}), L".option syntax error: bad assignment");
    EXPECT_EQ(ErrorOf({L"x=", L"("}), L".option syntax error: bad assignment");
    EXPECT_EQ(ErrorOf({L"gmin", L"="}), L".option syntax error: bad assignment");
    // "(1" glued to its first element is no list.
    EXPECT_EQ(ErrorOf({L"gmin=(1", L"2)"}), L".option syntax error: expected numeric value for \"gmin\"");
}

TEST(OptionCardParser, FormatPieces) {
    OptionEntry flag;
    flag.value.kind = kOptionFlag;
    flag.value.flag = true;
    EXPECT_EQ(FormatOptionValue(flag), std::vector<std::wstring>{L"true"});
    OptionEntry big;
    big.value.kind = kOptionInteger;
    big.value.integer = 9000000000123456789LL; // 64-bit payload printed in full
    EXPECT_EQ(FormatOptionValue(big), std::vector<std::wstring>{L"9000000000123456789"});
    OptionEntry real;
    real.value.kind = kOptionReal;
    real.value.real = 1e-12;
    EXPECT_EQ(FormatOptionValue(real), std::vector<std::wstring>{L"1e-12"});
    OptionEntry empty;
    empty.value.kind = kOptionList;
    EXPECT_TRUE(FormatOptionValue(empty).empty());
    OptionEntry odd;
    odd.value.kind = 5;
    try {
        FormatOptionValue(odd);
        FAIL();
    } catch (const TarvexError& e) {
        EXPECT_NE(e.message().find(L"--- Internal Error 84 ---"), std::wstring::npos);
    }
}

// The four-terminal MOSFET editor's statement and fields, both ways.
#include "documents/data/mos4_statement.h"

#include <gtest/gtest.h>

#include <string>

namespace tarvex {
namespace {

// Rebuilding follows a fixed key order, not the typed one: the NX row types icvds first and m
// last, yet gets m, temp, nqsmod, icvds, off. Keys match in any case, offset=1 does not count as
// off, and text after a semicolon is ignored, so m=9 never reaches the field. A line break
// continues the statement when a + follows; without it w=4u is lost.
TEST(Mos4Statement, StatementToFieldsAndBack) {
    const struct {
        const wchar_t* statement;
        const wchar_t* model;
        const wchar_t* l;
        const wchar_t* m;
        const wchar_t* nrd; // a carried key
        bool off;
        const wchar_t* rebuilt;
    } cases[] = {
        {L"NM1 l=1u w=10u m=2 off", L"NM1", L"1u", L"2", L"", true, L"NM1 l=1u w=10u m=2 off"},
        {L"NM1 offset=1", L"NM1", L"", L"", L"", false, L"NM1"},
        {L"  NM1   l=1u  ", L"NM1", L"1u", L"", L"", false, L"NM1 l=1u"},
        {L"PM2 L=2u\n+ W=4u nrd=1.5 ; comment m=9", L"PM2", L"2u", L"", L"1.5", false, L"PM2 l=2u w=4u nrd=1.5"},
        {L"PM2 l=2u\nw=4u", L"PM2", L"2u", L"", L"", false, L"PM2 l=2u"},
        {L"NX icvds=1 temp=50 OFF nqsmod=1 m={n}", L"NX", L"", L"{n}", L"", true,
         L"NX m={n} temp=50 nqsmod=1 icvds=1 off"},
        {L"", L"", L"", L"", L"", false, L""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::string(c.statement, c.statement + std::wcslen(c.statement)));
        const Mos4Statement s = ReadMos4Statement(c.statement);
        EXPECT_EQ(s.model, c.model);
        // Values are reached by position: 0 is l, 6 is m, 7 is nrd. Reordering the array breaks
        // these indexes.
        EXPECT_EQ(s.values[0], c.l);
        EXPECT_EQ(s.values[6], c.m);
        EXPECT_EQ(s.values[7], c.nrd);
        EXPECT_EQ(s.off, c.off);
        EXPECT_EQ(BuildMos4Statement(s), c.rebuilt);
    }
}

TEST(Mos4Statement, CarriedKeysAndFlagSurviveFieldEdits) {
    Mos4Statement s = ReadMos4Statement(L"NM1 l=1u nrs=2 icvbs=-1 off");
    s.values[0] = L"";   // an emptied field drops its pair
    // The statement had no w, so this adds a pair, and it lands ahead of nrs.
    s.values[1] = L"5u"; // w
    EXPECT_EQ(BuildMos4Statement(s), L"NM1 w=5u nrs=2 icvbs=-1 off");
}

TEST(Mos4Statement, CommitSplitsModelAndParameters) {
    // The break and its + shrink to one blank, while the blank before the semicolon stays, hence
    // the trailing blank in value2.
    const Mos4Commit c = SplitMos4Statement(L"  NM1   l=1u w=10u\n+ off ; note");
    EXPECT_EQ(c.value, L"NM1");
    EXPECT_EQ(c.value2, L"l=1u w=10u off ");
    EXPECT_TRUE(HasDelimitedWord(L"off", L"off"));
    EXPECT_FALSE(HasDelimitedWord(L"off", L"x offset off"));
}

} // namespace
} // namespace tarvex

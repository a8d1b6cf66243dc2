// Elements whose nodes are all one node are dropped with a note; the
// current-source-only check and the component listing read the card counts.
#include "engine/devices/registry/dropped_names.h"
#include "engine/netlist/nodes/shorted_elements.h"
#include "tests/support/run_state.h"
#include "tests/support/card_list.h"
#include "tests/support/error_text.h"

using namespace tarvex;
using namespace tarvex::test_support;

TEST(ShortedElements, WhichCardsAreDropped) {
    const struct {
        const wchar_t* card;
        bool dropped;
    } cases[] = {
        {L"r1 a a 1k", true},       {L"r1 a b 1k", false},      {L"r1 0 gnd 1k", true},
        {L"r1 gnd gnd", true},      {L"r1 0 a", false},         {L"vs a a 1 rser=1", false},
        {L"vs a a 1", true},        {L"vs a a 1 rser=0", true}, {L"g1 a a a a table=(0,0,1,1)", false},
        {L"g1 a a a a 1", true},    {L"b1 a a i=1", false},     {L"b1 a a v=1", true},
        {L"m1 d d d d nmos", true}, {L"m1 d d d nmos", false},  {L"r1 a", false},
        {L"x1 a a sub", false},     {L".tran 1m", false},
    };
    for (const auto& c : cases) {
        TestState<B64> s;
        std::wstring text = c.card;
        CheckShortedElement(s.g, text.data());
        EXPECT_EQ(text[0] == L'*', c.dropped) << c.card;
        EXPECT_EQ(s.g.shortedElements.size(), c.dropped ? 1u : 0u) << c.card;
    }
}

TEST(ShortedElements, NoticeAndNameList) {
    TestState<B64> s;
    std::wstring r = L"r2 a a 1k", g = L"g1 a a a a 1", again = L"r2 b b 2k";
    CheckShortedElement(s.g, r.data());
    CheckShortedElement(s.g, g.data());
    CheckShortedElement(s.g, again.data());
    EXPECT_EQ(s.g.shortedElements, (std::vector<std::wstring>{L"r2", L"g1", L"r2"}));
    const std::wstring log = s.LogText();
    EXPECT_NE(log.find(L"r2: both pins shorted together -- ignoring.\n"), std::wstring::npos);
    EXPECT_NE(log.find(L"g1: all pins shorted together -- ignoring.\n"), std::wstring::npos);
    EXPECT_TRUE(NameListContains(s.g, L"R2", 2));
    EXPECT_FALSE(NameListContains(s.g, L"r3", 2));
    ClearNameList(s.g);
    EXPECT_FALSE(NameListContains(s.g, L"r2", 2));
}

TEST(ShortedElements, OnlyCurrentSourcesIsRefused) {
    TestState<B64> s;
    s.g.cardCounts[L'I'] = 2;
    EXPECT_EQ(RaisedBy([&] { CheckNotOnlyCurrentSources(s.g); }),
              L"A circuit can not consist solely of current sources.");
    s.g.cardCounts[L'R'] = 1;
    EXPECT_EQ(RaisedBy([&] { CheckNotOnlyCurrentSources(s.g); }), L"(no error)");
    s.g.cardCounts.fill(0);
    s.g.cardCounts[L'*'] = 3; // comments do not count as elements
    EXPECT_EQ(RaisedBy([&] { CheckNotOnlyCurrentSources(s.g); }), L"(no error)");
}

TEST(ShortedElements, ComponentCountListing) {
    TestState<B64> s;
    s.g.cardCounts[L'R'] = 10;
    s.g.cardCounts[L'C'] = 2;
    s.g.cardCounts[L'N'] = 4;
    ReportComponentCount(s.g);
    EXPECT_EQ(s.LogText(), L"\n   --- Expanded Deck Component Count ---\nC's 2\nR's 10\ntot: 12\n");
    TestState<B64> empty;
    ReportComponentCount(empty.g);
    EXPECT_EQ(empty.LogText(), L"\n   --- Expanded Deck Component Count ---\ntot: 0\n");
}

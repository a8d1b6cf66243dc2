// .save/.probe/.print names and .wave requests.
#include "tests/netlist/netlist_fixture.h"

#include "engine/core/sized_alloc.h"
#include "engine/core/tarvex_error.h"
#include "engine/netlist/cards/word_list.h"
#include "engine/netlist/deck/output_requests.h"

#include <gmock/gmock.h>

#include <cmath>

using namespace tarvex;
using namespace tarvex::test_support;
using ::testing::ElementsAre;

namespace {

// Builds the list of request cards that the collectors read. They leave it intact, so the caller
// has to release it with FreeStringList.
WordNode* Requests(const std::vector<std::wstring>& texts) {
    WordNode* list = nullptr;
    for (const std::wstring& t : texts)
        list = PushWord(list, t.c_str(), t.size());
    return list;
}

using OutputRequests = NetlistFixture;

TEST_F(OutputRequests, SaveNamesNormalisedSortedAndUnique) {
    WordNode* r = Requests({L".save v(out) i(r1) v(out)", L".probe (node3) [node1] v(a, b)",
                            L".print tran l1#branch", L".save node10 node2 node1", L".op"});
    CollectSaveRequests(g, r);
    // v() is stripped to its node names, so v(a, b) gives two entries, and l1#branch becomes
    // i(l1). Voltages sort before currents, and digits compare by value, which puts node2 before
    // node10. The repeated v(out) is stored once, and the .op card adds nothing.
    EXPECT_THAT(g.saveList, ElementsAre(L"a", L"b", L"node1", L"node2", L"node3", L"node10", L"out", L"tran",
                                        L"i(l1)", L"i(r1)"));
    FreeStringList(r);
}

TEST_F(OutputRequests, LongDigitRunsCompareByValue) {
    // Forty nines and a one with forty zeros differ by one and are far too large for any built-in
    // integer, so the comparison must work on the digits themselves. Comparing them as text would
    // put the larger one first.
    const std::wstring big = L"n" + std::wstring(40, L'9');
    const std::wstring bigger = L"n1" + std::wstring(40, L'0');
    EXPECT_LT(CompareSaveNames(big.c_str(), bigger.c_str()), 0);
    // Leading zeros carry no weight: 007 counts as 7 and comes before 10.
    EXPECT_LT(CompareSaveNames(L"n007", L"n10"), 0);
    EXPECT_GT(CompareSaveNames(L"i(x)", L"zz"), 0);
    WordNode* r = Requests({L".save " + bigger + L" " + big + L" n2"});
    CollectSaveRequests(g, r);
    EXPECT_THAT(g.saveList, ElementsAre(L"n2", big, bigger));
    FreeStringList(r);
}

TEST_F(OutputRequests, WaveRequestRecord) {
    WordNode* r = Requests({L".wave \"my out.wav\" 16 44.1k v(left) v(right)"});
    CollectWaveRequests(g, r);
    ASSERT_EQ(g.waveRequestCount, 1);
    // The array holds one record more than the count. Its null channels pointer marks the end,
    // just as a null entry ends the channel names of a request.
    ASSERT_GE(g.waveRequests.size(), 2u);
    const WaveRequest& w = g.waveRequests[0];
    EXPECT_EQ(w.bits, 16);
    // The scale suffix is applied, so 44.1k is stored as 44100, and the sample period is its
    // reciprocal.
    EXPECT_EQ(w.sampleRate, 44100u);
    EXPECT_EQ(w.path, std::filesystem::path("my out.wav"));
    ASSERT_EQ(w.channelCount, 2);
    EXPECT_STREQ(w.channels[0], L"left");
    EXPECT_STREQ(w.channels[1], L"right");
    EXPECT_EQ(w.channels[2], nullptr);
    EXPECT_DOUBLE_EQ(w.samplePeriod, 1.0 / 44100.0);
    EXPECT_EQ(g.waveRequests[1].channels, nullptr);
    FreeWaveRequests(g);
    EXPECT_EQ(g.waveRequestCount, 0);
    FreeStringList(r);
}

TEST_F(OutputRequests, WaveErrors) {
    struct Case {
        const wchar_t* card;
        const wchar_t* message;
    };
    // Fields are checked from left to right, so the first bad one decides the message. 65552 is
    // 65536 + 16 and would pass as 16 if it were cut to 16 bits before the range check. A rate of
    // 0.4 is positive but still too low to be accepted.
    const Case cases[] = {
        {L".wave", L"Bad .wave syntax: Expected filename after: \".wave\""},
        {L".wave out.wav", L"Bad .wave syntax: Expected number of bits after filename in: \".wave out.wav\""},
        {L".wave out.wav 33 44.1k v(a)", L"Number of bits in a .wave statement must from 1 to 32: 33"},
        {L".wave out.wav 0 44.1k v(a)", L"Number of bits in a .wave statement must from 1 to 32: 0"},
        {L".wave out.wav 65552 44.1k v(a)", L"Number of bits in a .wave statement must from 1 to 32: 65552"},
        {L".wave out.wav sixteen 44.1k v(a)",
         L"Number of bits in a .wave statement must from 1 to 32: sixteen"},
        {L".wave out.wav 16",
         L"Bad .wave syntax: Expected sample rate after number of bits in: \".wave out.wav 16\""},
        {L".wave out.wav 16 0.4 v(a)", L"Invalid sample rate specified in .wave statement: 0.4"},
        {L".wave out.wav 16 -8k v(a)", L"Invalid sample rate specified in .wave statement: -8k"},
        {L".wave out.wav 16 8k", L"No traces listed in .wave statement:\n   .wave out.wav 16 8k"},
    };
    for (const Case& c : cases) {
        WordNode* r = Requests({c.card});
        try {
            CollectWaveRequests(g, r);
            ADD_FAILURE() << "no error for " << WideToUtf8(c.card);
        } catch (const TarvexError& e) {
            EXPECT_EQ(e.message(), c.message);
        }
        // A rejected card must not leave a counted request behind, or the next case would start
        // with it.
        EXPECT_EQ(g.waveRequestCount, 0);
        FreeStringList(r);
    }
}

TEST(OutputRequestText, SmallReaders) {
    wchar_t t[] = L"v( a , b ) [ c ]";
    // Blanks go only next to the punctuation inside a group. The one between ")" and "[" stays
    // because it separates two requests.
    TightenListPunctuation(t);
    EXPECT_STREQ(t, L"v(a,b) [c]");
    const wchar_t* p = L"  \"a b.wav\" 16";
    wchar_t* name = ReadFileNameToken(&p);
    EXPECT_STREQ(name, L"a b.wav");
    // The reader leaves the pointer just after the closing quote, so the next field still starts
    // with its blank. The name is a separate allocation that the caller frees.
    EXPECT_STREQ(p, L" 16");
    SizedFree(name);
    // The Unicode minus sign is accepted like a hyphen, and reading stops at the first character
    // that is not a digit.
    EXPECT_EQ(ParseInt(L" \u221242x"), -42);
    EXPECT_THROW(ParseInt(L"x"), std::invalid_argument);
    EXPECT_THROW(ParseInt(L"99999999999"), std::out_of_range);
    EXPECT_DOUBLE_EQ(ParseDouble(L"\u22122.5e3V"), -2500.0);
    // Unlike ParseInt, ParseDouble does not throw on text without a number but returns zero, so a
    // caller that needs to tell the two apart must check the text itself.
    EXPECT_EQ(ParseDouble(L"abc"), 0.0);
}

} // namespace

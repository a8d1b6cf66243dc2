// The option word splitter: words of option texts, long lines, printing and joining.
#include "tests/netlist/netlist_fixture.h"

#include "engine/netlist/cards/word_list.h"

#include <gmock/gmock.h>

using namespace tarvex;
using namespace tarvex::test_support;
using ::testing::ElementsAre;

namespace {

std::vector<std::wstring> Words(WordNode* list) {
    std::vector<std::wstring> out;
    for (WordNode* n = list; n; n = n->next)
        out.emplace_back(n->word ? n->word : L"<none>");
    FreeStringList(list);
    return out;
}

using WordSplitter = NetlistFixture;

TEST_F(WordSplitter, OptionTexts) {
    EXPECT_THAT(Words(LexWords(g, L"a=1, b=(2,3) c")), ElementsAre(L"a=1", L"b=(2,3)", L"c"));
    // A "<" splits words on its own but stays attached when it follows "$".
    EXPECT_THAT(Words(LexWords(g, L"x<y $<y a&b;c")),
                ElementsAre(L"x", L"<", L"y", L"$<y", L"a", L"&", L"b", L";", L"c"));
    EXPECT_THAT(Words(LexWords(g, L"name=\"a b, c\" 'q r'")), ElementsAre(L"name=\"a b, c\"", L"'q r'"));
    EXPECT_EQ(LexWords(g, L"# comment"), nullptr);
    EXPECT_EQ(LexWords(g, L""), nullptr);
    // Blanks alone give one node with no word, unlike an empty or comment line, which gives no
    // list at all.
    EXPECT_THAT(Words(LexWords(g, L"   ")), ElementsAre(L"<none>"));
    EXPECT_EQ(LogText(), L"");
}

TEST_F(WordSplitter, LongLinesAreCut) {
    std::wstring line;
    for (int i = 0; i < 110; ++i)
        line += L"abcdefghi ";
    // The first 1022 characters: 102 whole words and "ab" of the next.
    const std::vector<std::wstring> words = Words(LexWords(g, line.c_str()));
    // The input has 110 * 10 = 1100 characters, so the cut falls inside the word at index 102.
    ASSERT_EQ(words.size(), 103u);
    EXPECT_EQ(words[101], L"abcdefghi");
    EXPECT_EQ(words[102], L"ab");
    EXPECT_EQ(LogText(), L"Warning: line too long.\n");
}

TEST_F(WordSplitter, PrintAndJoin) {
    WordNode* a = LexWords(g, L"x y");
    WordNode* b = LexWords(g, L"z");
    // The joined list takes in the nodes of both parts, so it is freed once through its head and
    // neither part is freed separately.
    WordNode* all = AppendWordList(a, b);
    PrintWordList(g, all);
    EXPECT_EQ(LogText(), L"x y z");
    // Checks the back link at the seam: the node of "z" must point back to that of "y".
    EXPECT_EQ(all->next->next->prev, all->next);
    FreeStringList(all);
    EXPECT_EQ(IsNumericStartInTempList(g, L"  -5"), 1);
    EXPECT_EQ(IsNumericStartInTempList(g, L" t"), 0);
}

} // namespace

// File names in .lib/.inc statements, the name characters, and the text editor's
// justification controls and active line.
#include "documents/data/file_name_quoting.h"
#include "documents/data/text_editor_rules.h"

#include <gtest/gtest.h>

#include <string>

namespace tarvex {
namespace {

// Tables of inputs and expected results pin down two sets of text rules: how a statement that
// names a file is quoted, recognized, rewritten and opened, and how the text editor maps its
// controls and finds the line at the caret. The functions under test take plain values and return
// new ones, so the cases can run in any order. The statement cases build on the quoting ones,
// since a rewritten statement carries its name in the quoted form. The line cases end with a find
// followed by a replace on the same text.
TEST(DirectiveFileNames, QuoteFileName) {
    const struct {
        const wchar_t* name;
        const wchar_t* quoted;
    } cases[] = {
        {L"models.lib", L"models.lib"},
        {L"my models.lib", L"\"my models.lib\""},
        {L"\"my models.lib\"", L"\"my models.lib\""},
        {L"\"plain.lib\"", L"plain.lib"},
        {L"it's \"mine\".lib", L"it's \"mine\".lib"},
    };
    // Quotes appear only where a blank needs them: a quoted name without a blank loses its pair,
    // and one already quoted gets no second pair. A name with quotes inside stays as it is, blank
    // or not.
    for (const auto& c : cases) EXPECT_EQ(QuoteFileName(c.name), c.quoted);
}

TEST(DirectiveFileNames, StatementKind) {
    const struct {
        const wchar_t* text;
        int kind;
    } cases[] = {
        {L".lib models.lib", kLibIncLibrary}, {L"..LIB x", kLibIncLibrary}, {L",inc x", kLibIncInclude},
        {L".Include a.txt", kLibIncInclude},  {L" .lib x", kLibIncNone},    {L"hello", kLibIncNone},
        {L".lib a\nb", kLibIncNone},          {L".li", kLibIncNone},        {L",,lib x", kLibIncNone},
    };
    // One dot, two dots or one comma may lead the keyword, in either letter case, but not two
    // commas. A leading blank or a line break inside the text makes it no statement.
    for (const auto& c : cases) EXPECT_EQ(LibIncStatementKind(c.text), c.kind) << std::wstring(c.text).size();
}

TEST(DirectiveFileNames, StatementRewrites) {
    EXPECT_EQ(LibIncWithKind(L".lib my models.lib", kLibIncInclude), L".inc \"my models.lib\"");
    // Outer blanks and the doubled blank before the name disappear in the rewrite.
    EXPECT_EQ(LibIncWithKind(L"  .inc  a.txt ", kLibIncLibrary), L".lib a.txt");
    // Text without a keyword is taken as a file name as a whole.
    EXPECT_EQ(LibIncWithKind(L"my file.lib", kLibIncLibrary), L".lib \"my file.lib\"");
    EXPECT_EQ(LibIncWithKind(L".lib it's here.lib", kLibIncInclude), L".inc it's here.lib");
    EXPECT_EQ(LibIncWithKind(L".lib same.lib", kLibIncLibrary), L".lib same.lib");
    EXPECT_EQ(LibIncForChosenFile(L"/home/u/my file.lib", kLibIncLibrary), L".lib \"/home/u/my file.lib\"");
    EXPECT_EQ(LibIncForChosenFile(L"/home/u/a.inc", kLibIncInclude), L".inc /home/u/a.inc");
    // Without a kind, the result is just the quoted name, with no keyword before it.
    EXPECT_EQ(LibIncForChosenFile(L"/home/u/a b", kLibIncNone), L"\"/home/u/a b\"");
    EXPECT_EQ(LibIncFileToOpen(L" .lib \"my file.lib\" "), L"my file.lib");
    // The name ends at the closing single quote, so the .txt after it is dropped.
    EXPECT_EQ(LibIncFileToOpen(L".inc 'a b'.txt"), L"a b");
    EXPECT_EQ(LibIncFileToOpen(L".inc plain.txt"), L"plain.txt");
}

TEST(DirectiveFileNames, IsNameChar) {
    for (wchar_t ch : {L'a', L'Z', L'$', L'_', wchar_t(0xB5), wchar_t(0xB0), wchar_t(0x3A9), wchar_t(0xC0), wchar_t(0xFF)})
        EXPECT_TRUE(IsNameChar(ch)) << int(ch);
    // 0xD7 and 0xF7 are the multiplication and division signs, which sit among the accented
    // letters of Latin-1, so a plain range from 0xC0 to 0xFF would wrongly accept them.
    for (wchar_t ch : {L'7', L'(', L' ', wchar_t(0xD7), wchar_t(0xF7), wchar_t(0xBF)}) EXPECT_FALSE(IsNameChar(ch)) << int(ch);
}

TEST(TextEditorRules, JustificationControls) {
    const struct {
        int index;
        bool vertical;
        int code;
    } cases[] = {{0, false, 1}, {1, false, 2}, {2, false, 16}, {3, false, 4}, {4, false, 8}, {0, true, 40},
                 {1, true, 36}, {2, true, 48},  {3, true, 33},  {4, true, 34},  {9, false, 1}};
    // Vertical text adds 32 and swaps the codes of opposite sides: index 0 is 1 when horizontal
    // but 32 + 8 = 40 when vertical, while index 2 keeps its 16 and gives 48. Index 9 is out of
    // range and falls back to 1.
    for (const auto& c : cases) EXPECT_EQ(TextJustifyFromControls(c.index, c.vertical), c.code) << c.index;
    EXPECT_EQ(TextJustifyPopupIndex(48), 2);
    EXPECT_TRUE(TextJustifyIsVertical(48));
    EXPECT_EQ(TextJustifyPopupIndex(0), 0);
    EXPECT_FALSE(TextJustifyIsVertical(0));
    EXPECT_EQ(TextJustifyPopupIndex(34), 4);
    // 9 falls back to entry 2, while 7 is still passed through.
    EXPECT_EQ(TextFontPopupIndex(9), 2);
    EXPECT_EQ(TextFontPopupIndex(7), 7);
}

TEST(TextEditorRules, ActiveLine) {
    const struct {
        const wchar_t* text;
        std::size_t caret;
        const wchar_t* line;
    } cases[] = {
        {L"", 0, L""},
        {L"ab\ncd", 1, L"ab"},
        {L"ab\ncd", 2, L"ab"},  // on the line break: the line it ends
        {L"ab\ncd", 3, L"cd"},
        {L"ab\ncd", 5, L"cd"},
        {L"ab\n", 3, L""},      // after a final line break: the empty last line
        {L"\nabc", 0, L"abc"},  // at 0 before a break: the line after it
        {L"a\r\n\r\nb", 3, L""},
        {L"x\u2028.tran 1m\u2028y", 4, L".tran 1m"},
    };
    for (const auto& c : cases) {
        const std::wstring text = c.text;
        const TextLineRange range = FindTextEditorActiveLine(text, c.caret);
        // The range is half open and leaves out the line break, so an empty line has start equal
        // to end.
        EXPECT_EQ(text.substr(range.start, range.end - range.start), c.line) << c.caret << " in " << text.size();
    }
    const std::wstring text = L"* note\n.tran 1m\n.step param r 1 2 1";
    // The first line and its break take 7 characters, so position 10 lies inside the second line,
    // which spans 7 to 15. The replacement is longer, and the breaks on both sides must survive
    // it.
    const TextLineRange range = FindTextEditorActiveLine(text, 10);
    EXPECT_EQ(ReplaceTextLine(text, range, L".tran 0 5m"), L"* note\n.tran 0 5m\n.step param r 1 2 1");
}

} // namespace
} // namespace tarvex

// The netlist window's text rules without a window: decoding and line ends,
// what a save writes, the files a netlist names, the colours of each kind of
// line, which line editor a line opens, the active line and the file that an
// include line names, and the search.
#include "documents/data/netlist_active_line.h"
#include "documents/data/netlist_colours.h"
#include "documents/data/netlist_line_kinds.h"
#include "documents/data/netlist_search.h"
#include "documents/data/netlist_text.h"
#include "tests/support/scratch_folder.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace tarvex {
namespace {

using namespace std::string_literals;

// Two decisions are pinned here. The position of zero bytes selects UTF-16 or 8-bit, and 8-bit
// text then has its line ends normalised. A lone CR turns into LF when the text has no LF at all;
// once an LF is present, CRs are simply removed, so b CR c joins into bc.
TEST(NetlistTextDecoding, EncodingLineEndsAndTrailingBlanks) {
    struct Case {
        const char* what;
        // Held as std::string with the s suffix because several rows contain zero bytes, which
        // would end a plain C string early: "\0a"s is two bytes, read low byte first as 0x6100.
        std::string bytes;
        std::wstring text;
    } cases[] = {
        {"one byte is 8-bit", "x"s, L"x"},
        {"CR only becomes LF", "a\rb\r"s, L"a\nb\n"},
        {"CR LF loses the CRs and the blanks before each LF", "a \r\nb\t\r\nc  "s, L"a\nb\nc"},
        {"mixed ends lose every CR", "a\r\nb\rc\n"s, L"a\nbc\n"},
        {"blanks only become empty", " \t "s, L""},
        {"a first byte of 0 is UTF-16", "\0a"s, std::wstring(1, wchar_t(0x6100))},
        {"UTF-16 keeps CRs and trailing blanks", "a\0\r\0\n\0 \0"s, L"a\r\n "},
        {"a 0 in the last byte only stays 8-bit", "ab\0"s, L"ab"s + wchar_t(0)},
        {"a Latin-1 byte", "4.7\xB5"s, L"4.7\u00B5"},
        {"valid UTF-8", "4.7\xC2\xB5"s, L"4.7\u00B5"},
    };
    for (const Case& c : cases) EXPECT_EQ(DecodeNetlistBytes(c.bytes), c.text) << c.what;
}

TEST(NetlistTextDecoding, SaveWritesLatin1WhenItFitsElseUtf16) {
    // The second argument asks for lower case; the encoding is chosen from the text alone.
    EXPECT_EQ(EncodeNetlistText(L"R1 a b 1k\n", false), "R1 a b 1k\n");
    EXPECT_EQ(EncodeNetlistText(L"C 4.7\u00B5", false), "C 4.7\xB5"s);
    // One character above 0xFF, here 0x03A9, turns the whole text into two bytes per character,
    // low byte first, with CR LF kept. In the literal, \000 takes three octal digits, so the 1
    // after it is the character 1.
    EXPECT_EQ(EncodeNetlistText(L"R 1\u03A9\r\n", false), "R\0 \0001\0\xA9\x03\r\0\n\0"s);
    // Lower-casing reaches beyond ASCII: 0xC9 becomes 0xE9, which still fits one byte.
    EXPECT_EQ(EncodeNetlistText(L"V1 A\u00C9", true), "v1 a\xE9"s);
    // A decoded UTF-16 file comes back byte for byte.
    const std::string utf16 = "\xA9\x03\r\0\n\0"s;
    // The writer is not told how the file was stored. The omega is what makes it pick UTF-16
    // again.
    EXPECT_EQ(EncodeNetlistText(DecodeNetlistBytes(utf16), false), utf16);
}

// The extensions .cir, .net and .sp are replaced, in any case, and mark the file as runnable.
// Another name keeps its full text and gets .raw and .log appended, so models.lib gives
// models.lib.raw. A dot in a folder name, as in /d.x/deck, is not taken for an extension.
TEST(NetlistFileNamesTest, RawLogRunnableAndListing) {
    struct Case {
        std::wstring path, raw, log;
        bool noRun;
    } cases[] = {
        {L"/d/amp.CIR", L"/d/amp.raw", L"/d/amp.log", false},
        {L"/d/amp.net", L"/d/amp.raw", L"/d/amp.log", false},
        {L"/d/amp.sp", L"/d/amp.raw", L"/d/amp.log", false},
        {L"/d/models.lib", L"/d/models.lib.raw", L"/d/models.lib.log", true},
        {L"/d/deck", L"/d/deck.raw", L"/d/deck.log", true},
        {L"/d.x/deck", L"/d.x/deck.raw", L"/d.x/deck.log", true},
    };
    for (const Case& c : cases) {
        const NetlistFileNames names = ComputeNetlistFileNames(c.path);
        EXPECT_EQ(names.raw, c.raw);
        EXPECT_EQ(names.log, c.log);
        EXPECT_EQ(names.noRun, c.noRun) << std::string(c.path.begin(), c.path.end());
    }
    EXPECT_EQ(ExpandedListingName(L"/d/amp.cir"), L"/d/amp.sp");
    // A netlist that already ends in .sp gets a second one, so the listing cannot overwrite its
    // own source.
    EXPECT_EQ(ExpandedListingName(L"/d/amp.sp"), L"/d/amp.sp.sp");
    EXPECT_EQ(ExpandedListingName(L"a.TXT"), L"a.sp");
    // A leading dot starts the name rather than an extension, so nothing is stripped.
    EXPECT_EQ(ExpandedListingName(L".cir"), L".cir.sp");
    const std::set<std::wstring> taken = {L"/d/amp.sp", L"/d/amp-2.sp"};
    auto isTaken = [&](const std::wstring& p) { return taken.count(p) != 0; };
    // amp-1.sp is free and still not offered: numbering begins at 2, and with 2 taken the answer
    // is 3.
    EXPECT_EQ(FreeListingName(L"/d/amp.sp", isTaken), L"/d/amp-3.sp");
    EXPECT_EQ(FreeListingName(L"/d/x.sp", isTaken), L"/d/x.sp");
}

TEST(NetlistColoursTest, SpansByLineKind) {
    using S = NetlistColourSpan;
    struct Case {
        std::wstring line;
        bool title;
        // Each span is start, length and colour. In "R1 a b 1k ; note" the semicolon is character
        // 10 and six characters remain, giving {10, 6}. Characters outside the spans get no colour
        // of their own, so an ordinary part line returns an empty list.
        std::vector<S> spans;
    } cases[] = {
        {L"R1 a b 1k", true, {{0, 9, kNetCommentText}}},
        {L"   * word", false, {{3, 6, kNetCommentText}}},
        {L"R1 a b 1k ; note", false, {{10, 6, kNetCommentText}}},
        {L"R1 a b 1k $ note", false, {{10, 6, kNetCommentText}}},
        {L"R1 a$b 1k", false, {}},
        {L"R1 a b 1k $", false, {{10, 1, kNetCommentText}}},
        {L".tran 1m $x", false, {{0, 11, kNetDotCommand}}},
        {L",step x 1 2 1;c", false, {{0, 13, kNetDotCommand}, {13, 2, kNetCommentText}}},
        {L"+ uic ; x", false, {{0, 6, kNetContinuationText}, {6, 3, kNetCommentText}}},
        {L"*!Tarvex: .tran 1m", false, {{0, 10, kNetCommentText}, {10, 8, kNetDotCommand}}},
        {L"*!Tarvex: ", false, {{0, 10, kNetCommentText}}},
        {L"$ whole line", false, {{0, 12, kNetCommentText}}},
        {L"\t ", false, {}},
    };
    // A semicolon starts a comment even with no blank before it, as in 1;c, whereas the $ in a$b
    // does not. The *!Tarvex: prefix is ten characters with its blank, so the command after it
    // starts at 10.
    for (const Case& c : cases)
        EXPECT_EQ(NetlistLineSpans(c.line, c.title), c.spans) << std::string(c.line.begin(), c.line.end());
}

TEST(NetlistLineKindsTest, WhichEditorALineOpens) {
    struct Case {
        std::wstring line;
        // The two answers are independent: a blank line suits either editor, so both are true,
        // while .param and .fra suit neither.
        bool step, command;
    } cases[] = {
        {L",step x 1 2 1", true, false},
        {L"  .STEP param r 1 2 1", true, false},
        {L".options gmin=1e-12", false, true},
        {L"..tran 1m", false, true},
        {L".ac dec 10 1 1meg", false, true},
        {L".noise v(out) v1 dec 10 1 1k", false, true},
        {L"", true, true},
        {L" \t", true, true},
        {L".fra", false, false},
        {L".param x=1", false, false},
        {L"* .tran", false, false},
        {L"R1 a b 1k", false, false},
    };
    // The step test takes a comma or a dot, leading blanks and any case. A doubled dot, as in
    // ..tran, still opens the command editor.
    for (const Case& c : cases) {
        EXPECT_EQ(LineOpensDotStepEditor(c.line), c.step) << std::string(c.line.begin(), c.line.end());
        EXPECT_EQ(LineOpensSimulationCommandEditor(c.line), c.command) << std::string(c.line.begin(), c.line.end());
    }
}

TEST(NetlistActiveLineTest, LineUnderTheCursor) {
    const std::wstring text = L"title\n.tran 1m\n\nR1 a b 1\n";
    struct Case {
        std::size_t selection;
        std::wstring line;
        // The end is exclusive and stops at the LF: ".tran 1m" fills 6 to 13, so its end is 14.
        // The text is 25 characters long, which is why a selection of 99 is clamped to 25.
        std::size_t start, end;
    } cases[] = {
        {0, L"title", 0, 5},
        {5, L"title", 0, 5},      // at the LF that ends the line
        {6, L".tran 1m", 6, 14},  // at the line's first character
        {10, L".tran 1m", 6, 14},
        {15, L"", 15, 15},        // the empty line
        {25, L"", 25, 25},        // after the final LF
        {99, L"", 25, 25},
    };
    for (const Case& c : cases) {
        const ActiveLineBounds b = FindActiveLine(text, c.selection);
        EXPECT_EQ(b.line, c.line) << c.selection;
        EXPECT_EQ(b.start, c.start) << c.selection;
        EXPECT_EQ(b.end, c.end) << c.selection;
    }
    EXPECT_EQ(FindActiveLine(L"", 0).line, L"");
    const ActiveLineBounds b = FindActiveLine(text, 10);
    // Replacement covers start up to end and leaves the LF alone, so the new line may have another
    // length. The bounds are offsets into this exact text and must be found again after an edit.
    EXPECT_EQ(ReplaceActiveLine(text, b, L".tran 0 2m"), L"title\n.tran 0 2m\n\nR1 a b 1\n");
    EXPECT_EQ(ReplaceActiveLine(L"a\nb", FindActiveLine(L"a\nb", 2), L"c"), L"a\nc");
}

TEST(NetlistActiveLineTest, IncludeAndLibraryLines) {
    struct Case {
        std::wstring text;
        std::size_t selection;
        bool names;
        std::wstring name;
    } cases[] = {
        {L"t\n.lib models.lib\n", 5, true, L"models.lib"},
        {L"t\n  .include 'x y.inc' \n", 5, true, L"x y.inc"},
        {L"t\n.INC \"a b.inc\"\n", 5, true, L"a b.inc"},
        {L"t\n.library foo.lib", 4, true, L"foo.lib"},
        {L"t\n.lib models.lib\n", 17, true, L"models.lib"}, // after the final LF: the line before
        {L"t\n.lib\n", 3, false, L""},
        {L"t\n.lib   \n", 3, false, L""},
        {L"t\n.param x=1\n", 3, false, L""},
        {L"t\n* .lib x\n", 3, false, L""},
        {L"", 0, false, L""},
    };
    for (const Case& c : cases) {
        // The old value shows that a failed call clears the output instead of leaving a previous
        // name in it.
        std::wstring name = L"old";
        EXPECT_EQ(IncludeLineFileName(c.text, c.selection, &name), c.names) << std::string(c.text.begin(), c.text.end());
        EXPECT_EQ(name, c.name);
        // The output pointer is optional; with null the call still answers whether a name is
        // there.
        EXPECT_EQ(IncludeLineFileName(c.text, c.selection, nullptr), c.names);
    }
    EXPECT_TRUE(CursorLineIsSubckt(L"t\n  .SUBCKT a 1 2\n", 4));
    EXPECT_FALSE(CursorLineIsSubckt(L"t\n.subck a\n", 4));
}

TEST(NetlistActiveLineTest, IncludeFileIsFoundInLibraryFirstThenBesideTheNetlistInAnyCase) {
    test_support::ScratchFolder folder("tv_include_find_");
    folder.Write("deck/models.lib", std::string("* here\n"));
    folder.Write("deck/Parts.INC", std::string("* parts\n"));
    folder.Write("lib/sub/shared.lib", std::string("* lib\n"));
    folder.Write("deck/shared.lib", std::string("* local\n"));
    const std::wstring deck = (folder.path() / "deck").wstring();
    // Nothing is written under lib/cmp, so the search must get past a library folder without a
    // match and go on to the next.
    const std::vector<std::wstring> libs = {(folder.path() / "lib/cmp").wstring(), (folder.path() / "lib/sub").wstring()};
    EXPECT_EQ(FindIncludeFile(L"models.lib", deck, libs), (folder.path() / "deck/models.lib").wstring());
    // The name matches in any case, but the path returned has the spelling found on disk.
    EXPECT_EQ(FindIncludeFile(L"parts.inc", deck, libs), (folder.path() / "deck/Parts.INC").wstring());
    // Both lib/sub and deck hold shared.lib; the library folder wins.
    EXPECT_EQ(FindIncludeFile(L"shared.lib", deck, libs), (folder.path() / "lib/sub/shared.lib").wstring());
    // A full path is used as it is, so the netlist folder given here does not matter.
    EXPECT_EQ(FindIncludeFile((folder.path() / "deck/models.lib").wstring(), L"/nowhere", libs),
              (folder.path() / "deck/models.lib").wstring());
    EXPECT_EQ(FindIncludeFile(L"missing.lib", deck, libs), L"");
}

TEST(NetlistSearchTest, RepeatMovesOnAndWrapsOnce) {
    const std::wstring text = L"R1 a b\nr2 b 0\nC1 b 0";
    // The object remembers the last needle and hit between calls, so the order of the calls below
    // is part of the test.
    NetlistSearch search;
    EXPECT_EQ(search.Find(text, L"r"), 0u);
    EXPECT_EQ(search.Find(text, L"R"), 7u); // the same needle in another case is a repeat
    // The text has an r at 0 and at 7 and no more, so the third search comes round to 0.
    EXPECT_EQ(search.Find(text, L"r"), 0u); // wrapped
    EXPECT_EQ(search.Find(text, L"b 0"), 10u);
    EXPECT_EQ(search.Find(text, L"b 0"), 17u);
    EXPECT_FALSE(search.Find(text, L"zz"));
    EXPECT_FALSE(search.Find(text, L""));
    EXPECT_EQ(search.Find(text, L"b 0"), 10u); // the empty needle restarted the search
}

} // namespace
} // namespace tarvex

/*
 * Runs the line readers over temporary files built from byte strings and compares the lines they
 * return. FileWith gives a stream at its start, which the test closes, and AllLines calls a reader
 * until it returns null. Several tests go from one file to another between calls, since neither a
 * detected encoding nor a line read ahead may carry over. The last test covers the check that
 * tells plain text from data with NUL bytes.
 */
#include "engine/core/text_line_reader.h"
#include "tests/core/utf16_bytes.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

using namespace tarvex;
using tarvex::test_support::Utf16Le;

namespace {

// An anonymous temporary file holding the bytes, positioned at its start.
std::FILE* FileWith(const std::string& bytes) {
    // The stream is opened in binary update mode, so line ends reach the file as written, and the
    // file is removed when it is closed.
    std::FILE* f = std::tmpfile();
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    // A stream must be repositioned between writing and reading, so this does more than go back to
    // the start.
    std::rewind(f);
    return f;
}

template <class Reader> std::vector<std::wstring> AllLines(std::FILE* f, Reader read) {
    std::vector<std::wstring> lines;
    while (const wchar_t* line = read(f)) lines.emplace_back(line);
    return lines;
}

// Mixes both line ends, both comment marks with and without indentation, an empty line, and a last
// line without a line end. The byte \xe9 is one Latin-1 character.
const char kDeck[] = "* title comment\r\n"
                     "line one\r\n"
                     "\r\n"
                     "  ; semicolon comment\n"
                     "line\ttwo\n"
                     "\t* indented comment\n"
                     " last \xe9";

} // namespace

TEST(TextLineReader, EightBitAndUtf16FormsGiveTheSameLines) {
    // Comments and the empty line are dropped, while tabs and the leading blank of a kept line
    // stay.
    const std::vector<std::wstring> expected = {L"line one", L"line\ttwo", L" last \u00e9"};
    std::FILE* narrow = FileWith(kDeck);
    EXPECT_EQ(AllLines(narrow, ReadTextLineAnyEncoding), expected);
    std::fclose(narrow);

    // No byte order mark is written, so the reader has to recognise the 16-bit form from the text
    // itself.
    std::FILE* wide = FileWith(Utf16Le(kDeck));
    EXPECT_EQ(AllLines(wide, ReadTextLineAnyEncoding), expected);
    std::fclose(wide);

    // A second 8-bit file read after the UTF-16 one is decided afresh.
    narrow = FileWith("a\nb");
    EXPECT_EQ(AllLines(narrow, ReadTextLineAnyEncoding), (std::vector<std::wstring>{L"a", L"b"}));
    std::fclose(narrow);
    EXPECT_EQ(ReadTextLineAnyEncoding(nullptr), nullptr);
}

// In a 16-bit file a surrogate pair is one character; a lone surrogate is kept as
// it stands and the unit after it is not lost, a line end included.
TEST(TextLineReader, SurrogatePairsOfSixteenBitFilesAreOneCharacter) {
    // Explicit lengths keep the NUL bytes, where a plain literal would end at the first. The units
    // are the pair D835 DF0B, a lone D83D before a line end, then B, a lone DC00 and x.
    const std::string bytes = std::string("\x35\xD8\x0B\xDF", 4) + std::string("\x3D\xD8\r\0\n\0B\0", 8) +
                              std::string("\x00\xDCx\0", 4);
    std::FILE* f = FileWith(bytes);
    EXPECT_EQ(AllLines(f, ReadTextLineAnyEncoding),
              (std::vector<std::wstring>{std::wstring(L"\U0001D70B") + wchar_t(0xD83D),
                                         L"B" + std::wstring(1, wchar_t(0xDC00)) + L"x"}));
    std::fclose(f);
}

TEST(TextLineReader, NoUtf8DecodingAndLongLines) {
    std::FILE* f = FileWith("4.7\xc2\xb5" "F\n");
    // Each byte becomes one character, so the two bytes of a UTF-8 micro sign come out as U+00C2
    // and U+00B5.
    EXPECT_STREQ(ReadTextLineAnyEncoding(f), L"4.7\u00c2\u00b5F");
    std::fclose(f);

    std::string longLine(10000, 'x');
    f = FileWith(longLine + "\nshort");
    EXPECT_EQ(std::wstring(ReadTextLineAnyEncoding(f)), std::wstring(10000, L'x'));
    EXPECT_STREQ(ReadTextLineAnyEncoding(f), L"short");
    EXPECT_EQ(ReadTextLineAnyEncoding(f), nullptr);
    std::fclose(f);

    f = FileWith("");
    EXPECT_EQ(ReadTextLineAnyEncoding(f), nullptr);
    std::fclose(f);
}

TEST(TextLineReader, TabsBecomeBlanks) {
    std::FILE* f = FileWith("a\tb\t\tc\n");
    // Each tab gives exactly one blank, with no filling up to a column.
    EXPECT_STREQ(ReadTextLineTabs(f), L"a b  c");
    std::fclose(f);
}

TEST(TextLineReader, LogicalLinesJoinContinuationsAndStripComments) {
    // A '+' continues the line even when indented or after a comment line. Text from ';' or '$' on
    // is removed, and runs of blanks shrink to one.
    std::FILE* f = FileWith("r1  a b 1k ; first comment\n"
                            "+ tc=1\n"
                            "* between\n"
                            "  +\tm=2 $ note\n"
                            "r2 c d 2 $\n"
                            "c1 e f 1p\n");
    EXPECT_EQ(AllLines(f, ReadLogicalLine),
              (std::vector<std::wstring>{L"r1 a b 1k tc=1 m=2", L"r2 c d 2", L"c1 e f 1p"}));
    std::fclose(f);

    // A line read ahead for one file is not handed to the next.
    f = FileWith("x1\ny1\n");
    // A logical line ends only when the next line is seen not to continue it, so y1 has already
    // been read when this file is closed.
    EXPECT_STREQ(ReadLogicalLine(f), L"x1");
    std::fclose(f);
    f = FileWith("z1\n");
    EXPECT_STREQ(ReadLogicalLine(f), L"z1");
    EXPECT_EQ(ReadLogicalLine(f), nullptr);
    std::fclose(f);
    EXPECT_EQ(ReadLogicalLine(nullptr), nullptr);
}

TEST(TextLineReader, PlainTextDetection) {
    EXPECT_TRUE(HasNoNulWithin("", 0));
    // Only the given count of bytes is examined, so the NUL at index 2 does not matter here.
    EXPECT_TRUE(HasNoNulWithin("ab\0", 2));
    EXPECT_FALSE(HasNoNulWithin("ab\0", 3));
    EXPECT_FALSE(HasNoNulWithin("\0b", 2));

    std::FILE* empty = FileWith("");
    EXPECT_TRUE(IsPlainTextFile(empty));
    std::fclose(empty);

    std::FILE* text = FileWith("abc");
    // Moves off the start, so that the rewind checked below can be seen.
    std::fgetc(text);
    EXPECT_TRUE(IsPlainTextFile(text));
    EXPECT_EQ(std::ftell(text), 0); // rewound
    std::fclose(text);

    // A NUL beyond the first 4096 bytes is not seen.
    std::FILE* late = FileWith(std::string(4096, 'a') + std::string(1, '\0'));
    EXPECT_TRUE(IsPlainTextFile(late));
    std::fclose(late);

    std::FILE* wide = FileWith(Utf16Le("a"));
    // The high byte of 'a' is zero, which is enough to rule out plain text.
    EXPECT_FALSE(IsPlainTextFile(wide));
    std::fclose(wide);
}

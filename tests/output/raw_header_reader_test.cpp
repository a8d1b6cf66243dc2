// The header primitives of waveform files: flag words, keys, header lines in
// both encodings (blank lines, CR LF, NUL, over-long lines), the encoding test
// and the value tokens of text data.
#include "engine/output/raw_header_reader.h"
#include "tests/output/raw_bytes.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace tarvex {
namespace {

using test_support::U16;

// A temporary file holding `bytes`, rewound.
struct BytesFile {
    // The stream is opened before the constructor body writes to it. tmpfile opens in binary
    // update mode, so CR and LF stay as given, and the file disappears when it is closed.
    std::FILE* file = std::tmpfile();
    explicit BytesFile(const std::string& bytes) {
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        // A stream must be repositioned between writing and reading; this also puts the reader at
        // the first byte.
        std::rewind(file);
    }
    ~BytesFile() { std::fclose(file); }
};

// Keeps the low byte of each character, so it is exact only up to 0xFF. It builds the 8-bit test
// input as well as the failure messages.
std::string Narrow(std::wstring_view text) {
    std::string out;
    for (wchar_t c : text)
        out.push_back(static_cast<char>(c));
    return out;
}

// Every line ReadRawHeaderLine gives until it gives null.
std::vector<std::wstring> Lines(const std::string& bytes, bool eightBit, std::size_t capacity = 1024) {
    BytesFile f(bytes);
    std::vector<wchar_t> buffer(capacity);
    std::vector<std::wstring> lines;
    // The limit of 20 turns a reader that never gives null into a failed comparison instead of an
    // endless loop. Each line is copied out before the next read reuses the buffer.
    while (ReadRawHeaderLine(buffer.data(), capacity, f.file, eightBit) && lines.size() < 20)
        lines.emplace_back(buffer.data());
    return lines;
}

// The bits of the separate words are joined: real is 0x1 and forward adds 0x4, giving 0x5. Only
// whole words count, so "realforward" sets nothing, and an unknown word such as "bogus" is passed
// over without spoiling the others.
TEST(RawHeaderFlags, EachWordSetsItsBitWithoutRegardToCase) {
    struct Case {
        const wchar_t* value;
        std::uint32_t flags;
    };
    const Case cases[] = {
        {L"real forward", 0x5},
        {L"complex log", 0x802},
        {L"REAL Double FastAccess", 0x3001},
        {L"stepped linear nocompression reverse", 0x4418},
        {L"\treal  bogus\t", 0x1},
        {L"realforward", 0},
        {L"", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseRawFlags(c.value), c.flags) << std::string(Narrow(c.value));
}

// White space before the key and after the colon is skipped, but a space before the colon belongs
// to the key, so "Title : spaced" is an unknown key. The whole key is compared, which tells Output
// from Output Reference, and later colons stay in the value.
TEST(RawHeaderKeys, TheKeyBeforeTheFirstColonGivesTheCodeAndTheCursorTheValue) {
    struct Case {
        const wchar_t* line;
        int code;
        const wchar_t* value; // what the cursor points at afterwards
    };
    const Case cases[] = {
        {L"Title: * my circuit: v2", kRawKeyTitle, L"* my circuit: v2"},
        {L"  no. points:\t        12", kRawKeyPointCount, L"12"},
        {L"Output: V(out)", kRawKeyOutput, L"V(out)"},
        {L"Output Reference: V(ref)", kRawKeyOutputReference, L"V(ref)"},
        {L"DATE: today", kRawKeyDate, L"today"},
        {L"Plotname: AC Analysis", kRawKeyPlotname, L"AC Analysis"},
        {L"Flags: real", kRawKeyFlags, L"real"},
        {L"No. Variables: 3", kRawKeyVariableCount, L"3"},
        {L"Offset:    0.0e+00", kRawKeyOffset, L"0.0e+00"},
        {L"Command: Tarvex", kRawKeyCommand, L"Tarvex"},
        {L"Baudrate: 1e9", kRawKeyBaudrate, L"1e9"},
        {L"eye diagram DELAY: 1n", kRawKeyEyeDelay, L"1n"},
        {L"Variables:", kRawKeyVariables, L""},
        {L"Backannotation: X1 a b", kRawKeyBackannotation, L"X1 a b"},
        {L"Vendor: someone", kRawKeyOther, L"someone"},
        {L"Title : spaced", kRawKeyOther, L"spaced"},
    };
    for (const Case& c : cases) {
        // The parser writes into the line, so it gets a copy and not the literal.
        std::wstring line = c.line;
        wchar_t* cursor = line.data();
        EXPECT_EQ(ParseRawHeaderKeyword(&cursor), c.code) << Narrow(c.line);
        EXPECT_EQ(std::wstring(cursor), c.value) << Narrow(c.line);
    }
}

TEST(RawHeaderKeys, ALineWithoutColonEndsTheHeaderAndStaysAsItIs) {
    std::wstring line = L"\t0\ttime\ttime";
    wchar_t* cursor = line.data();
    EXPECT_EQ(ParseRawHeaderKeyword(&cursor), kRawKeyNone);
    // The cursor must not move here, so that the caller can still read the line as the first row
    // of values.
    EXPECT_EQ(cursor, line.data());
    EXPECT_EQ(line, L"\t0\ttime\ttime");
    // The colon becomes the key's terminator.
    std::wstring keyed = L"Flags: real";
    wchar_t* at = keyed.data();
    ParseRawHeaderKeyword(&at);
    // Reading through c_str() stops at the terminator written over the colon; the string object
    // itself still has 11 characters.
    EXPECT_EQ(std::wstring(keyed.c_str()), L"Flags");
}

// One text is written in both encodings and must give one list of lines. A blank line ended by a
// line break is skipped, while an empty one ended by NUL stops the reading: "a\0b" gives a and b,
// but "a\n\0b" gives only a. Those two cases pass their length, since a literal alone would be cut
// at its first NUL.
TEST(RawHeaderLines, BothEncodingsGiveTheSameLines) {
    struct Case {
        const char* what;
        std::wstring text;
        std::vector<std::wstring> lines;
    };
    const Case cases[] = {
        {"LF lines", L"Title: a\nDate: b\n", {L"Title: a", L"Date: b"}},
        {"CR LF lines", L"Title: a\r\nDate: b\r\n", {L"Title: a", L"Date: b"}},
        {"CR lines", L"Title: a\rDate: b", {L"Title: a", L"Date: b"}},
        {"blank lines skipped", L"a\n\n \t \n\x0b\nb\n", {L"a", L"b"}},
        {"last line without its end", L"a\nb", {L"a", L"b"}},
        {"NUL ends a line", std::wstring(L"a\0b\n", 4), {L"a", L"b"}},
        {"an empty line at NUL ends the header", std::wstring(L"a\n\0b\n", 5), {L"a"}},
        {"white space kept inside a line", L"  \tx y\t\n", {L"  \tx y\t"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Lines(Narrow(c.text), true), c.lines);
        EXPECT_EQ(Lines(U16(c.text), false), c.lines);
    }
}

TEST(RawHeaderLines, UnitsAboveLatin1SurviveInUtf16) {
    // Omega is 0x03A9 and needs the high byte, which an 8-bit file could not carry, so only the
    // 16-bit form is tried.
    const std::vector<std::wstring> lines = Lines(U16(L"Title: 4.7\u00B5F \u03A9\n"), false);
    EXPECT_EQ(lines, std::vector<std::wstring>{L"Title: 4.7\u00B5F \u03A9"});
}

TEST(RawHeaderLines, AnOverLongLineKeepsCapacityLessTwoAndDropsTheRest) {
    for (bool eightBit : {true, false}) {
        const std::wstring text = L"abcdefghij\nk\n";
        // With room for 8, "abcdef" is kept and "ghij" is read and dropped up to the line break;
        // left unread, it would come back as a line of its own.
        EXPECT_EQ(Lines(eightBit ? Narrow(text) : U16(text), eightBit, 8),
                  (std::vector<std::wstring>{L"abcdef", L"k"}));
    }
    // 1024 characters of buffer keep 1022 of a long line.
    const std::wstring longLine(1500, L'x');
    const std::vector<std::wstring> lines = Lines(U16(longLine + L"\nnext\n"), false);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], std::wstring(1022, L'x'));
    EXPECT_EQ(lines[1], L"next");
}

TEST(RawHeaderLines, AHalfUnitAtTheEndIsTheEnd) {
    // The single byte after "ab" is half a unit: it adds no character, and the line before it is
    // still delivered.
    EXPECT_EQ(Lines(U16(L"ab") + "c", false), std::vector<std::wstring>{L"ab"});
    EXPECT_TRUE(Lines("", false).empty());
}

// All six characters of "Title:" must be there in exactly this case, unlike in the key parser. In
// the 16-bit form the second byte is 0, so the comparison fails.
TEST(RawHeaderEncoding, EightBitWhenTheFileBeginsWithTitleInBytes) {
    struct Case {
        std::string bytes;
        bool ascii;
    };
    const Case cases[] = {
        {"Title: x\n", true}, {"Title:", true},      {U16(L"Title: x\n"), false},
        {"Title", false},     {"title: x\n", false}, {"", false},
    };
    for (const Case& c : cases) {
        BytesFile f(c.bytes);
        EXPECT_EQ(IsRawHeaderAscii(f.file), c.ascii) << c.bytes;
        // The test has to put the file back at its start, even after a file too short to compare,
        // so that the first header line can still be read.
        EXPECT_EQ(std::ftell(f.file), 0);
    }
}

TEST(RawValueTokens, RealAndImaginaryPartsAreTwoTokens) {
    const wchar_t* line = L"\t 1.5e-3,-2.5\t";
    const wchar_t* cursor = line;
    EXPECT_EQ(std::wstring(NextRawValueToken(&cursor)), L"1.5e-3");
    EXPECT_EQ(*cursor, L',');
    // The comma ends a token but is not skipped before one.
    EXPECT_EQ(std::wstring(NextRawValueToken(&cursor)), L"");
    // The caller steps over the comma itself; without this the next call would give another empty
    // token at the same place.
    ++cursor;
    EXPECT_EQ(std::wstring(NextRawValueToken(&cursor)), L"-2.5");
    EXPECT_EQ(std::wstring(NextRawValueToken(&cursor)), L"");
    // The trailing tab is skipped, so an empty token with the cursor on the terminator marks the
    // end of the line, while one on a comma does not.
    EXPECT_EQ(*cursor, 0);
}

} // namespace
} // namespace tarvex

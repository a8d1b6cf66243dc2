// The text line reader of symbol and schematic files, and its line tests.
#include "schematic/model/schematic_line_reader.h"
#include "schematic_model_fixture.h"

#include "engine/core/file_owner.h"
#include "frontend/base/file_layer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tarvex {
namespace {

using test_support::SchematicModelFixture;

// Writes raw bytes to a scratch file, reads them back through a line reader until it returns null,
// and compares the collected wide strings. A second test hands strings straight to the line
// classifiers, without a file.
class SchematicLineReaderTest : public SchematicModelFixture {
protected:
    // Each line is copied into a string before the next read, so no returned pointer is kept
    // across calls.
    std::vector<std::wstring> Lines(const std::string& bytes, wchar_t* (*reader)(std::FILE*) = ReadTextLine) {
        const std::wstring path = WriteFile("lines.txt", bytes);
        FileOwner file(wfopen(path.c_str(), L"rb"));
        std::vector<std::wstring> lines;
        while (const wchar_t* line = reader(file.get())) lines.push_back(line);
        ReadTextLine(nullptr);
        return lines;
    }
};

TEST_F(SchematicLineReaderTest, LinesOfEitherEncodingWithoutBlanksOrComments) {
    using Lines_ = std::vector<std::wstring>;
    // The explicit lengths keep the embedded zero bytes. The nine bytes are the 16-bit units A,
    // CR, LF, B and a lone 0x43, which is dropped; 00 78 read low byte first is U+7800. A line of
    // two blanks is still returned, but an empty one is not.
    struct Case {
        std::string bytes;
        Lines_ lines;
    } cases[] = {
        {"a\r\n\r\nb", {L"a", L"b"}},
        {"   * note\n;x\nx ; y\n  \n", {L"x ; y", L"  "}},
        {std::string("A\0\r\0\n\0B\0\x43", 9), {L"A", L"B"}},
        {"", {}},
        {std::string("\0x", 2), {L"\u7800"}},
        {"Version 4\nSYMATTR Value 4.7\xB5\n", {L"Version 4", L"SYMATTR Value 4.7\u00B5"}},
    };
    for (const Case& c : cases) EXPECT_EQ(Lines(c.bytes), c.lines);
    // The tab becomes a blank, while the blanks around the equals sign vanish.
    EXPECT_EQ(Lines("R1\tA = 1\n", ReadTextLineTabsToBlanks), (Lines_{L"R1 A=1"}));
}

TEST_F(SchematicLineReaderTest, BlankCommentAndEmptyParenthesesLines) {
    struct Case {
        const wchar_t* text;
        bool blankOrComment;
        bool emptyParens;
    } cases[] = {
        {nullptr, true, false}, {L"", true, false},     {L"*x", true, false},     {L";", true, false},
        {L"( )", true, true},   {L"()\n", true, true}, {L"_", true, false},      {L"( ) x", false, false},
        {L"(x)", false, false}, {L"__", false, false},  {L" ( ) ", false, true},  {L"()x", false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsBlankOrCommentLine(c.text), c.blankOrComment) << (c.text ? c.text : L"(null)");
        EXPECT_EQ(IsEmptyParensLine(c.text), c.emptyParens) << (c.text ? c.text : L"(null)");
    }
    // A lone underscore makes a blank line above, yet the character itself is not blank.
    EXPECT_TRUE(IsBlankChar(0x2028));
    EXPECT_FALSE(IsBlankChar(L'_'));
}

} // namespace
} // namespace tarvex

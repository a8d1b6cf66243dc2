// Schematic files: the line rules of the reader and the writer, a sheet and
// its netlist byte for byte, saves that never lose the old file, and what a
// save keeps (data labels with blanks, empty lines in texts, components whose
// symbol is missing, which the netlist refuses). The older binary form is
// refused by its first bytes; other reading errors name their line.
#include "schematic/model/attribute_table.h"
#include "schematic/model/netlist_writer.h"
#include "schematic/model/schematic_file.h"
#include "schematic/model/schematic_sheet.h"
#include "schematic_model_fixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace tarvex {
namespace {

using test_support::SchematicModelFixture;

// Feeds sheet texts to the reader and checks the fields of the sheet, the text or netlist written
// from it, and the alerts raised on the way. Read() and ReadLine() store a text in the fixture's
// folder and open it from there; the saving tests write the sheet and read the bytes or the sheet
// back, so reader and writer check one another. Some faults give a null sheet, others a usable
// sheet with an alert, which is why tests look at both. Sheets that were opened are freed by the
// test, and alerts gather until cleared.
constexpr char kProbeResistor[] = "Version 4\nSymbolType CELL\nSYMATTR Prefix R\nPIN 16 0 NONE 0\nPINATTR SpiceOrder 1\n"
                                  "PIN 16 96 NONE 0\nPINATTR SpiceOrder 2\n";
// The pin with SpiceOrder 1 is written first, so V1 names the net at its + pin before the one at
// its - pin.
constexpr char kProbeSource[] = "Version 4\nSymbolType CELL\nSYMATTR Prefix V\nPIN 0 0 NONE 0\nPINATTR PinName +\n"
                                "PINATTR SpiceOrder 1\nPIN 0 96 NONE 0\nPINATTR PinName -\nPINATTR SpiceOrder 2\n";
// The labels lie exactly on the pins. With resistor pins at (16, 0) and (16, 96), R1 at (0, 0)
// joins in and out, and R2 placed 96 lower joins out and 0. V1 at (-96, 0) spans in and 0. The
// lines already stand in the writer's order, flags before symbols before texts, so a save can be
// compared byte for byte.
constexpr char kProbeDivider[] = "Version 4\nSHEET 1 880 680\nFLAG 16 0 in\nFLAG 16 96 out\nFLAG 16 192 0\n"
                                 "FLAG -96 0 in\nFLAG -96 96 0\nSYMBOL voltage -96 0 R0\nSYMATTR InstName V1\n"
                                 "SYMATTR Value 5\nSYMBOL res 0 0 R0\nSYMATTR InstName R1\nSYMATTR Value 1k\n"
                                 "SYMBOL res 0 96 R0\nSYMATTR InstName R2\nSYMATTR Value 1k\n"
                                 "TEXT -96 240 Left 2 !.op\n";

class SchematicFileTest : public SchematicModelFixture {
protected:
    // Returns null when the reader refuses the text; otherwise the caller owns the sheet. Reusing
    // a name overwrites the earlier file.
    sSchematic* Read(const std::string& name, const std::string& text) {
        const std::wstring path = WriteFile(name, text);
        int error = 0;
        return OpenSchematicFile(Folder().c_str(), path.c_str(), &error);
    }
    sSchematic* ReadLine(const std::string& line) { return Read("line.asc", "Version 4\n" + line + "\n"); }
    // Takes the same route as a real netlist file: written in binary mode so line breaks stay as
    // the writer put them, closed to flush, then read back. The return code is optional for
    // callers that look only at the text.
    std::wstring Netlist(sSchematic* sheet, int* result = nullptr) {
        const std::filesystem::path path = std::filesystem::path(Folder()) / "out.net";
        std::FILE* file = std::fopen(path.c_str(), "wb");
        const int r = GenerateNetlistFile(Folder().c_str(), file, sheet);
        std::fclose(file);
        if (result) *result = r;
        return Utf16FileText(path);
    }
};

TEST_F(SchematicFileTest, ProbeDividerWritesItsNetlistAndItselfByteForByte) {
    WriteFile("res.asy", kProbeResistor);
    WriteFile("voltage.asy", kProbeSource);
    sSchematic* sheet = Read("div.asc", kProbeDivider);
    ASSERT_NE(sheet, nullptr);
    // Starts at -1, so a call that never set it could not pass for the expected 0.
    int result = -1;
    const std::wstring net = Netlist(sheet, &result);
    EXPECT_EQ(result, 0);
    const std::wstring path = (std::filesystem::path(Folder()) / "div.asc").wstring();
    // The title line is the path the sheet was opened from, so the expectation has to be put
    // together at run time.
    EXPECT_EQ(net, L"* " + path + L"\nV1 in 0 5\nR1 in out 1k\nR2 out 0 1k\n.op\n.backanno\n.end\n");
    const std::wstring copy = (std::filesystem::path(Folder()) / "copy.asc").wstring();
    std::wstring error;
    ASSERT_TRUE(SaveSchematicFile(copy.c_str(), sheet, &error)) << std::string(error.begin(), error.end());
    // Saved under another name, so the comparison is with the literal and div.asc is left alone.
    EXPECT_EQ(FileBytes(std::filesystem::path(copy)), kProbeDivider);
    EXPECT_TRUE(m_alerts.empty());
    FreeSchematic(sheet, true);
}

TEST_F(SchematicFileTest, ReaderAndWriterLineRules) {
    sSchematic* empty = NewSchematic();
    // A new sheet is written as 880 by 680, whereas a text read without a SHEET line gets 444 by
    // 348, as ReaderFieldRules checks.
    EXPECT_EQ(SchematicFileText(empty), L"Version 4\nSHEET 1 880 680\n");
    FreeSchematic(empty, true);

    sSchematic* text = ReadLine("TEXT 13 -4 Left 2 !.tran 1m");
    ASSERT_NE(text, nullptr);
    ASSERT_EQ(text->nTexts, 1u);
    // Text positions snap to the nearest multiple of 8, with halves going away from zero: 13 / 8 =
    // 1.625 goes to 2 and gives 16, and -4 / 8 = -0.5 goes to -1 and gives -8.
    EXPECT_EQ(text->text[0].pnt.x, 16);
    EXPECT_EQ(text->text[0].pnt.y, -8);
    EXPECT_TRUE(text->text[0].isDirective);
    // The writer puts out the snapped position, so the move is permanent after a save, and the !
    // marker comes back from the directive flag.
    EXPECT_NE(SchematicFileText(text).find(L"TEXT 16 -8 Left 2 !.tran 1m\n"), std::wstring::npos);
    FreeSchematic(text, true);

    // Lower-case gnd turns into node 0 on reading. The capital form GND is kept as a name, which
    // ReaderFieldRules checks.
    sSchematic* ground = ReadLine("FLAG 0 0 gnd");
    ASSERT_NE(ground, nullptr);
    EXPECT_STREQ(ground->flag[0].name, L"0");
    FreeSchematic(ground, true);

    sSchematic* named = ReadLine("SYMBOL res\\ 2 16 32 R90");
    ASSERT_NE(named, nullptr);
    ASSERT_EQ(named->nComps, 1u);
    EXPECT_STREQ(named->comp[0].symbolName, L"res 2");
    FreeSchematic(named, true);
    EXPECT_EQ(EscapeSymbolName(L"my parts"), L"my\\ parts");
    // The backslash is doubled on writing because it is itself the escape sign; left single, it
    // would be read as escaping the next letter.
    EXPECT_EQ(EscapeSymbolName(L"a\\b"), L"a\\\\b");

    // With only two numbers the first is taken as the sheet number, so 900 lands in the width and
    // 1200 is not used as a size.
    sSchematic* widthOnly = ReadLine("SHEET 1200 900");
    ASSERT_NE(widthOnly, nullptr);
    EXPECT_EQ(widthOnly->sheetSize.x, 900);
    FreeSchematic(widthOnly, true);

    m_alerts.clear();
    // The keyword must end at a blank. WIRE16 is therefore an unknown word, and that refuses the
    // whole sheet.
    EXPECT_EQ(ReadLine("WIRE16 32 16 96"), nullptr);
    ASSERT_EQ(m_alerts.size(), 1u);
    EXPECT_EQ(m_alerts[0], L"Aborting:\n\n  Unknown schematic syntax on line 2:\n\n  WIRE16 32 16 96");

    m_alerts.clear();
    // A label of 200 letters is cut to 127 with an alert, and the sheet still opens, unlike the
    // syntax error above.
    sSchematic* longName = ReadLine("FLAG 0 0 " + std::string(200, 'n'));
    ASSERT_NE(longName, nullptr);
    EXPECT_EQ(std::wstring(longName->flag[0].name), std::wstring(127, L'n'));
    ASSERT_FALSE(m_alerts.empty());
    EXPECT_EQ(m_alerts[0].rfind(L"Flag name to long.  Truncating\n   ", 0), 0u);
    FreeSchematic(longName, true);
}

// The reader's field rules, one sheet line each: keyword case, sheet size,
// text placement and fonts, directives by marker and mutual inductance, ground
// labels and IO pins, attribute values, drawing styles, and the syntax alert
// of a line whose numbers are short.
TEST_F(SchematicFileTest, ReaderFieldRules) {
    // Keywords are accepted in lower case, and the second end of the wire proves that the numbers
    // behind it were read as well.
    sSchematic* lower = ReadLine("wire 16 32 16 96");
    ASSERT_NE(lower, nullptr);
    ASSERT_EQ(lower->nWires, 1u);
    EXPECT_EQ(lower->wire[0].pnt[1].y, 96);
    FreeSchematic(lower, true);

    sSchematic* sheet = ReadLine("SHEET 1 1200 900");
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->sheetSize.x, 1200);
    EXPECT_EQ(sheet->sheetSize.y, 900);
    FreeSchematic(sheet, true);

    sSchematic* bare = Read("bare.asc", "Version 4\n");
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare->version, 4);
    EXPECT_EQ(bare->sheetSize.x, 444);
    EXPECT_EQ(bare->sheetSize.y, 348);
    FreeSchematic(bare, true);

    // Columns are the line, the expected position, font, directive flag and text. Fonts are held
    // to the range 0 to 7, so 9 becomes 7 and -3 becomes 0. Without a marker a text is a directive
    // when it starts with a dot or is a K line naming inductors: K1 L1 L2 counts, K1 R1 L2 does
    // not. In the last row \n becomes CR LF and a doubled backslash a single one.
    const struct {
        const char* line;
        int x, y, font;
        bool directive;
        const wchar_t* text;
    } texts[] = {
        {"TEXT 12 -12 Left 9 ;note", 16, -16, 7, false, L"note"},
        {"TEXT 4 24 Left -3 ;note", 8, 24, 0, false, L"note"},
        {"TEXT 0 0 Left 2 K1 L1 L2 1", 0, 0, 2, true, L"K1 L1 L2 1"},
        {"TEXT 0 0 Left 2 K1 R1 L2 1", 0, 0, 2, false, L"K1 R1 L2 1"},
        {"TEXT 0 0 Left 2 .param a=1", 0, 0, 2, true, L".param a=1"},
        {"TEXT 0 0 Left 2 ;a\\nb\\\\c", 0, 0, 2, false, L"a\r\nb\\c"},
    };
    for (const auto& c : texts) {
        sSchematic* t = ReadLine(c.line);
        ASSERT_NE(t, nullptr) << c.line;
        ASSERT_EQ(t->nTexts, 1u) << c.line;
        EXPECT_EQ(t->text[0].pnt.x, c.x) << c.line;
        EXPECT_EQ(t->text[0].pnt.y, c.y) << c.line;
        EXPECT_EQ(t->text[0].font, c.font) << c.line;
        EXPECT_EQ(t->text[0].isDirective != 0, c.directive) << c.line;
        EXPECT_STREQ(t->text[0].text, c.text) << c.line;
        FreeSchematic(t, true);
    }

    // An IOPIN line has no name of its own; it gives its kind to the label at the same point. The
    // kind is read in any of the letter cases used here.
    sSchematic* pins = ReadLine("FLAG 0 0 GND\nIOPIN 0 0 In\nFLAG 64 64 a\nIOPIN 64 64 out\n"
                                "FLAG 128 64 b\nIOPIN 128 64 Inout\nFLAG 192 64 gnd");
    ASSERT_NE(pins, nullptr);
    ASSERT_EQ(pins->nFlags, 4u);
    EXPECT_STREQ(pins->flag[0].name, L"GND");
    EXPECT_EQ(pins->flag[0].ioKind, kFlagInput);
    EXPECT_EQ(pins->flag[1].ioKind, kFlagOutput);
    EXPECT_EQ(pins->flag[2].ioKind, kFlagBidirectional);
    EXPECT_STREQ(pins->flag[3].name, L"0");
    FreeSchematic(pins, true);

    WriteFile("r.asy", kProbeResistor);
    // A Value that starts with a semicolon is not stored, so the component's own attribute is null
    // rather than empty. The unknown attribute name does not refuse the sheet, and blanks around
    // the SpiceLine text are trimmed.
    sSchematic* values = ReadLine("SYMBOL r 0 0 R0\nSYMATTR Value ;x\nSYMATTR Nosuch 5\nSYMATTR SpiceLine   tc=1  ");
    ASSERT_NE(values, nullptr);
    ASSERT_EQ(values->nComps, 1u);
    EXPECT_EQ(GetCompOwnAttribute(&values->comp[0], kAttrValue), nullptr);
    EXPECT_STREQ(GetCompOwnAttribute(&values->comp[0], kAttrSpiceLine), L"tc=1");
    FreeSchematic(values, true);

    // A style may be a name, whatever its case, or a number, which is taken as it stands. An
    // unknown name such as Dashes, or none, gives 0, the solid line.
    const struct {
        const char* line;
        int style;
    } styles[] = {{"LINE Normal 0 0 32 32 Dot", 2},  {"LINE Normal 0 0 32 32 7", 7},
                  {"LINE Normal 0 0 32 32 dashdotdot", 4}, {"LINE Normal 0 0 32 32 Dashes", 0},
                  {"LINE Normal 0 0 32 32", 0}};
    for (const auto& c : styles) {
        sSchematic* l = ReadLine(c.line);
        ASSERT_NE(l, nullptr) << c.line;
        ASSERT_EQ(l->nLines, 1u) << c.line;
        EXPECT_EQ(l->line[0].style, c.style) << c.line;
        FreeSchematic(l, true);
    }
    m_alerts.clear();
    // One coordinate is missing. The alert is raised but the sheet is still returned, whereas an
    // unknown keyword gives null.
    sSchematic* shortLine = ReadLine("LINE Normal 0 0 32");
    ASSERT_NE(shortLine, nullptr);
    EXPECT_EQ(m_alerts, std::vector<std::wstring>{L"Problem in schematic:  Line syntax"});
    FreeSchematic(shortLine, true);
}

// What the writer leaves out and what it keeps: a Value equal to the symbol's
// (in any case) is not written, one cleared while the symbol has a Value is
// written as "", a port kind follows its label, drawing styles only when not
// solid, and every one of these reads back as it was.
TEST_F(SchematicFileTest, TheWriterLeavesOutWhatTheSymbolDefines) {
    WriteFile("rv.asy", "Version 4\nSymbolType CELL\nSYMATTR Prefix R\nSYMATTR Value 5k\nPIN 0 0 NONE 0\n"
                        "PINATTR SpiceOrder 1\nPIN 0 96 NONE 0\nPINATTR SpiceOrder 2\n");
    const std::string sheetText = "Version 4\nSHEET 1 880 680\nFLAG 64 64 0\nIOPIN 64 64 Out\nFLAG 128 64 b\n"
                                  "IOPIN 128 64 BiDir\nSYMBOL rv 0 0 R0\nSYMATTR InstName R1\nSYMATTR Value 5K\n"
                                  "SYMBOL rv 96 0 R0\nSYMATTR InstName R2\nSYMATTR Value \"\"\n"
                                  "SYMBOL rv 192 0 R0\nSYMATTR InstName R3\nSYMATTR Value 7k\n"
                                  "TEXT 0 200 Left 2 ;a\\\\b\\nc\nLINE Normal 0 0 32 32\nLINE Normal 0 0 64 64 3\n";
    sSchematic* sheet = Read("w.asc", sheetText);
    ASSERT_NE(sheet, nullptr);
    const std::wstring text = SchematicFileText(sheet);
    // The text is a string of its own, so the sheet can go before the comparison.
    FreeSchematic(sheet, true);
    EXPECT_EQ(text, L"Version 4\nSHEET 1 880 680\nFLAG 64 64 0\nIOPIN 64 64 Out\nFLAG 128 64 b\nIOPIN 128 64 BiDir\n"
                    L"SYMBOL rv 0 0 R0\nSYMATTR InstName R1\nSYMBOL rv 96 0 R0\nSYMATTR InstName R2\n"
                    L"SYMATTR Value \"\"\nSYMBOL rv 192 0 R0\nSYMATTR InstName R3\nSYMATTR Value 7k\n"
                    L"TEXT 0 200 Left 2 ;a\\\\b\\nc\nLINE Normal 0 0 32 32\nLINE Normal 0 0 64 64 3\n");
    // What was written reads back to the same text.
    std::string narrow;
    // Narrowing by cast loses nothing here because the expected text is plain ASCII; wider
    // characters would be cut.
    for (const wchar_t c : text) narrow.push_back(static_cast<char>(c));
    sSchematic* again = Read("w2.asc", narrow);
    ASSERT_NE(again, nullptr);
    // The first write drops a line of the input, so the input is no fit measure. The written text
    // is, and a second pass must leave it unchanged.
    EXPECT_EQ(SchematicFileText(again), text);
    FreeSchematic(again, true);
}

// No symbol file is written in this test, so the component must survive on what the sheet alone
// says: its name, orientation and own attributes. The folder in front of the name is dropped on
// reading, leaving "gone".
TEST_F(SchematicFileTest, SaveAndReloadKeepsDataLabelsEmptyLinesAndComponentsWithoutSymbols) {
    const std::string sheetText = "Version 4\nSHEET 1 880 680\nDATAFLAG 8 8 \"V(a) - V(b)\"\n"
                                  "SYMBOL nowhere/gone 64 64 R90\nSYMATTR InstName U7\nSYMATTR Value 3 volts\n"
                                  "TEXT 0 96 Left 2 ;first\\n\\nthird\n";
    sSchematic* sheet = Read("keep.asc", sheetText);
    ASSERT_NE(sheet, nullptr);
    EXPECT_STREQ(sheet->dataFlag[0].expr, L"V(a) - V(b)");
    EXPECT_STREQ(sheet->text[0].text, L"first\r\n\r\nthird");
    const std::wstring path = (std::filesystem::path(Folder()) / "keep.asc").wstring();
    // Saves over the very file the sheet came from; the bytes are then read again under a second
    // name.
    ASSERT_TRUE(SaveSchematicFile(path.c_str(), sheet));
    FreeSchematic(sheet, true);
    sSchematic* again = Read("keep2.asc", FileBytes(std::filesystem::path(path)));
    ASSERT_NE(again, nullptr);
    EXPECT_STREQ(again->dataFlag[0].expr, L"V(a) - V(b)");
    EXPECT_STREQ(again->text[0].text, L"first\r\n\r\nthird");
    ASSERT_EQ(again->nComps, 1u);
    EXPECT_STREQ(again->comp[0].symbolName, L"gone");
    EXPECT_STREQ(GetCompInstName(&again->comp[0]), L"U7");
    EXPECT_STREQ(GetCompOwnAttribute(&again->comp[0], kAttrValue), L"3 volts");
    EXPECT_STREQ(again->comp[0].mirRotStr, L"R90");
    FreeSchematic(again, true);
}

TEST_F(SchematicFileTest, SaveReplacesTheFileWholeAndReportsWhatFails) {
    sSchematic* sheet = ReadLine("WIRE 0 0 64 0");
    ASSERT_NE(sheet, nullptr);
    const std::filesystem::path target = std::filesystem::path(Folder()) / "saved.asc";
    const std::filesystem::path link = std::filesystem::path(Folder()) / "old.asc";
    WriteFile("saved.asc", "old content\n");
    // Gives the old file a second name. Writing in place would change what both names show, while
    // a new file moved over saved.asc leaves old.asc with the old bytes.
    std::filesystem::create_hard_link(target, link);
    ASSERT_TRUE(SaveSchematicFile(target.wstring().c_str(), sheet));
    // The old file was replaced, not written over: its other name keeps what it held.
    EXPECT_EQ(FileBytes(link), "old content\n");
    EXPECT_EQ(FileBytes(target).rfind("Version 4\nSHEET 1 ", 0), 0u);

    const std::filesystem::path folderInTheWay = std::filesystem::path(Folder()) / "taken.asc";
    // A folder of that name cannot be replaced by a file, which forces the save to fail whatever
    // rights the user running the test has.
    std::filesystem::create_directory(folderInTheWay);
    std::wstring error;
    EXPECT_FALSE(SaveSchematicFile(folderInTheWay.wstring().c_str(), sheet, &error));
    EXPECT_NE(error.find(L"Trouble saving"), std::wstring::npos);
    EXPECT_TRUE(std::filesystem::is_directory(folderInTheWay));
    // A failed save must also clear up after itself: no file whose name begins with "taken.asc."
    // may stay in the folder.
    for (const auto& entry : std::filesystem::directory_iterator(Folder()))
        EXPECT_NE(entry.path().filename().string().rfind("taken.asc.", 0), 0u) << entry.path();
    FreeSchematic(sheet, true);
}

// The explicit length of 4 is needed because the signature ends in a NUL, which a plain literal
// would not pass on. The alert has to name the file as well as the format.
TEST_F(SchematicFileTest, BinarySchematicsAreRefusedByTheirFirstBytes) {
    const std::wstring path = WriteFile("old.sch", std::string("W\xAC\x01\x00", 4) + std::string(60, '\x07'));
    int error = 0;
    EXPECT_EQ(OpenSchematicFile(Folder().c_str(), path.c_str(), &error), nullptr);
    EXPECT_EQ(error, 1);
    ASSERT_EQ(m_alerts.size(), 1u);
    EXPECT_NE(m_alerts[0].find(path), std::wstring::npos);
    EXPECT_NE(m_alerts[0].find(L"older binary schematic format"), std::wstring::npos);
    // UTF-16 text also has NUL bytes among its first four, so a NUL by itself must not count as
    // the binary signature.
    const unsigned char utf16[] = {'V', 0, 'e', 0};
    EXPECT_FALSE(HasBinarySchematicSignature(utf16, sizeof utf16));
}

TEST_F(SchematicFileTest, ReadingErrorsNameTheLineTheyStandOn) {
    std::string wide;
    // Puts a NUL after every character, which makes little-endian UTF-16 without a byte order
    // mark. The braces build a two-character string; with parentheses c would be taken as a count.
    for (char c : std::string("Version 4\r\nSYMBOL res 0 0 R0\r\nSYMATTR\r\n")) wide += std::string{c, '\0'};
    struct Case { const char* name; std::string bytes; const wchar_t* alert; } cases[] = {
        // Comment and empty lines count, a CR LF pair is one line break.
        {"crlf.asc", "Version 4\r\n* a note\r\n\r\nSYMBOL res 0 0 R0\r\nSYMATTR\r\nSYMATTR Value 1k\r\n",
         L"Aborting:\n\n  Unknown schematic syntax on line 5:\n\n  SYMATTR"},
        {"last.asc", "Version 4\nWIRE 0 0 16 0\nWIRES", L"Aborting:\n\n  Unknown schematic syntax on line 3:\n\n  WIRES"},
        {"wide.asc", wide, L"Aborting:\n\n  Unknown schematic syntax on line 3:\n\n  SYMATTR"},
        // A stray NUL byte in an 8-bit text is said as such, not taken for the binary form.
        {"nul.asc", std::string("Version 4\nSHEET 1 880 680\nWIRE 0 0\0 16 0\n", 36),
         L"Aborting:\n\n  Line 3 of the schematic holds a NUL byte, which no text schematic holds."},
    };
    for (const Case& c : cases) {
        m_alerts.clear();
        EXPECT_EQ(Read(c.name, c.bytes), nullptr) << c.name;
        ASSERT_EQ(m_alerts.size(), 1u) << c.name;
        EXPECT_EQ(m_alerts[0], c.alert) << c.name;
    }
}

// The sheet itself opens, since a save must be able to keep such a component; it is the netlist
// that refuses it, with the same code 3 as for duplicate names.
TEST_F(SchematicFileTest, AComponentWhoseSymbolIsMissingStopsTheNetlist) {
    WriteFile("res.asy", kProbeResistor);
    WriteFile("voltage.asy", kProbeSource);
    sSchematic* sheet = Read("lost.asc", std::string(kProbeDivider) + "SYMBOL parts/gone 160 0 R0\nSYMATTR InstName U7\n");
    ASSERT_NE(sheet, nullptr);
    // Cleared after reading, so the single alert counted below can only come from the netlist
    // writer.
    m_alerts.clear();
    int result = 0;
    Netlist(sheet, &result);
    EXPECT_EQ(result, 3);
    ASSERT_EQ(m_alerts.size(), 1u);
    EXPECT_EQ(m_alerts[0], L"Netlist error:  U7: Can't find symbol \"gone\"");
    FreeSchematic(sheet, true);

    // In a layout-check dialect the reading reports the missing symbol and the
    // program goes on; the netlist is refused all the same.
    SchematicModel().netlistLVS = true;
    m_alerts.clear();
    sSchematic* lvs = Read("lost.asc", std::string(kProbeDivider) + "SYMBOL parts/gone 160 0 R0\nSYMATTR InstName U7\n");
    ASSERT_NE(lvs, nullptr);
    ASSERT_FALSE(m_alerts.empty());
    EXPECT_EQ(m_alerts[0], L"Couldn't find symbol(s):\n   gone ");
    Netlist(lvs, &result);
    // Only a refusal is asked for here, not a particular code.
    EXPECT_NE(result, 0);
    FreeSchematic(lvs, true);
}

} // namespace
} // namespace tarvex

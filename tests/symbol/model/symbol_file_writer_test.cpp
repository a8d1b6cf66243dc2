// The .asy writer's lines and bytes, the save through a temporary file, and
// every symbol of the bundled library surviving a write, a read and a write.
#include "schematic/model/attribute_table.h"
#include "schematic/model/schematic_model_fixture.h"
#include "symbol/model/symbol_document_data.h"
#include "symbol/model/symbol_file_writer.h"
#include "symbol_model_fixture.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace tarvex {
namespace {

using test_support::SchematicModelFixture;
using test_support::SymbolBuilder;

// The inherited fixture supplies Folder(), WriteFile(), FileBytes() and m_alerts. The tests climb
// three levels: SymbolFileText() gives the lines as wide text, SymbolFileBytes() their encoding,
// and SaveSymbolFile() or WriteSymbolFile() the file itself.
class SymbolFileWriterTest : public SchematicModelFixture {};

TEST_F(SymbolFileWriterTest, WritesTheLinesOfAResistorSymbol) {
    SymbolBuilder s;
    s->version = 4;
    s->type = kSymbolCell;
    // Null and unplaced parts decide the lines here. InstName has a window but a null value, so it
    // yields WINDOW 0 and no SYMATTR. Prefix keeps the builder's default of an unplaced window, so
    // it yields a SYMATTR and no WINDOW. Both WINDOW lines come before the first SYMATTR although
    // the builder added window and value together.
    s.Rect({-32, -40}, {32, 40})
        .Attribute(kAttrInstName, nullptr, kJustifyLeft, {36, -40})
        .Attribute(kAttrValue, L"1k", kJustifyLeft, {36, 40})
        .Attribute(kAttrPrefix, L"R")
        .Pin({0, -48}, L"A", 1);
    EXPECT_EQ(SymbolFileText(*s), L"Version 4\r\nSymbolType CELL\r\nRECTANGLE Normal -32 -40 32 40\r\n"
                                  L"WINDOW 0 36 -40 Left 2\r\nWINDOW 3 36 40 Left 2\r\nSYMATTR Value 1k\r\n"
                                  L"SYMATTR Prefix R\r\nPIN 0 -48 NONE 0\r\nPINATTR PinName A\r\n"
                                  L"PINATTR SpiceOrder 1\r\n");
    const std::wstring path = Folder() + L"/r.asy";
    ASSERT_TRUE(SaveSymbolFile(path.c_str(), *s, false).ok);
    // Every character of this symbol fits in one byte, so the saved bytes match the text one for
    // one, CR LF included.
    EXPECT_EQ(FileBytes(path),
              "Version 4\r\nSymbolType CELL\r\nRECTANGLE Normal -32 -40 32 40\r\n"
              "WINDOW 0 36 -40 Left 2\r\nWINDOW 3 36 40 Left 2\r\nSYMATTR Value 1k\r\n"
              "SYMATTR Prefix R\r\nPIN 0 -48 NONE 0\r\nPINATTR PinName A\r\nPINATTR SpiceOrder 1\r\n");
}

// Each row gets a fresh builder, so nothing carries over from one case to the next. The builder
// functions are lambdas without captures, which is what lets them convert to the plain function
// pointer in Case.
TEST_F(SymbolFileWriterTest, WritesEachFieldByItsRule) {
    struct Case {
        const char* what;
        void (*build)(SymbolBuilder&);
        const wchar_t* lines; // after the two header lines
    } cases[] = {
        {"empty symbol", [](SymbolBuilder&) {}, L""},
        {"style 3 adds a number",
         [](SymbolBuilder& s) {
             // A style other than 0 goes at the end of the line; style 0 is left out, as the
             // rectangle of the resistor test shows.
             s.Line({0, 0}, {8, 8}, 3).Circle({0, 0}, {8, 8}, 3);
         },
         L"LINE Normal 0 0 8 8 3\r\nCIRCLE Normal 0 0 8 8 3\r\n"},
        {"arc of style 0 and 3",
         [](SymbolBuilder& s) {
             // The four points come out in the order given: the two corners of the box, then start
             // and end.
             s.Arc({0, 0}, {16, 16}, {16, 8}, {0, 8}).Arc({0, 0}, {16, 16}, {16, 8}, {0, 8}, 3);
         },
         L"ARC Normal 0 0 16 16 16 8 0 8\r\nARC Normal 0 0 16 16 16 8 0 8 3\r\n"},
        {"empty text skipped",
         [](SymbolBuilder& s) {
             // The empty text leaves no line at all, while the two blanks inside "a  b" must both
             // survive. Justification 48 is written as VCenter.
             s.Text({1, 2}, 1, 2, L"").Text({4, 5}, 48, 3, L"a  b");
         },
         L"TEXT 4 5 VCenter 3 a  b\r\n"},
        {"hidden window, empty value",
         [](SymbolBuilder& s) {
             // A negative justification hides a window: Value loses its WINDOW line despite its
             // position, yet keeps its SYMATTR. The empty SpiceLine is the reverse case, with a
             // WINDOW line and no SYMATTR.
             s.Attribute(kAttrValue, L"1k", -1, {1, 1}).Attribute(kAttrSpiceLine, L"", 4, {2, 3});
         },
         L"WINDOW 39 2 3 Top 2\r\nSYMATTR Value 1k\r\n"},
        {"instance attributes keep only their windows",
         [](SymbolBuilder& s) {
             // Neither "R1" nor "res" may reach the file. InstName still writes its window; Type
             // was never placed, so it leaves nothing.
             s.Attribute(kAttrInstName, L"R1", 1, {0, 0}).Attribute(kAttrType, L"res");
         },
         L"WINDOW 0 0 0 Left 2\r\n"},
        {"pins without name, hidden label, order 0",
         [](SymbolBuilder& s) {
             // An empty name drops the PinName line, but SpiceOrder is written even when it is 0.
             // Justification 36 becomes VRIGHT, in capitals on a PIN line, where a WINDOW line has
             // mixed case such as Left.
             s.Pin({0, 0}, L"", 0).Pin({16, 0}, L"B", 2, 36, 8);
         },
         L"PIN 0 0 NONE 0\r\nPINATTR SpiceOrder 0\r\nPIN 16 0 VRIGHT 8\r\nPINATTR PinName B\r\n"
         L"PINATTR SpiceOrder 2\r\n"},
    };
    for (const Case& c : cases) {
        SymbolBuilder s;
        s->version = 4;
        s->type = kSymbolBlock;
        c.build(s);
        EXPECT_EQ(SymbolFileText(*s), std::wstring(L"Version 4\r\nSymbolType BLOCK\r\n") + c.lines) << c.what;
    }
    // Both 7 and -1 give CELL, so a negative type must not be used as an index into a table of
    // names. Spelling out std::pair in the first entry fixes the element type for the braces that
    // follow.
    for (const auto& [type, name] :
         {std::pair{7, L"CELL"}, {-1, L"CELL"}, {6, L"GRAPHIC"}, {2, L"COMPONENT"}})
        EXPECT_STREQ(SymbolTypeName(type), name) << type;
}

TEST_F(SymbolFileWriterTest, NarrowsLatin1AndLowersForLayoutDialects) {
    SymbolBuilder s;
    s->version = 4;
    s->type = kSymbolCell;
    s.Attribute(kAttrValue, L"4.7\u00B5");
    // U+00B5 lies below U+0100 and becomes the single byte B5.
    EXPECT_EQ(SymbolFileBytes(SymbolFileText(*s), false),
              "Version 4\r\nSymbolType CELL\r\nSYMATTR Value 4.7\xB5\r\n");
    // Lowering reaches the keywords and the attribute's name alike; the byte B5 has to stay as it
    // is.
    EXPECT_EQ(SymbolFileBytes(SymbolFileText(*s), true),
              "version 4\r\nsymboltype cell\r\nsymattr value 4.7\xB5\r\n");
    // U+03A9 does not fit in one byte, and that one character turns the whole file to two bytes
    // per character, low byte first: 'V' becomes 56 00 and the omega A9 03. The text starts at
    // byte 0 with no byte order mark. The expected strings carry explicit lengths because they
    // contain zero bytes.
    SymbolBuilder omega;
    omega->version = 4;
    omega.Attribute(kAttrValue, L"1\u03A9");
    const std::string bytes = SymbolFileBytes(SymbolFileText(*omega), false);
    EXPECT_EQ(bytes.substr(0, 4), std::string("V\0e\0", 4));
    EXPECT_EQ(bytes.substr(bytes.size() - 8), std::string("1\0\xA9\x03\r\0\n\0", 8));
    const std::wstring path = Folder() + L"/units.asy";
    std::FILE* file = std::fopen(std::filesystem::path(path).c_str(), "wb");
    // The stream writer uses two bytes per character even for this symbol, which SymbolFileBytes()
    // narrowed to one. It leaves the stream open, so closing it is up to the caller, and the file
    // must be closed before its bytes are read back.
    ASSERT_TRUE(WriteSymbolFile(file, &*s));
    std::fclose(file);
    EXPECT_EQ(FileBytes(path).substr(0, 6), std::string("V\0e\0r\0", 6));
}

// A text or value with characters past U+FFFF reads back as it was written, both
// through a save and through the writer's own stream.
TEST_F(SymbolFileWriterTest, CharactersBeyondSixteenBitsSurviveASaveAndRead) {
    // One Latin-1 character stands between two that need a surrogate pair in UTF-16; U+1D70B, for
    // example, is D835 DF0B. The literal is three or five units long depending on the width of
    // wchar_t, so a reader that failed to join the pairs would show up where wchar_t has 32 bits.
    const wchar_t* const wide = L"\U0001D70B\u00B5\U0001F600";
    SymbolBuilder s;
    s->version = 4;
    s->type = kSymbolCell;
    s.Attribute(kAttrValue, wide).Text({0, 0}, kJustifyLeft, 2, wide);
    const std::wstring saved = Folder() + L"/wide.asy";
    ASSERT_TRUE(SaveSymbolFile(saved.c_str(), *s, false).ok);
    const std::wstring streamed = Folder() + L"/streamed.asy";
    std::FILE* file = std::fopen(std::filesystem::path(streamed).c_str(), "wb");
    ASSERT_TRUE(WriteSymbolFile(file, &*s));
    std::fclose(file);
    for (const std::wstring& path : {saved, streamed}) {
        sSymbol read{};
        ASSERT_TRUE(ReadSymbolDocument(path, read, L"").ok);
        // Asserted rather than expected, since the next line reads text[0].
        ASSERT_EQ(read.nTexts, 1u);
        EXPECT_STREQ(read.text[0].text, wide);
        EXPECT_STREQ(GetSymbolAttribute(&read, kAttrValue), wide);
        FreeSymbolContents(&read);
    }
    EXPECT_TRUE(m_alerts.empty());
}

TEST_F(SymbolFileWriterTest, AFailedSaveLeavesTheOldFileAndSaysWhy) {
    SymbolBuilder s;
    s->version = 4;
    // The parent folder does not exist, so no file can be created there; the message must end with
    // the full path that was asked for.
    const std::wstring missing = Folder() + L"/no/such/folder/x.asy";
    const SymbolSaveResult failed = SaveSymbolFile(missing.c_str(), *s, false);
    EXPECT_FALSE(failed.ok);
    EXPECT_EQ(failed.message, L"Trouble writing schematic to path: " + missing);

    const std::wstring path = WriteFile("old.asy", "Version 4\r\nSymbolType CELL\r\n");
    // Write access is taken from the folder and not from the file. Overwriting old.asy in place
    // would still work, but creating a temporary file beside it does not, so the save has to fail
    // before it touches the old bytes.
    std::filesystem::permissions(std::filesystem::path(Folder()),
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    // The result is stored, not asserted, for two reasons: the permissions must be restored first,
    // and a superuser is not bound by them, in which case the save succeeds and there is no old
    // content to compare.
    const bool deniedToUs = !SaveSymbolFile(path.c_str(), *s, false).ok;
    std::filesystem::permissions(std::filesystem::path(Folder()), std::filesystem::perms::owner_all);
    if (deniedToUs) {
        EXPECT_EQ(FileBytes(path), "Version 4\r\nSymbolType CELL\r\n");
    }
}

TEST_F(SymbolFileWriterTest, EveryLibrarySymbolSurvivesWriteReadWrite) {
    const std::wstring library = std::filesystem::path(TARVEX_LIBRARY_SYMBOLS).wstring();
    int symbols = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(TARVEX_LIBRARY_SYMBOLS)) {
        if (entry.path().extension() != ".asy") continue;
        ++symbols;
        sSymbol first{}, second{};
        ASSERT_TRUE(ReadSymbolDocument(entry.path().wstring(), first, library).ok);
        // The bundled file itself is not compared, as its layout may differ from the writer's.
        // What must hold is that the first written form is stable: reading it gives the same text,
        // and saving that gives the same bytes.
        const std::wstring written = SymbolFileText(first);
        // Only the file name is kept, so symbols of the same name from different subfolders share
        // one copy. That works because each copy is compared before the next round writes.
        const std::wstring copy = Folder() + L"/" + entry.path().filename().wstring();
        ASSERT_TRUE(SaveSymbolFile(copy.c_str(), first, false).ok);
        ASSERT_TRUE(ReadSymbolDocument(copy, second, L"").ok);
        EXPECT_EQ(SymbolFileText(second), written) << entry.path();
        const std::wstring again = Folder() + L"/again.asy";
        ASSERT_TRUE(SaveSymbolFile(again.c_str(), second, false).ok);
        EXPECT_EQ(FileBytes(again), FileBytes(copy)) << entry.path();
        FreeSymbolContents(&first);
        FreeSymbolContents(&second);
    }
    // Guards against a wrong or empty library folder, where the loop would check nothing and the
    // test would still pass.
    EXPECT_GT(symbols, 20);
    EXPECT_TRUE(m_alerts.empty()) << (m_alerts.empty() ? ""
                                                       : std::string(m_alerts[0].begin(), m_alerts[0].end()));
}

} // namespace
} // namespace tarvex

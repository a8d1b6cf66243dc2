// The symbol document's file rules: reading, the forced extension, new names,
// the schematic behind a block symbol, and the reload of symbols after a save.
#include "schematic/model/attribute_table.h"
#include "schematic/model/schematic_model_fixture.h"
#include "schematic/model/schematic_settings.h"
#include "symbol/model/symbol_document_data.h"
#include "symbol/model/symbol_file_writer.h"
#include "symbol/model/symbol_editor.h"
#include "symbol_model_fixture.h"

#include <gtest/gtest.h>

#include <string>

namespace tarvex {
namespace {

using test_support::SchematicModelFixture;
using test_support::SymbolBuilder;

class SymbolDocumentDataTest : public SchematicModelFixture {};

// The extension is whatever follows the last dot of the file name alone: the dot in the folder
// v1.2 does not count, y.b.c loses only its last part, and an existing .ASY keeps its case.
TEST_F(SymbolDocumentDataTest, SavePathsGetTheSymbolExtension) {
    for (const auto& [given, forced] : {std::pair{L"/a/x.txt", L"/a/x.asy"},
                                        {L"/a/x", L"/a/x.asy"},
                                        {L"/a/x.ASY", L"/a/x.ASY"},
                                        {L"y.b.c", L"y.b.asy"},
                                        {L"/a/v1.2/part", L"/a/v1.2/part.asy"}})
        EXPECT_EQ(ForceSymbolExtension(given), forced) << std::wstring(given).size();
    WriteFile("Symbol1.asy", "Version 4\n");
    // An empty file does not use up its name: Symbol1 has content and is passed over, while the
    // empty Symbol2 is still offered as new.
    WriteFile("Symbol2.asy", "");
    EXPECT_EQ(NewSymbolFileName(Folder()), Folder() + L"/Symbol2.asy");
}

TEST_F(SymbolDocumentDataTest, ReadsTextAndRefusesTheBinaryForm) {
    const std::wstring text = WriteFile("part.ASY", "Version 4\nSymbolType CELL\nLINE Normal 0 0 8 8\n");
    sSymbol s{};
    ASSERT_TRUE(ReadSymbolDocument(text, s, L"").ok);
    EXPECT_STREQ(s.name, L"part");
    EXPECT_EQ(s.nLines, 1u);
    const std::wstring binary = WriteFile("old.sym", std::string("\x01\x02\x03\x04", 4));
    EXPECT_FALSE(ReadSymbolDocument(binary, s, L"").ok);
    // One alert after both reads: the refused file raised it, so the text file was read without
    // any.
    EXPECT_EQ(m_alerts.size(), 1u);
    // The struct is a plain local, so its contents have to be released by hand.
    FreeSymbolContents(&s);
}

TEST_F(SymbolDocumentDataTest, FindsTheSchematicOfABlockSymbol) {
    SymbolBuilder block;
    block.Attribute(kAttrPrefix, L"x");
    // The attribute was set as a small x, but the message shows it in upper case.
    EXPECT_EQ(SchematicOfBlockSymbol(*block, L"/a/b.asy").message,
              L"Hierarchical symbols must have have an empty Prefix attribute.\n\nThis symbol has a Prefix "
              L"attribute of 'X'");
    SymbolBuilder empty;
    // No b.asy is ever written; the document path only supplies the folder and the base name for
    // the .asc lookup.
    const std::wstring document = Folder() + L"/b.asy";
    EXPECT_EQ(SchematicOfBlockSymbol(*empty, document).message,
              L"Trouble finding schematic\n\n\"" + Folder() + L"/b.asc\"");
    WriteFile("b.asc", "Version 4\n");
    EXPECT_EQ(SchematicOfBlockSymbol(*empty, document).path, Folder() + L"/b.asc");
}

TEST_F(SymbolDocumentDataTest, AFailedSaveKeepsTheModifiedMark) {
    SymbolBuilder s;
    s->version = 4;
    SymbolEditor editor(&*s, nullptr);
    // The line is added through the builder, behind the editor's back, so the snapshot before it
    // is what tells the editor of a change.
    editor.HistorySnapShot();
    s.Line({0, 0}, {8, 8});
    const std::wstring missing = Folder() + L"/gone/part.txt";
    const SymbolSaveResult failed = SaveSymbolDocument(missing, editor, false);
    EXPECT_FALSE(failed.ok);
    // The path was given as part.txt; the message names part.asy because the extension is forced
    // before the write is tried.
    EXPECT_EQ(failed.message, L"Trouble writing schematic to path: " + Folder() + L"/gone/part.asy");
    EXPECT_TRUE(editor.IsModified());
    const SymbolSaveResult saved = SaveSymbolDocument(Folder() + L"/part.txt", editor, false);
    ASSERT_TRUE(saved.ok);
    EXPECT_EQ(saved.path, Folder() + L"/part.asy");
    EXPECT_FALSE(editor.IsModified());
    // Lines end in CR LF, and a symbol whose type was never set is written as BLOCK.
    EXPECT_EQ(FileBytes(saved.path), "Version 4\r\nSymbolType BLOCK\r\nLINE Normal 0 0 8 8\r\n");
    // With this setting on, a save that leaves out the last argument writes keywords and style
    // names in lower case.
    SchematicModel().netlistLVS = true;
    ASSERT_TRUE(SaveSymbolDocument(saved.path, editor).ok);
    EXPECT_EQ(FileBytes(saved.path), "version 4\r\nsymboltype block\r\nline normal 0 0 8 8\r\n");
}

TEST_F(SymbolDocumentDataTest, ASaveReloadsTheLoadedSymbolsOfItsName) {
    sSymbol* loaded = LoadSymbolText("gate.asy", "Version 4\nSymbolType CELL\nLINE Normal 0 0 8 8\n");
    ASSERT_NE(loaded, nullptr);
    SymbolBuilder edited;
    edited->version = 4;
    edited->type = kSymbolCell;
    edited.Line({0, 0}, {8, 8}).Line({8, 8}, {16, 0});
    // The file was saved as gate.asy and is asked for as GATE.asy: loaded symbols are matched
    // without regard to case, and the result is the number reloaded.
    const std::wstring path = Folder() + L"/GATE.asy";
    ASSERT_TRUE(SaveSymbolFile((Folder() + L"/gate.asy").c_str(), *edited, false).ok);
    EXPECT_EQ(ReloadSymbolUsers(path.c_str()), 1);
    // The symbol was loaded with one line and saved with two, so a count of two proves that the
    // new text was read.
    EXPECT_EQ(SymbolAt(0)->nLines, 2u);
}

} // namespace
} // namespace tarvex

// Closing a symbol window, or quitting, over unsaved edits: the question asked
// and what each answer does; and a save that fails keeps the edits marked.
#include "tests/symbol/editor/symbol_window_fixture.h"

#include "symbol/model/symbol_file_writer.h"
#include "tests/support/close_review.h"

#include <string>

namespace tarvex::test_support {
namespace {

constexpr const char* kSymbol = "Version 4\r\nSymbolType CELL\r\nRECTANGLE Normal -32 -32 32 32\r\n";

class SymbolCloseTest : public SymbolWindowFixture {
protected:
    // A circle drawn beside the rectangle, as a user would.
    static void DrawCircle(SymbolDocument* document) {
        SymbolView* view = document->View();
        Key(view, Qt::Key_C);
        Click(view, {-16, -16});
        Click(view, {16, 16});
        Key(view, Qt::Key_Escape);
    }
};

TEST_F(SymbolCloseTest, EveryWayOfClosingAsksAboutUnsavedEditsAndDoesWhatTheAnswerSays) {
    for (const CloseCase& c : CloseCases()) {
        SymbolDocument* document = OpenSymbol("closing.asy", kSymbol);
        ASSERT_NE(document, nullptr);
        if (c.edited) DrawCircle(document);
        const std::string edited = SymbolFileBytes(SymbolFileText(document->Symbol()), false);
        CheckCloseCase(c, documents->Controller(), document, kSymbol,
                       [&](const std::string& bytes) { return bytes == edited && bytes != kSymbol; });
        documents->Controller().CloseAllDocuments();
    }
    EXPECT_TRUE(alerts.empty());
}

TEST_F(SymbolCloseTest, ASaveThatFailsSaysSoAndKeepsTheEditsMarked) {
    SymbolDocument* document = OpenSymbol("part.asy", kSymbol);
    ASSERT_NE(document, nullptr);
    DrawCircle(document);
    // A folder that is not there cannot take the file.
    EXPECT_FALSE(document->SaveAs(folder.path() / "gone" / "part.asy"));
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].rfind(L"Trouble writing schematic to path: ", 0), 0u);
    EXPECT_TRUE(document->IsEdited());
    EXPECT_EQ(document->FilePath(), folder.path() / "part.asy");
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "gone"));
}

} // namespace
} // namespace tarvex::test_support

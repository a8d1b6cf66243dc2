// Closing a schematic window, or quitting, over unsaved edits: the question
// asked, and what each answer does to the windows and the files.
#include "tests/schematic/editor/schematic_window_fixture.h"
#include "tests/support/close_review.h"

#include <string>
#include <vector>

namespace tarvex::test_support {
namespace {

constexpr const char* kSheet = "Version 4\nSHEET 1 880 680\nSYMBOL res 112 0 R0\nSYMATTR InstName R1\nSYMATTR Value 10k\n";

class SchematicCloseTest : public SchematicWindowFixture {
protected:
    SchematicDocument* OpenSheet(const char* name) {
        folder.Write(name, std::string(kSheet));
        return Open(folder.path() / name);
    }
    // Drags R1 aside, as a user would.
    static void MoveResistor(SchematicDocument* document) {
        const sComp& r1 = document->Sheet()->comp[0];
        const sPoint body = BodyCentre(r1);
        Drag(document->View(), body, {body.x + 64, body.y});
    }
};

TEST_F(SchematicCloseTest, EveryWayOfClosingAsksAboutUnsavedEditsAndDoesWhatTheAnswerSays) {
    for (const CloseCase& c : CloseCases()) {
        SchematicDocument* document = OpenSheet("closing.asc");
        ASSERT_NE(document, nullptr);
        if (c.edited) MoveResistor(document);
        const std::string edited = SchematicFileBytes(document->Sheet());
        CheckCloseCase(c, documents->Controller(), document, kSheet,
                       [&](const std::string& bytes) { return bytes == edited && bytes != kSheet; });
        documents->Controller().CloseAllDocuments();
    }
    EXPECT_TRUE(alerts.empty());
}

// Quit asks each edited window in the order they were opened; a Cancel on the
// second keeps both open with their edits and the files as they were.
TEST_F(SchematicCloseTest, QuitAsksEveryEditedWindowInTurnAndACancelKeepsThemAll) {
    SchematicDocument* first = OpenSheet("first.asc");
    SchematicDocument* second = OpenSheet("second.asc");
    ASSERT_TRUE(first && second);
    MoveResistor(first);
    MoveResistor(second);
    CloseReview review;
    review.answers = {platform::CloseAnswer::DontSave, platform::CloseAnswer::Cancel};
    CloseTheWay(CloseWay::Quit, second->MainWindow());
    QCoreApplication::processEvents();
    const std::vector<std::wstring> asked = {CloseReview::QuestionFor(L"first.asc"),
                                             CloseReview::QuestionFor(L"second.asc")};
    EXPECT_EQ(review.questions, asked);
    EXPECT_TRUE(review.exits.empty());
    for (SchematicDocument* document : {first, second}) {
        ASSERT_TRUE(IsOpen(documents->Controller(), document));
        EXPECT_TRUE(document->MainWindow()->isVisible());
        EXPECT_TRUE(document->IsEdited());
        EXPECT_EQ(FileBytes(document->FilePath()), kSheet);
    }

    // Asked again, saving both: the quit goes ahead with both files written.
    review.questions.clear();
    review.answers = {platform::CloseAnswer::Save, platform::CloseAnswer::Save};
    CloseTheWay(CloseWay::Quit, first->MainWindow());
    EXPECT_EQ(review.questions, asked);
    EXPECT_EQ(review.exits, std::vector<int>{0});
    for (SchematicDocument* document : {first, second})
        EXPECT_EQ(FileBytes(document->FilePath()), SchematicFileBytes(document->Sheet()));
    EXPECT_NE(FileBytes(first->FilePath()), kSheet);
}

} // namespace
} // namespace tarvex::test_support

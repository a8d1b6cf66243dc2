// Closing a netlist window, or quitting, over unsaved edits: the question
// asked, and what each answer does to the window and the file.
#include "tests/documents/windows/netlist_window_fixture.h"
#include "tests/support/close_review.h"

#include <QTest>

#include <filesystem>
#include <string>

namespace tarvex::test_support {
namespace {

constexpr const char* kDeck = "t\nR1 a 0 1\n";

using NetlistCloseTest = NetlistWindowFixture;

// Types at the start of the text, as a user would.
void TypeNote(NetlistDocument* document) {
    QTest::keyClick(document->TextView(), Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClicks(document->TextView(), QStringLiteral("* "));
}

TEST_F(NetlistCloseTest, EveryWayOfClosingAsksAboutUnsavedEditsAndDoesWhatTheAnswerSays) {
    for (const CloseCase& c : CloseCases()) {
        NetlistDocument* document = OpenDeck("closing.cir", kDeck);
        ASSERT_NE(document, nullptr);
        if (c.edited) TypeNote(document);
        CheckCloseCase(c, documents->Controller(), document, kDeck,
                       [](const std::string& bytes) { return bytes == std::string("* ") + kDeck; });
        documents->Controller().CloseAllDocuments();
    }
    EXPECT_TRUE(alerts.empty());
}

// A save that fails keeps the window open with its edits.
TEST_F(NetlistCloseTest, ASaveThatFailsKeepsTheWindowOpen) {
    NetlistDocument* document = OpenDeck("locked.cir", kDeck);
    ASSERT_NE(document, nullptr);
    const std::filesystem::path file = document->FilePath();
    std::filesystem::permissions(file, std::filesystem::perms::owner_read);
    TypeNote(document);
    CloseReview review;
    review.answers = {platform::CloseAnswer::Save};
    CloseTheWay(CloseWay::Keys, document->MainWindow());
    QCoreApplication::processEvents();
    EXPECT_EQ(review.questions.size(), 1u);
    EXPECT_EQ(alerts.size(), 1u);
    ASSERT_EQ(OpenedFor(file), document);
    EXPECT_TRUE(document->IsEdited());
    EXPECT_EQ(FileBytes(file), kDeck);
    std::filesystem::permissions(file, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

} // namespace
} // namespace tarvex::test_support

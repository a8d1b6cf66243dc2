// The netlist window's text: a file read in its encoding and coloured, edits
// of any kind marking it edited, saves that replace the file and refuse a
// read-only one, reloads and closes that ask before unsaved edits are lost,
// and its print on as many pages as it fills.
#include "tests/documents/windows/netlist_window_fixture.h"

#include "tests/support/print_panel.h"

#include <QApplication>
#include <QClipboard>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

#include <sys/stat.h>

#include <algorithm>
#include <string>

namespace tarvex::test_support {
namespace {

// Opens small decks from the fixture's scratch folder and compares the text the document returns,
// the state of its view and the bytes on disk. Edits arrive through SetTextAsEdit, through the
// view or as key presses, and saving or reloading then has to settle the edited mark. The
// fixture's alerts, questions and answer let a test read what the user would be told and choose
// the reply beforehand.
class NetlistDocumentWindowTest : public NetlistWindowFixture {
protected:
    // The colour the view gives the character at the position of the block.
    static QColor ColourAt(NetlistDocument* document, int blockNumber, int position) {
        const QTextBlock block = document->TextView()->document()->findBlockByNumber(blockNumber);
        // Colours are read from the layout's extra formats, where Qt's syntax highlighters put
        // them, with starts counted from the block's beginning. A range covers start up to but not
        // including start + length.
        for (const QTextLayout::FormatRange& range : block.layout()->formats())
            if (position >= range.start && position < range.start + range.length) return range.format.foreground().color();
        // A character under no range counts as black, which is what the plain element line is
        // expected to give.
        return QColor(0, 0, 0);
    }
};

TEST_F(NetlistDocumentWindowTest, EightBitFileLosesItsCrsAndIsColouredByLineKind) {
    NetlistDocument* document =
        OpenDeck("amp.CIR", "amp \r\n.tran 1m  \r\nR1 a b 1k ; note\r\n+ uic\r\n*!Tarvex: .op\r\n");
    ASSERT_NE(document, nullptr);
    // Blanks at the line ends go along with the carriage returns: "amp " becomes "amp" and ".tran
    // 1m  " becomes ".tran 1m". This clean-up on reading does not count as an edit.
    EXPECT_EQ(document->Text(), L"amp\n.tran 1m\nR1 a b 1k ; note\n+ uic\n*!Tarvex: .op\n");
    EXPECT_FALSE(document->IsEdited());
    EXPECT_FALSE(document->NoRun());
    EXPECT_EQ(document->RawFile(), platform::PathText(folder.path() / "amp.raw"));
    EXPECT_TRUE(Action(document, "runAction")->isEnabled());
    const QColor comment(0, 127, 0), dot(0, 0, 255), continuation(155, 0, 0);
    // The first line is the deck's title and takes the comment colour although it has no asterisk.
    EXPECT_EQ(ColourAt(document, 0, 1), comment);
    EXPECT_EQ(ColourAt(document, 1, 2), dot);
    EXPECT_EQ(ColourAt(document, 2, 1), QColor(0, 0, 0));
    // Position 12 is the n of "note", behind the semicolon at 10, so one line holds two colours.
    EXPECT_EQ(ColourAt(document, 2, 12), comment);
    EXPECT_EQ(ColourAt(document, 3, 2), continuation);
    // The last line is split too: position 3 lies in the "*!Tarvex:" prefix and 11 in the .op
    // command after it.
    EXPECT_EQ(ColourAt(document, 4, 3), comment);
    EXPECT_EQ(ColourAt(document, 4, 11), dot);
    // A line typed later is coloured as it is typed.
    document->SetCursorPosition(document->Text().size());
    // The text ends in a line break, so the cursor stands in an empty sixth block, number 5, which
    // takes the new line.
    document->TextView()->insertPlainText(QStringLiteral(".step param r 1 2 1"));
    QCoreApplication::processEvents();
    EXPECT_EQ(ColourAt(document, 5, 3), dot);
}

TEST_F(NetlistDocumentWindowTest, AnyEditMarksTheDocumentAndSaveWritesEightBitThroughAReplacement) {
    NetlistDocument* document = OpenDeck("deck.cir", "t\r\nR1 a 0 1\r\n");
    ASSERT_NE(document, nullptr);
    // An edit made without the keyboard counts too.
    document->SetTextAsEdit(L"t\nR1 a 0 2\n");
    EXPECT_TRUE(document->IsEdited());
    ASSERT_TRUE(document->Save());
    EXPECT_FALSE(document->IsEdited());
    // The file came with CR LF line ends and is written back with LF alone.
    EXPECT_EQ(FileBytes(folder.path() / "deck.cir"), "t\nR1 a 0 2\n");
    // U+03A9 does not fit in eight bits, so this save has to change the file's encoding.
    document->SetTextAsEdit(L"t\nR1 a 0 3\u03A9\n");
    ASSERT_TRUE(document->Save());
    // Twelve characters give 24 bytes of little-endian UTF-16 without a byte order mark; the omega
    // is A9 03. The length is passed because the bytes contain zeros, and an octal escape takes at
    // most three digits, so \0001 is a zero byte and then the digit 1.
    EXPECT_EQ(FileBytes(folder.path() / "deck.cir"),
              std::string("t\0\n\0R\0001\0 \0a\0 \0000\0 \0003\0\xA9\x03\n\0", 24));
    EXPECT_TRUE(alerts.empty());
}

TEST_F(NetlistDocumentWindowTest, ANetlistSavedAsEntersRecentFiles) {
    NetlistDocument* document = OpenDeck("deck.cir", "t\nR1 a 0 1\n");
    ASSERT_NE(document, nullptr);
    // The list is still empty after opening, so the one entry found later comes from SaveAs.
    EXPECT_TRUE(documents->Controller().RecentDocuments().empty());
    ASSERT_TRUE(document->SaveAs(folder.path() / "copy.cir"));
    const std::vector<std::filesystem::path> paths = documents->Controller().RecentDocuments();
    ASSERT_EQ(paths.size(), 1u);
    // Compares the files themselves, so two spellings of one path still match; both must exist.
    EXPECT_TRUE(std::filesystem::equivalent(paths[0], folder.path() / "copy.cir")) << paths[0];
}

TEST_F(NetlistDocumentWindowTest, ReadOnlyFileAndEmptyTextAreNotSaved) {
    NetlistDocument* document = OpenDeck("locked.cir", "t\nR1 a 0 1\n");
    ASSERT_NE(document, nullptr);
    const std::filesystem::path file = folder.path() / "locked.cir";
    std::filesystem::permissions(file, std::filesystem::perms::owner_read);
    document->SetTextAsEdit(L"t\nR1 a 0 9\n");
    EXPECT_FALSE(document->Save());
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_NE(alerts[0].find(L"read-only"), std::wstring::npos);
    EXPECT_TRUE(document->IsEdited());
    EXPECT_EQ(FileBytes(file), "t\nR1 a 0 1\n");
    // A save that replaced the file could leave other permissions behind, so the mode must still
    // be exactly owner read.
    EXPECT_EQ(std::filesystem::status(file).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read);
    // With writing allowed again, the second refusal can only be due to the empty text.
    std::filesystem::permissions(file, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    document->SetTextAsEdit(L"");
    EXPECT_FALSE(document->Save());
    // The refused save must not have cut the file to nothing.
    EXPECT_EQ(FileBytes(file), "t\nR1 a 0 1\n");
}

TEST_F(NetlistDocumentWindowTest, ReloadAsksBeforeUnsavedEditsAreLost) {
    NetlistDocument* document = OpenDeck("edit.cir", "t\nR1 a 0 1\n");
    ASSERT_NE(document, nullptr);
    document->SetTextAsEdit(L"t\nR1 a 0 5\n");
    // Three values tell the versions apart: 1 as opened, 5 edited in the window and 7 on disk.
    folder.Write("edit.cir", std::string("t\nR1 a 0 7\n"));
    // Answer 0 keeps the edit and makes ReloadFile return false; answer 1 gives it up for the
    // file's text.
    answer = 0;
    EXPECT_FALSE(document->ReloadFile());
    EXPECT_EQ(document->Text(), L"t\nR1 a 0 5\n");
    answer = 1;
    EXPECT_TRUE(document->ReloadFile());
    EXPECT_EQ(document->Text(), L"t\nR1 a 0 7\n");
    EXPECT_FALSE(document->IsEdited());
    EXPECT_EQ(questions.size(), 2u);
}

TEST_F(NetlistDocumentWindowTest, SearchSelectsTheNextHitAndWraps) {
    NetlistDocument* document = OpenDeck("s.cir", "t\nR1 a b 1\nr2 b 0 1\n");
    ASSERT_NE(document, nullptr);
    // Case is ignored: the hits are the R at 2 and the r at 11. Setting the same string again
    // moves on to the next hit, and the third call wraps.
    document->SetSearchString(L"r");
    EXPECT_EQ(document->TextView()->textCursor().selectionStart(), 2);
    document->SetSearchString(L"r");
    EXPECT_EQ(document->TextView()->textCursor().selectionStart(), 11);
    document->SetSearchString(L"r");
    EXPECT_EQ(document->TextView()->textCursor().selectionStart(), 2);
}

TEST_F(NetlistDocumentWindowTest, TheMenusKeepTheDesktopsOrderWithSaveUnderFile) {
    NetlistDocument* document = OpenDeck("menus.cir", "t\nR1 a 0 1\n");
    ASSERT_NE(document, nullptr);
    QMainWindow* window = document->MainWindow();
    EXPECT_EQ(MenuTitles(window).join(QLatin1Char(' ')), QStringLiteral("File Edit Netlist Simulate Tools Window Help"));
    EXPECT_EQ(MenuCommands(window, QStringLiteral("File")).join(QLatin1Char('|')),
              QStringLiteral("New Schematic|New Netlist|New Symbol|Open...|Recent Files|Save|Save As...|Print to PDF|"
                             "Close|Quit"));
    // Just the first five entries are fixed here; what follows them may change freely.
    EXPECT_EQ(MenuCommands(window, QStringLiteral("Edit")).mid(0, 5).join(QLatin1Char('|')),
              QStringLiteral("Undo|Redo|Cut|Copy|Paste"));
    EXPECT_FALSE(MenuCommands(window, QStringLiteral("Netlist")).contains(QStringLiteral("Save")));
    EXPECT_EQ(Action(document, "saveAction")->shortcut(), QKeySequence(QKeySequence::Save));
    EXPECT_EQ(Action(document, "printAction")->shortcut(), QKeySequence(QKeySequence::Print));
}

// Print writes the whole text, every line, on as many pages as it fills, in a
// file named after the netlist.
TEST_F(NetlistDocumentWindowTest, PrintWritesEveryLineOnAsManyPagesAsItFills) {
    if (!PdfTextAvailable()) GTEST_SKIP() << "pdftotext is not installed (Debian package poppler-utils)";
    std::string deck = "* a long ladder\n";
    // With the title, .op and .end this makes 153 lines, too many for one page.
    for (int i = 1; i <= 150; ++i) deck += "R" + std::to_string(i) + " n" + std::to_string(i) + " 0 1k\n";
    deck += ".op\n.end\n";
    NetlistDocument* document = OpenDeck("ladder.cir", deck);
    ASSERT_NE(document, nullptr);
    document->ShowWindows();
    const std::filesystem::path pdf = folder.path() / "printed.pdf";
    EXPECT_EQ(PrintFromKeys(document->TextView(), pdf), QStringLiteral("ladder.pdf"));
    const std::string text = PdfText(pdf);
    for (const char* line : {"* a long ladder", "R1 n1 0 1k", "R75 n75 0 1k", "R150 n150 0 1k", ".end"})
        EXPECT_NE(text.find(line), std::string::npos) << line;
    // pdftotext ends a page with a form feed, so two of them mean at least two pages.
    EXPECT_GE(std::count(text.begin(), text.end(), '\f'), 2);
    EXPECT_TRUE(alerts.empty());
}

TEST_F(NetlistDocumentWindowTest, WindowKeysAndALongStatusLine) {
    NetlistDocument* document = OpenDeck("keys.cir", "t\nR1 a 0 1\n");
    ASSERT_NE(document, nullptr);
    document->ShowWindows();
    // QApplication::focusWidget, checked further down, reports a widget only while one of the
    // application's windows is active.
    QApplication::setActiveWindow(document->MainWindow());
    QPlainTextEdit* view = document->TextView();
    view->setFocus();
    document->SetCursorPosition(document->Text().size());
    QTest::keyClicks(view, QStringLiteral("x"));
    EXPECT_EQ(document->Text(), L"t\nR1 a 0 1\nx");
    // F9 acts as undo here and takes back the typed x.
    QTest::keyClick(view, Qt::Key_F9);
    EXPECT_EQ(document->Text(), L"t\nR1 a 0 1\n");
    QTest::keyClick(view, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(view, Qt::Key_C, Qt::MetaModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("t\nR1 a 0 1\n"));
    QTest::keyClick(view, Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(QApplication::focusWidget(), document->MainWindow()->findChild<QLineEdit*>(QStringLiteral("searchField")));

    const std::wstring longText(300, L'w');
    // The line break, two characters, becomes a single space, so the status stays on one line.
    document->SetStatusBar(L"a\r\nb");
    EXPECT_EQ(document->StatusText(), L"a b");
    document->SetStatusBar(longText);
    const std::wstring shown = document->StatusText();
    // Guards the subtraction below, which would wrap around on a shorter text, and shows that
    // something remains before the dots.
    ASSERT_GT(shown.size(), 3u);
    EXPECT_EQ(shown.substr(shown.size() - 3), L"...");
    const auto* label = document->MainWindow()->findChild<QLabel*>(QStringLiteral("netlistStatus"));
    // The width is measured in the label's own font, since the cut depends on pixels and not on a
    // number of characters.
    EXPECT_LE(QFontMetrics(label->font()).horizontalAdvance(QString::fromStdWString(shown)), label->width());
}

} // namespace
} // namespace tarvex::test_support

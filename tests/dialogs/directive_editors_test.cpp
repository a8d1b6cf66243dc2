// The comment and directive text editor and the .lib/.inc statement editor, as
// a user drives them: what OK answers, Return's question, the line handed to a
// line editor and put back, the keyword choice and the file buttons.
#include "dialogs/lib_inc_editor.h"
#include "dialogs/sch_text_editor.h"
#include "dialogs/small_questions.h"
#include "platform/alerts.h"
#include "platform/document.h"
#include "platform/file_panels.h"
#include "platform/settings.h"
#include "schematic/model/schematic_records.h"
#include "shell/shell_documents.h"
#include "tests/support/command_table_checks.h"
#include "tests/support/gui_test_application.h"
#include "tests/support/scratch_folder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTextCursor>

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace tarvex {
namespace {

// The fixture keeps one visible parent window and collects alert texts in `alerts` instead of
// letting them reach the previous sink. An editor opened through Open leaves its answer in `code`.
class DirectiveEditorsTest : public ::testing::Test {
protected:
    DirectiveEditorsTest() {
        test_support::EnsureGuiTestApplication();
        // SetAlertSink hands back the sink it replaces. The lambda captures this fixture, so the
        // destructor must put the old sink back before `alerts` is gone.
        m_previousSink = platform::SetAlertSink([this](const std::wstring& text) { alerts.push_back(text); });
        window.resize(700, 500);
        window.show();
    }
    ~DirectiveEditorsTest() override { platform::SetAlertSink(m_previousSink); }

    // The editor filled from a record and shown; its code goes to `code`.
    void Open(SchTextEditor& editor, const sText* record, const wchar_t* text, bool directive, int justify, int font) {
        // The showing takes its values from these members, so they are filled before
        // ShowSchTextEditor runs. The record is what OK later compares with; a null record stands
        // for a new text.
        editor.m_editedTextObject = record;
        editor.m_text = text;
        editor.m_isSpiceDirective = directive;
        editor.m_justify = justify;
        editor.m_font = font;
        // -1 is none of the codes expected from OK, so a test can tell an editor that is still
        // open from one that answered 0 or 1.
        code = -1;
        ShowSchTextEditor(editor, &window, true, [this](int c) { code = c; });
    }
    // textCursor() returns a copy, so moving it does nothing to the view until setTextCursor puts
    // it back. Positions count characters from 0, with a line break as one.
    static void PutCaret(SchTextEditor& editor, int position) {
        QTextCursor cursor = editor.TextView()->textCursor();
        cursor.setPosition(position);
        editor.TextView()->setTextCursor(cursor);
    }

    // Members are initialised in the order they are declared and before the constructor's body, so
    // this line must stay above `window`. Moved below it, the QMainWindow would be built without a
    // QApplication, which Qt ends with a fatal error; the call in the constructor's body comes too
    // late for that.
    bool m_applicationMade = (test_support::EnsureGuiTestApplication(), true);  // before any widget
    QMainWindow window;
    std::vector<std::wstring> alerts;
    int code = -1;

private:
    platform::AlertSink m_previousSink;
};

// The text parameter is a writable pointer, so callers pass a local array rather than a literal.
// Fields not set here are zero through the value initialisation.
sText Record(wchar_t* text, bool directive, int justify, int font) {
    sText record{};
    record.text = text;
    record.isDirective = directive ? 1 : 0;
    record.justify = justify;
    record.font = font;
    return record;
}

// The record breaks its lines with \r\n and the editor's text with \n. The first case expects 0,
// so that difference must not count as a change either.
TEST_F(DirectiveEditorsTest, OkAnswersWhetherTheTextOrASettingChanged) {
    wchar_t body[] = L"* note\r\n.tran 1m";
    const sText record = Record(body, true, 1, 2);
    SchTextEditor editor(&window);
    // Blank lines added at both ends of an unchanged text: still no change.
    Open(editor, &record, L"* note\n.tran 1m", true, 1, 2);
    // Besides the blank lines, the first line gains two leading blanks and the last one a trailing
    // blank. The comparison has to ignore these as well, or OK would answer 1.
    editor.TextView()->setPlainText(QStringLiteral("\n  * note\n.tran 1m \n\n"));
    editor.m_OKbutton->click();
    EXPECT_EQ(code, 0);

    Open(editor, &record, L"* note\n.tran 1m", true, 1, 2);
    editor.m_comment->click();  // the text becomes a comment
    editor.m_OKbutton->click();
    EXPECT_EQ(code, 1);
    EXPECT_FALSE(editor.m_isSpiceDirective);

    Open(editor, &record, L"* note\n.tran 1m", true, 1, 2);
    // Text and kind stay as in the record; only the direction differs. It is kept in the
    // justification number itself, which goes from 1 to 40, so that one number is enough to make
    // OK answer 1.
    editor.m_vertical->click();
    editor.m_OKbutton->click();
    EXPECT_EQ(code, 1);
    EXPECT_EQ(editor.m_justify, 40);

    Open(editor, nullptr, L"new", false, 1, 2);  // a new text: always 1
    editor.m_OKbutton->click();
    EXPECT_EQ(code, 1);
    EXPECT_EQ(editor.m_text, L"new");
}

// One number sets two controls: justification 48 shows as row 2 with vertical checked, and 0 as
// row 0 with vertical clear. Font 7 shows as row 7, but 9 shows as row 2, so the font number can't
// be taken as the row in general.
TEST_F(DirectiveEditorsTest, ControlsShowTheRecordsSettings) {
    SchTextEditor editor(&window);
    Open(editor, nullptr, L"x", true, 48, 9);
    EXPECT_EQ(editor.m_justification->currentIndex(), 2);
    EXPECT_TRUE(editor.m_vertical->isChecked());
    EXPECT_EQ(editor.m_fontSize->currentIndex(), 2);
    EXPECT_TRUE(editor.m_directive->isChecked());
    // The first showing is ended here so that the same editor can be opened again with other
    // values.
    editor.reject();
    Open(editor, nullptr, L"x", false, 0, 7);
    EXPECT_EQ(editor.m_justification->currentIndex(), 0);
    EXPECT_FALSE(editor.m_vertical->isChecked());
    EXPECT_EQ(editor.m_fontSize->currentIndex(), 7);
    EXPECT_TRUE(editor.m_comment->isChecked());
    editor.reject();
}

// Two click() calls stand for the double click. The first moves the choice from directive to
// comment and leaves the editor open, hence -1; the second hits the kind already chosen and ends
// the editor as OK would. The code is 1 because there is no record to compare with.
TEST_F(DirectiveEditorsTest, DoubleClickOnTheKindIsOk) {
    SchTextEditor editor(&window);
    Open(editor, nullptr, L".op", true, 1, 2);
    editor.m_comment->click();
    EXPECT_EQ(code, -1);
    editor.m_comment->click();
    EXPECT_EQ(code, 1);
    EXPECT_FALSE(editor.m_isSpiceDirective);
}

TEST_F(DirectiveEditorsTest, ReturnAsksAndNewLineSplitsTheLine) {
    SchTextEditor editor(&window);
    Open(editor, nullptr, L".tran 1m uic", true, 1, 2);
    // ".tran 1m" is 8 characters long, so the caret stands just before the blank in front of
    // "uic", and that blank moves to the new line with it.
    PutCaret(editor, 8);
    QTest::keyClick(editor.TextView(), Qt::Key_Return);
    ASSERT_NE(editor.ReturnQuestion(), nullptr);
    EXPECT_TRUE(editor.ReturnQuestion()->isVisible());
    EXPECT_EQ(editor.TextView()->toPlainText(), QStringLiteral(".tran 1m uic"));  // nothing typed yet
    editor.ReturnQuestion()->findChild<QPushButton*>(QStringLiteral("newLineButton"))->click();
    EXPECT_EQ(editor.TextView()->toPlainText(), QStringLiteral(".tran 1m\n uic"));
    // The break takes one position, so the caret goes from 8 to 9, the start of the second line.
    EXPECT_EQ(editor.TextView()->textCursor().position(), 9);
    EXPECT_EQ(code, -1);

    // Return with Control (Meta) is a line break without the question.
    QTest::keyClick(editor.TextView(), Qt::Key_Return, Qt::MetaModifier);
    EXPECT_EQ(editor.TextView()->toPlainText(), QStringLiteral(".tran 1m\n\n uic"));
    EXPECT_FALSE(editor.ReturnQuestion()->isVisible());

    // This time the question is answered with OK, which ends the whole editor. The Return that
    // raised the question adds no break: the text still has just the two made before.
    QTest::keyClick(editor.TextView(), Qt::Key_Return);
    editor.ReturnQuestion()->findChild<QPushButton*>(QStringLiteral("okButton"))->click();
    EXPECT_EQ(code, 1);
    EXPECT_EQ(editor.m_text, L".tran 1m\n\n uic");
}

TEST_F(DirectiveEditorsTest, LibraryStatementEditedFromTheContextMenuReplacesOnlyItsLine) {
    SchTextEditor editor(&window);
    Open(editor, nullptr, L".tran 1m\n.lib my models.lib\n.step param r 1 2 1", true, 1, 2);
    // The first line takes positions 0 to 7 and its break position 8, so the second line starts at
    // 9 and 12 falls inside its ".lib" word. The caret alone picks the line handed to the sheet.
    PutCaret(editor, 12);
    QAction* action = editor.ContextMenu()->findChild<QAction*>(QStringLiteral("libIncAction"));
    ASSERT_NE(action, nullptr);
    // Triggering the action runs the command without popping up the menu, which would wait for the
    // user.
    action->trigger();
    LibIncEditor* sheet = editor.LibIncSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->m_textStatement->text(), QStringLiteral(".lib my models.lib"));
    EXPECT_EQ(sheet->SelectedRow(), 0);
    // Choosing the other keyword rewrites the statement at once. The file name holds a blank and
    // had no quotes, so the rebuilt statement puts it in quotes to keep it one argument.
    sheet->m_include->click();
    EXPECT_EQ(sheet->m_textStatement->text(), QStringLiteral(".inc \"my models.lib\""));
    sheet->findChild<QPushButton*>(QStringLiteral("okButton"))->click();
    EXPECT_EQ(editor.TextView()->toPlainText(),
              QStringLiteral(".tran 1m\n.inc \"my models.lib\"\n.step param r 1 2 1"));
    // The line put back is left selected, without its line break.
    EXPECT_EQ(editor.TextView()->textCursor().selectedText(), QStringLiteral(".inc \"my models.lib\""));

    // Cancel changes nothing.
    PutCaret(editor, 0);
    action->trigger();
    // The same sheet object is filled again for the second opening. ".tran" is neither keyword, so
    // no row is chosen.
    EXPECT_EQ(sheet->m_textStatement->text(), QStringLiteral(".tran 1m"));
    EXPECT_EQ(sheet->SelectedRow(), -1);
    sheet->findChild<QPushButton*>(QStringLiteral("cancelButton"))->click();
    EXPECT_EQ(editor.TextView()->toPlainText(),
              QStringLiteral(".tran 1m\n.inc \"my models.lib\"\n.step param r 1 2 1"));
    editor.reject();
}

// Stands in for the text editor as the owner of a line. The sheet reaches the string through the
// pointer given here, so tests declare the stub before the sheet and it outlives the sheet.
class LibIncOwnerStub : public ActiveLineOwner {
public:
    explicit LibIncOwnerStub(const wchar_t* text) { line.Set(text); }
    ~LibIncOwnerStub() override { line.Set(nullptr); }
    DString* TheActiveLine() override { return &line; }
    DString line;
};

// The text's context menu is made from the editor's command table: each entry runs its row.
TEST_F(DirectiveEditorsTest, TheContextMenuComesFromTheTable) {
    SchTextEditor editor(&window);
    test_support::CommandTableCheck check(editor.Commands());
    check.ExpectMenu(editor.ContextMenu());
}

TEST_F(DirectiveEditorsTest, LibIncChoiceFollowsTheTypedStatement) {
    LibIncOwnerStub owner(L"  .lib models.lib  ");
    LibIncEditor sheet(&window);
    sheet.m_owner = &owner;
    // Filling the controls from the owner's line works without showing the sheet. The blanks
    // around the statement are dropped on the way in.
    sheet.UpdateGUIfromData();
    EXPECT_EQ(sheet.m_textStatement->text(), QStringLiteral(".lib models.lib"));
    EXPECT_EQ(sheet.SelectedRow(), 0);
    EXPECT_TRUE(sheet.m_buttonBrowse->isEnabled());
    EXPECT_TRUE(sheet.m_buttonOpen->isEnabled());
    // With the whole text selected, the first typed key replaces it. "hello" starts with neither
    // keyword, so the choice goes to -1 and both file buttons are turned off.
    sheet.m_textStatement->selectAll();
    QTest::keyClicks(sheet.m_textStatement, QStringLiteral("hello"));
    EXPECT_EQ(sheet.SelectedRow(), -1);
    EXPECT_FALSE(sheet.m_buttonBrowse->isEnabled());
    EXPECT_FALSE(sheet.m_buttonOpen->isEnabled());
    // Choosing a keyword for text that has none puts the word in front and keeps the rest: "hello"
    // becomes ".lib hello". No quotes are added, as the name has no blank.
    sheet.m_library->click();
    EXPECT_EQ(sheet.m_textStatement->text(), QStringLiteral(".lib hello"));
    EXPECT_TRUE(sheet.m_buttonOpen->isEnabled());
}

TEST_F(DirectiveEditorsTest, LibIncBrowseAndOpen) {
    test_support::ScratchFolder folder("lib_inc_editor_");
    const std::filesystem::path library = folder.path() / "my file.lib";
    // The stream is a temporary, so the file is written and closed by the end of this statement,
    // before the sheet looks for it. The blank in the name makes the quoting below necessary.
    std::ofstream(library) << ".model D1 D\n";
    platform::Settings settings(folder.path() / "settings.conf");
    ShellDocuments documents(settings);

    LibIncOwnerStub owner(L".lib nofile.lib");
    LibIncEditor sheet(&window);
    sheet.m_owner = &owner;
    // Relative names are looked up from this folder. "nofile.lib" is not there and raises the
    // alert, while "near.lib", written later, is found.
    sheet.m_topHierarchyDir = folder.path().wstring();
    sheet.UpdateGUIfromData();
    sheet.m_buttonOpen->click();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0], L"Couldn't find any hierarchical resolution of:  \"nofile.lib\"");
    // A relative name is found beside the schematic, where its run finds it (none of
    // the library folders holds one).
    std::ofstream(folder.path() / "near.lib") << ".model D2 D\n";
    sheet.m_textStatement->setText(QStringLiteral(".lib near.lib"));
    sheet.m_buttonOpen->click();
    EXPECT_EQ(alerts.size(), 1u);
    EXPECT_NE(documents.DocumentForPath(folder.path() / "near.lib", false), nullptr);

    sheet.m_buttonBrowse->click();
    auto* panel = sheet.findChild<QFileDialog*>(QString::fromLatin1(platform::kOpenPanelName));
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->windowTitle(), QStringLiteral("Browse for .lib file"));
    panel->selectFile(QString::fromStdWString(library.wstring()));
    // QFileDialog::accept is protected, so it is called by name through the meta-object, as if the
    // user had pressed the panel's button.
    QMetaObject::invokeMethod(panel, "accept");
    EXPECT_EQ(sheet.m_textStatement->text().toStdWString(), L".lib \"" + library.wstring() + L"\"");

    sheet.m_buttonOpen->click();
    EXPECT_EQ(alerts.size(), 1u);
    platform::Document* opened = documents.DocumentForPath(library, false);
    ASSERT_NE(opened, nullptr);
    // With the file open and edited, the next Open must raise the alert and leave the document
    // alone. Once the edited mark is cleared, the same click runs the reload slot once.
    opened->SetEdited(true);
    int reloads = 0;
    // The slot holds a reference to the local `reloads`, so it has to be cleared before this test
    // returns.
    SetLibIncReloadSlot([&reloads](platform::Document&) { ++reloads; });
    sheet.m_buttonOpen->click();
    ASSERT_EQ(alerts.size(), 2u);
    EXPECT_EQ(alerts[1], L"You already have \"" + library.wstring() + L"\" open");
    EXPECT_EQ(reloads, 0) << "unsaved edits are never reloaded away";
    opened->SetEdited(false);
    sheet.m_buttonOpen->click();
    EXPECT_EQ(reloads, 1);
    SetLibIncReloadSlot(nullptr);

    sheet.findChild<QPushButton*>(QStringLiteral("okButton"))->click();
    EXPECT_EQ(std::wstring(owner.line.m_str), L".lib \"" + library.wstring() + L"\"");
}

} // namespace
} // namespace tarvex

// The analysis command and .step editors opened over an owner's line: fields
// and the command text follow each other, OK writes the line back (code 1),
// Cancel leaves it (code 0), and a faulty command asks whether to keep it.
#include "dialogs/dot_step_editor.h"
#include "dialogs/line_editors.h"
#include "dialogs/simulation_command_editor.h"
#include "schematic/model/analysis_commands.h"
#include "support/offscreen_gui_app.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTabWidget>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace tarvex {
namespace {

// Owns the line that an editor works on through a pointer. It is local to a test while the window
// is the fixture's, so each test closes its editor with OK, Cancel or YES before the owner goes.
// Line() turns a null string into an empty one so that it can be compared.
class LineOwnerForTest : public ActiveLineOwner {
public:
    explicit LineOwnerForTest(const wchar_t* text) { m_line.Set(text); }
    ~LineOwnerForTest() override { m_line.Set(nullptr); }
    DString* TheActiveLine() override { return &m_line; }
    std::wstring Line() const { return m_line.m_str ? m_line.m_str : L""; }

private:
    DString m_line;
};

class DirectiveLineEditorSheet : public testing::Test {
protected:
    void SetUp() override {
        // The application must exist before the first widget. Here the window is a pointer that
        // stays empty until SetUp, so the order of these statements is enough.
        test_support::OffscreenGuiApp();
        m_window = std::make_unique<QWidget>();
        m_window->resize(400, 300);
        m_window->show();
    }
    // The editor is looked up by its object name among the window's children, and the result is
    // null if there is none. Codes are appended to m_codes, so comparing the whole vector checks
    // both how many answers came and their order.
    SimulationCmdEditor* OpenCommandEditor(LineOwnerForTest& owner) {
        OpenSimulationCommandEditor(m_window.get(), owner, [this](int code) { m_codes.push_back(code); });
        return m_window->findChild<SimulationCmdEditor*>(QStringLiteral("SimulationCmdEditor"));
    }
    DotStepEditor* OpenStepEditor(LineOwnerForTest& owner) {
        OpenDotStepEditor(m_window.get(), owner, [this](int code) { m_codes.push_back(code); });
        return m_window->findChild<DotStepEditor*>(QStringLiteral("DotStepEditor"));
    }
    // Real key events are sent because QLineEdit emits textEdited for typing but not for setText.
    // The field is empty for a moment, and the editor then sees the new text grow one character at
    // a time.
    static void Retype(QLineEdit* field, const char* text) {
        field->setFocus();
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, QString::fromLatin1(text));
    }
    // Finds the button by its visible text, so the case must match. A failed ASSERT_TRUE leaves
    // just this helper, not the test that called it. The events are run afterwards so that
    // anything queued by the click is done before the test goes on.
    static void Answer(ActiveLineSheet* editor, const char* button) {
        ASSERT_TRUE(editor->m_keepQuestion);
        for (QAbstractButton* b : editor->m_keepQuestion->buttons())
            if (b->text() == QLatin1String(button)) b->click();
        QCoreApplication::processEvents();
    }
    static std::wstring Text(const QLineEdit* field) { return field->text().toStdWString(); }

    std::unique_ptr<QWidget> m_window;
    std::vector<int> m_codes;
};

TEST_F(DirectiveLineEditorSheet, CommandEditorRebuildsFromFieldsAndOkWritesTheLine) {
    LineOwnerForTest owner(L".tran 1m");
    SimulationCmdEditor* editor = OpenCommandEditor(owner);
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(editor->SelectedAnalysis(), kAnalysisTran);
    EXPECT_EQ(Text(editor->m_textTRANtstop), L"1m");
    // A stop time alone is written in the short form with one number.
    Retype(editor->m_textTRANtstop, "10m");
    EXPECT_EQ(Text(editor->m_textStatement), L".tran 10m");
    // The maximum step is the fourth number, so the ones before it must now be written out too: 0
    // for Tprint, 10m for Tstop, 0 for Tstart, then 1u.
    Retype(editor->m_textTRANtmaxTimestep, "1u");
    EXPECT_EQ(Text(editor->m_textStatement), L".tran 0 10m 0 1u");
    EXPECT_EQ(editor->m_syntaxHelp->text().toStdWString(),
              L"Syntax:  .tran <Tprint> <Tstop> [<Tstart> [<Tmaxstep>]] [<option> [<option>] ...]");
    editor->m_TRANuic->click();
    EXPECT_EQ(Text(editor->m_textStatement), L".tran 0 10m 0 1u uic");
    editor->OnOK();
    EXPECT_EQ(owner.Line(), L".tran 0 10m 0 1u uic");
    EXPECT_EQ(m_codes, std::vector<int>{1});
    EXPECT_FALSE(editor->isVisible());
    // Closing empties the statement field, so the next opening doesn't start from this command.
    EXPECT_TRUE(Text(editor->m_textStatement).empty());

    // The same editor serves the window's next opening.
    LineOwnerForTest next(L".op");
    EXPECT_EQ(OpenCommandEditor(next), editor);
    EXPECT_EQ(editor->SelectedAnalysis(), kAnalysisOp);
    editor->OnCancel();
}

// The owner's line is trimmed as soon as the editor opens. Cancel drops what was typed, but it
// doesn't bring the outer blanks back.
TEST_F(DirectiveLineEditorSheet, CancelLeavesTheTrimmedLine) {
    LineOwnerForTest owner(L"  .ac dec 10 1 1k  ");
    SimulationCmdEditor* editor = OpenCommandEditor(owner);
    EXPECT_EQ(owner.Line(), L".ac dec 10 1 1k");
    EXPECT_EQ(editor->SelectedAnalysis(), kAnalysisAc);
    // Row 1 is the "dec" sweep, and the row also decides the wording of the first label.
    EXPECT_EQ(editor->m_ac.combo->currentIndex(), 1);
    EXPECT_EQ(editor->m_ac.labels[0]->text().toStdWString(), L"Number of points per decade:");
    // The new stop frequency reaches the statement field only; the owner's line still ends in 1k
    // after Cancel.
    Retype(editor->m_ac.stopFreq, "1Meg");
    EXPECT_EQ(Text(editor->m_textStatement), L".ac dec 10 1 1Meg");
    editor->OnCancel();
    EXPECT_EQ(owner.Line(), L".ac dec 10 1 1k");
    EXPECT_EQ(m_codes, std::vector<int>{0});
    EXPECT_FALSE(editor->isVisible());
}

TEST_F(DirectiveLineEditorSheet, TypedCommandSelectsItsTabAndTheDcSweepFollowsTheCaret) {
    LineOwnerForTest owner(L".op");
    SimulationCmdEditor* editor = OpenCommandEditor(owner);
    // The typed command word is tidied while typing: the doubled dot and the capitals become
    // ".tran", and the arguments stay as typed.
    Retype(editor->m_textStatement, "..TRAN 5m uic");
    EXPECT_EQ(editor->SelectedAnalysis(), kAnalysisTran);
    EXPECT_EQ(Text(editor->m_textStatement), L".tran 5m uic");
    EXPECT_EQ(Text(editor->m_textTRANtstop), L"5m");
    EXPECT_TRUE(editor->m_TRANuic->isChecked());

    // After typing, the caret is at the end of the first sweep's four items: V1, 0, 1 and 0.1. One
    // more blank puts it where a second sweep would start, so the sweep tab goes from 0 to 1
    // before anything is written there.
    Retype(editor->m_textStatement, ".dc V1 0 1 0.1");
    EXPECT_EQ(editor->SelectedAnalysis(), kAnalysisDc);
    EXPECT_EQ(editor->m_tabDC->currentIndex(), 0);
    QTest::keyClick(editor->m_textStatement, Qt::Key_Space);
    EXPECT_EQ(editor->m_tabDC->currentIndex(), 1);
    // Choosing a tab puts its command word in front.
    editor->m_simlulationType->setCurrentIndex(1);
    // Just the command word is exchanged. The arguments stay, down to the trailing blank, even
    // though they were meant for .dc.
    EXPECT_EQ(Text(editor->m_textStatement), L".ac V1 0 1 0.1 ");
    editor->OnCancel();
}

TEST_F(DirectiveLineEditorSheet, FaultyCommandAsksAndYesKeepsIt) {
    // The syntax has room for four numbers, Tprint to Tmaxstep, so the fifth is the one reported
    // and selected.
    LineOwnerForTest owner(L".tran 1 2 3 4 5");
    SimulationCmdEditor* editor = OpenCommandEditor(owner);
    editor->OnOK();
    ASSERT_TRUE(editor->m_keepQuestion);
    EXPECT_TRUE(editor->m_keepQuestion->isVisible());
    EXPECT_EQ(editor->m_keepQuestion->text().toStdWString(), L"Too many nummeric arguments.");
    EXPECT_EQ(editor->m_keepQuestion->informativeText().toStdWString(), L"Do you want to continue anyway?");
    EXPECT_EQ(editor->m_textStatement->selectedText().toStdWString(), L"5");
    // NO returns to the open editor and reports no code. YES, further down, writes the faulty
    // command just as it was typed and ends with 1.
    Answer(editor, "NO");
    EXPECT_TRUE(editor->isVisible());
    EXPECT_TRUE(m_codes.empty());
    Retype(editor->m_textStatement, ".tran 1 2 3 4 5 6");
    editor->OnOK();
    Answer(editor, "YES");
    EXPECT_EQ(owner.Line(), L".tran 1 2 3 4 5 6");
    EXPECT_EQ(m_codes, std::vector<int>{1});
    EXPECT_FALSE(editor->isVisible());
}

TEST_F(DirectiveLineEditorSheet, StepEditorKeepsListTailAndChecksOnOk) {
    LineOwnerForTest owner(L".step param X list 1 2 3 4 5");
    DotStepEditor* editor = OpenStepEditor(owner);
    ASSERT_NE(editor, nullptr);
    // Row 3 is the list form, in which the start value field holds the first list value and its
    // label changes to match.
    EXPECT_EQ(editor->m_combo->currentIndex(), 3);
    EXPECT_EQ(editor->m_labelStartValue->text().toStdWString(), L"1st value:");
    Retype(editor->m_textStartValue, "7");
    // Editing the first value rebuilds the statement. The values 4 and 5 are carried over behind
    // the rebuilt part, and two blanks mark where they join.
    EXPECT_EQ(Text(editor->m_textStatement), L".step param X list 7 2 3  4 5");
    editor->OnOK();
    EXPECT_EQ(owner.Line(), L".step param X list 7 2 3  4 5");
    EXPECT_EQ(m_codes, std::vector<int>{1});

    // "oct" asks for a start value after the name X, but "list" stands there. That word is
    // reported and selected.
    LineOwnerForTest faulty(L".step oct param X list 1 2");
    EXPECT_EQ(OpenStepEditor(faulty), editor);
    EXPECT_EQ(editor->m_combo->currentIndex(), 1);
    editor->OnOK();
    ASSERT_TRUE(editor->m_keepQuestion);
    EXPECT_EQ(editor->m_keepQuestion->text().toStdWString(), L"Expected start value.");
    EXPECT_EQ(editor->m_textStatement->selectedText().toStdWString(), L"list");
    Answer(editor, "NO");
    editor->OnCancel();
    EXPECT_EQ(faulty.Line(), L".step oct param X list 1 2");
    // The 1 comes from the first opening and the 0 from this Cancel; the question answered with NO
    // added nothing.
    EXPECT_EQ(m_codes, (std::vector<int>{1, 0}));
}

} // namespace
} // namespace tarvex

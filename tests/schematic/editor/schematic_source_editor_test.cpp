// The editors a right click opens on an independent source, driven as a user
// would: a waveform source opens the advanced sheet by itself, OK without a
// change leaves no undo step, another kind chosen in the sheet is written back
// in its own form, and a plain DC value is edited in the small sheet.
#include "dialogs/fra_editor.h"
#include "dialogs/mos4_editor.h"
#include "dialogs/source_editors.h"
#include "documents/data/part_attributes.h"
#include "platform/file_panels.h"
#include "platform/path_text.h"
#include "schematic/model/attribute_table.h"
#include "tests/schematic/editor/schematic_window_fixture.h"

#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QMainWindow>
#include <QTableWidget>

#include <cwchar>

namespace tarvex::test_support {
namespace {

// Each test writes a small schematic as text, opens it, right-clicks a component by its index and
// types into the editor that appears. Edits pass from the innermost sheet outward: a point table
// or wizard hands its result to the sheet that opened it, and that sheet's OK writes the
// component's attributes. The tests therefore press the OK buttons in that order before they read
// the attributes back. The last test goes further and runs the simulation, to check the margins
// written on the plot.
class SourceEditorScreenshot : public SchematicWindowFixture {
protected:
    // The advanced sheet appears some time after its parent editor, so events are processed until
    // it shows. The pointer is tested before visibility because it can still be null; a timeout
    // returns null and leaves the failure to the caller.
    static AdvancedIndepSourceEditor* AdvancedShown(IndepSourceEditor* editor) {
        if (!SpinEventsUntil([&] {
                return editor->m_theAdvancedIndepSourceEditor && editor->m_theAdvancedIndepSourceEditor->isVisible();
            }, 10))
            return nullptr;
        return editor->m_theAdvancedIndepSourceEditor;
    }
    // A sheet of one voltage source V1 of `value`, written as `file` in the test's folder and
    // opened, with the source's editor and the advanced sheet its waveform opens by itself
    // (null from the first that does not open on, with a failure).
    struct OneSource {
        SchematicDocument* document = nullptr;
        IndepSourceEditor* editor = nullptr;
        AdvancedIndepSourceEditor* advanced = nullptr;
    };
    // Uses EXPECT with null checks because the ASSERT macros return without a value and cannot
    // stand in a function that returns one. Each step runs only if the one before succeeded, so a
    // caller need only assert that `advanced` is not null. The value is pasted into one attribute
    // line and must not contain a line break.
    OneSource OpenOneSource(const char* file, const std::string& value) {
        const std::string sheet =
            "Version 4\nSHEET 1 880 680\nSYMBOL voltage 0 0 R0\nSYMATTR InstName V1\nSYMATTR Value " + value + "\n";
        OneSource one;
        one.document = OpenText(file, sheet);
        EXPECT_NE(one.document, nullptr);
        if (one.document) one.editor = RightClick<IndepSourceEditor>(one.document, 0);
        EXPECT_NE(one.editor, nullptr);
        if (one.editor) one.advanced = AdvancedShown(one.editor);
        EXPECT_NE(one.advanced, nullptr);
        return one;
    }
    // Turns a missing attribute into an empty string, so that it can be compared directly; the
    // checks cannot tell a missing attribute from an empty one.
    static std::wstring Attr(const sComp& comp, std::int32_t id) {
        const wchar_t* text = GetCompAttribute(&comp, id);
        return text ? text : L"";
    }
};

TEST_F(SourceEditorScreenshot, PulseSourceOpensTheAdvancedSheetAndTurnsIntoSine) {
    SchematicDocument* document =
        OpenText("sources.asc",
                 "Version 4\nSHEET 1 880 680\nFLAG 0 0 in\nFLAG 0 96 0\nFLAG 208 0 a\nFLAG 208 96 0\n"
                 "SYMBOL voltage 0 0 R0\nSYMATTR InstName V1\nSYMATTR Value PULSE(0 5 1u 10n 10n 5u 10u)\n"
                 "SYMBOL voltage 192 0 R0\nSYMATTR InstName V2\nSYMATTR Value 1\n"
                 "SYMBOL voltage 384 0 R0\nSYMATTR InstName V3\nSYMATTR Value mymodel 3\n"
                 "TEXT 0 200 Left 2 !.tran 20u\n");
    ASSERT_NE(document, nullptr);
    const sSchematic* sheet = document->Sheet();
    // Components are addressed by their order in the text: 0 is the pulse, 1 the plain DC value, 2
    // the value no source form matches.
    ASSERT_EQ(sheet->nComps, 3u);

    IndepSourceEditor* editor = RightClick<IndepSourceEditor>(document, 0);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->title->text(), QStringLiteral("Edit Voltage Source V1"));
    AdvancedIndepSourceEditor* advanced = AdvancedShown(editor);
    ASSERT_NE(advanced, nullptr);
    // The position in the style list is the source kind itself, so the constants serve as indexes.
    EXPECT_EQ(advanced->style->currentIndex(), kSourcePulse);
    EXPECT_EQ(advanced->labelParam[0]->text(), QStringLiteral("Vinitial[V]:"));
    // Parameter fields count from zero in the order written: in PULSE(0 5 1u 10n 10n 5u 10u) field
    // 0 is 0, field 1 is 5 and field 6 is the last 10u.
    EXPECT_EQ(advanced->textParam[6]->text(), QStringLiteral("10u"));
    GrabWindowScreenshot(advanced, "source_editor_advanced_pulse");
    QTest::mouseClick(advanced->m_OKbutton, Qt::LeftButton);
    EXPECT_EQ(document->OpenEditor(), nullptr);
    // Undo history and the edited flag are checked separately: an OK that writes back identical
    // text must touch neither.
    EXPECT_FALSE(document->History().CanUndo());
    EXPECT_FALSE(document->IsEdited());

    editor = RightClick<IndepSourceEditor>(document, 0);
    ASSERT_NE(editor, nullptr);
    advanced = AdvancedShown(editor);
    ASSERT_NE(advanced, nullptr);
    advanced->style->setFocus();
    // One step down the list leads from pulse to sine, so this also depends on the order of the
    // kinds.
    QTest::keyClick(advanced->style, Qt::Key_Down);
    EXPECT_EQ(advanced->style->currentIndex(), kSourceSine);
    // The fields are shared between kinds and only relabelled. Field 4 held the second 10n of the
    // pulse and now holds the same text under the new label; the eighth field is not used by a
    // sine and is hidden.
    EXPECT_EQ(advanced->labelParam[4]->text(), QString::fromWCharArray(L"\u03b8[1/s]:"));
    EXPECT_TRUE(advanced->textParam[7]->isHidden());
    QTest::keyClicks(advanced->textACamp, QStringLiteral("1"));
    GrabWindowScreenshot(advanced, "source_editor_advanced_sine");
    QTest::mouseClick(advanced->m_OKbutton, Qt::LeftButton);
    // The numbers keep their positions, so all seven pulse values come back unchanged inside
    // SINE(...).
    EXPECT_EQ(Attr(sheet->comp[0], kAttrValue), L"SINE(0 5 1u 10n 10n 5u 10u)");
    // The AC amplitude is stored in Value2, apart from the waveform in Value.
    EXPECT_EQ(Attr(sheet->comp[0], kAttrValue2), L"AC 1");
    EXPECT_TRUE(document->History().CanUndo());

    // A plain DC value stays in the small sheet; blanks typed around it go.
    editor = RightClick<IndepSourceEditor>(document, 1);
    ASSERT_NE(editor, nullptr);
    // Success here means that the wait runs out, so its whole length is spent on every run; that
    // is why the limit is far shorter than where a sheet is expected.
    EXPECT_FALSE(SpinEventsUntil([&] { return editor->m_theAdvancedIndepSourceEditor &&
                                              editor->m_theAdvancedIndepSourceEditor->isVisible(); }, 0.3));
    EXPECT_EQ(editor->textDCvalue->text(), QStringLiteral("1"));
    editor->textDCvalue->selectAll();
    QTest::keyClicks(editor->textDCvalue, QStringLiteral(" 2.5 "));
    GrabWindowScreenshot(editor, "source_editor_dc");
    QTest::mouseClick(editor->m_OKbutton, Qt::LeftButton);
    EXPECT_EQ(Attr(sheet->comp[1], kAttrValue), L"2.5");

    // A text the editor cannot read goes to the generic editor and is kept as it stands.
    Click(document->View(), BodyCentre(sheet->comp[2]), Qt::RightButton);
    ASSERT_NE(document->OpenEditor(), nullptr);
    // Some editor must be open, but not the source editor; both checks are needed, since a null
    // pointer would pass this one too.
    EXPECT_EQ(dynamic_cast<IndepSourceEditor*>(document->OpenEditor()), nullptr);
    document->OpenEditor()->reject();
    EXPECT_EQ(Attr(sheet->comp[2], kAttrValue), L"mymodel 3");
    Screenshot(document, "source_editor_sheet");
}

// An edit in the advanced sheet writes what was edited and keeps what the sheet
// shows nowhere: the DC part beside a sine, the points of a table past its
// eight fields, a current source's series resistance.
TEST_F(SourceEditorScreenshot, AnEditKeepsWhatTheSheetDoesNotShow) {
    SchematicDocument* document =
        OpenText("kept.asc",
                 "Version 4\nSHEET 1 880 680\n"
                 "SYMBOL voltage 0 0 R0\nSYMATTR InstName V1\nSYMATTR Value DC 2 SINE(0 1 1k)\n"
                 "SYMBOL current 192 0 R0\nSYMATTR InstName I1\nSYMATTR Value TBL(0 0 1 1m 2 3m 3 4m 4 5m)\n"
                 "SYMATTR SpiceLine Rser=10\n");
    ASSERT_NE(document, nullptr);
    ASSERT_EQ(document->Sheet()->nComps, 2u);
    // Each case names a component, the field to retype and the two attributes expected afterwards.
    // Field 1 of SINE(0 1 1k) is the amplitude, so 1 becomes 2 and "DC 2" stays in front. Field 3
    // of the table is 1m, which becomes 2m; its ten numbers overrun the eight fields, so the final
    // pair 4 5m must survive although it is not on show.
    const struct {
        std::uint32_t index;
        int field;
        const char* typed;
        const wchar_t *value, *spiceLine;
    } cases[] = {
        {0, 1, "2", L"DC 2 SINE(0 2 1k)", L""},
        {1, 3, "2m", L"TBL(0 0 1 2m 2 3m 3 4m 4 5m)", L"Rser=10"},
    };
    for (const auto& c : cases) {
        // Adds the component index to any failure message, since both cases share the same lines.
        SCOPED_TRACE(c.index);
        IndepSourceEditor* editor = RightClick<IndepSourceEditor>(document, c.index);
        ASSERT_NE(editor, nullptr);
        AdvancedIndepSourceEditor* advanced = AdvancedShown(editor);
        ASSERT_NE(advanced, nullptr);
        // Typing goes in at the cursor, so the old text is selected first to be replaced.
        advanced->textParam[c.field]->selectAll();
        QTest::keyClicks(advanced->textParam[c.field], QString::fromLatin1(c.typed));
        QTest::mouseClick(advanced->m_OKbutton, Qt::LeftButton);
        EXPECT_EQ(Attr(document->Sheet()->comp[c.index], kAttrValue), c.value);
        // Checked in both cases: the voltage source must not gain a SpiceLine, and the current
        // source must not lose its own.
        EXPECT_EQ(Attr(document->Sheet()->comp[c.index], kAttrSpiceLine), c.spiceLine);
    }
}

TEST_F(SourceEditorScreenshot, PwlPointTableDeletesCancelsAndAppends) {
    const auto [document, editor, advanced] =
        OpenOneSource("pwl.asc", "PWL(0 0 1 1 2 2 3 3 4 4 5 5 6 6 7 7 8 8)");
    ASSERT_NE(advanced, nullptr);
    // Presses the button that opens the point table and waits until the table shows, returning
    // null if it does not. The pointer is read after the click, so each opening uses the table
    // that belongs to it.
    auto openTable = [&] {
        QTest::mouseClick(advanced->AddPWLpoints, Qt::LeftButton);
        AdditionalPWLpointsEditor* table = advanced->m_theAdditionalPWLpointsEditor;
        return table && SpinEventsUntil([&] { return table->isVisible(); }, 10) ? table : nullptr;
    };
    AdditionalPWLpointsEditor* table = openTable();
    ASSERT_NE(table, nullptr);
    // The eighteen numbers make nine points, and the table adds one empty row for a new point.
    EXPECT_EQ(table->m_tableView->rowCount(), 10);
    const QRect cell = table->m_tableView->visualItemRect(table->m_tableView->item(0, 0));
    // Item rectangles are in viewport coordinates, so the click is sent to the viewport and not to
    // the table widget.
    QTest::mouseClick(table->m_tableView->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    QTest::mouseClick(table->deleteButton, Qt::LeftButton);
    EXPECT_EQ(table->m_tableView->rowCount(), 9);
    // With row 0 deleted, the point 1 1 moves up into its place.
    EXPECT_EQ(table->m_tableView->item(0, 0)->text(), QStringLiteral("1"));
    QTest::mouseClick(table->findChild<QPushButton*>(QStringLiteral("cancelButton")), Qt::LeftButton);
    // The deletion touched only the table's rows. After Cancel the editor's data still holds nine
    // points of two numbers each, 18 in all.
    EXPECT_EQ(editor->m_data.parameters.count, 18u);

    table = openTable();
    ASSERT_NE(table, nullptr);
    // Row 9 is the empty row at the end. Only its second column is filled; the blank first column
    // is written as 0, which gives the closing "0 9".
    table->m_tableView->item(9, 1)->setText(QStringLiteral("9"));
    GrabWindowScreenshot(table, "pwl_point_table");
    QTest::mouseClick(table->m_OKbutton, Qt::LeftButton);
    // The table's OK must come first: it hands the points to the advanced sheet, whose own OK then
    // writes the Value attribute.
    QTest::mouseClick(advanced->m_OKbutton, Qt::LeftButton);
    EXPECT_EQ(Attr(document->Sheet()->comp[0], kAttrValue), L"PWL(0 0 1 1 2 2 3 3 4 4 5 5 6 6 7 7 8 8 0 9)");
}

// A PWL file source shows its quoted name; Browse offers that file by name in the
// schematic's folder, and a file chosen there is written back quoted whole.
TEST_F(SourceEditorScreenshot, PwlFileBrowseOffersTheNamedFileAndQuotesTheChosenOne) {
    // Each temporary stream closes at the end of its statement, so the file is complete on disk
    // before the panel opens. The names contain a space, which the quotes have to hold together.
    std::ofstream(folder.path() / "old points.txt") << "0 0\n1 1\n";
    std::ofstream(folder.path() / "new points.txt") << "0 1\n1 0\n";
    const auto [document, editor, advanced] = OpenOneSource("pwlfile.asc", "PWL file=\"old points.txt\"");
    ASSERT_NE(advanced, nullptr);
    EXPECT_EQ(advanced->path->text(), QStringLiteral("\"old points.txt\""));
    QTest::mouseClick(advanced->browse, Qt::LeftButton);
    // The panel is looked up by object name beneath the advanced sheet, so it must be created as
    // that sheet's child.
    auto* panel = advanced->findChild<QFileDialog*>(QString::fromLatin1(platform::kOpenPanelName));
    ASSERT_NE(panel, nullptr);
    // This is the name field inside Qt's own file dialog; a native panel would have no such
    // widget. The name is offered there without the quotes that the path field shows.
    auto* nameField = panel->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(nameField, nullptr);
    EXPECT_EQ(nameField->text(), QStringLiteral("old points.txt"));
    const std::wstring chosen = platform::PathText(folder.path() / "new points.txt");
    panel->selectFile(QString::fromStdWString(chosen));
    // accept() is protected in QFileDialog, so it is called through the meta-object, which ignores
    // access.
    QMetaObject::invokeMethod(panel, "accept");
    // The bare file name has been replaced by the full path of the chosen file, still inside one
    // pair of quotes.
    EXPECT_EQ(advanced->path->text().toStdWString(), L"\"" + chosen + L"\"");
    QTest::mouseClick(advanced->m_OKbutton, Qt::LeftButton);
    EXPECT_EQ(Attr(document->Sheet()->comp[0], kAttrValue), L"PWL file=\"" + chosen + L"\"");
}

TEST_F(SourceEditorScreenshot, FourPinMosfetStatementAndFieldsKeepInStep) {
    SchematicDocument* document =
        OpenText("mos.asc", "Version 4\nSHEET 1 880 680\nSYMBOL nmos4 0 0 R0\nSYMATTR InstName M1\n"
                            "SYMATTR Value NM1\nSYMATTR Value2 l=1u w=10u nrd=2 off\n");
    ASSERT_NE(document, nullptr);
    auto* editor = RightClick<MOS4editor>(document, 0);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->title->text(), QStringLiteral("Edit Monolithic MOSFET M1"));
    // Fields are filled by parameter and not by position in the text: field 2 takes the value of
    // w=.
    EXPECT_EQ(editor->m_fields[2]->text(), QStringLiteral("10u"));
    QTest::mouseClick(editor->m_OKbutton, Qt::LeftButton);
    EXPECT_FALSE(document->History().CanUndo());

    editor = RightClick<MOS4editor>(document, 0);
    ASSERT_NE(editor, nullptr);
    // Field 7 is the m= parameter, empty until now. The statement is rebuilt in a fixed order, so
    // m=2 lands between w and nrd and not at the end, and the word "off", which has no value, is
    // kept.
    QTest::keyClicks(editor->m_fields[7], QStringLiteral("2"));
    EXPECT_EQ(editor->textResult->text(), QStringLiteral("NM1 l=1u w=10u m=2 nrd=2 off"));
    GrabWindowScreenshot(editor, "mos4_editor");
    QTest::mouseClick(editor->m_OKbutton, Qt::LeftButton);
    // The statement is split again when stored: the model name goes to Value and everything after
    // it to Value2.
    EXPECT_EQ(Attr(document->Sheet()->comp[0], kAttrValue), L"NM1");
    EXPECT_EQ(Attr(document->Sheet()->comp[0], kAttrValue2), L"l=1u w=10u m=2 nrd=2 off");
}

TEST_F(SourceEditorScreenshot, FraWizardFillsTheAnalyzerSettings) {
    SchematicDocument* document =
        OpenText("fra.asc", "Version 4\nSHEET 1 880 680\nFLAG 0 0 in\nFLAG 0 96 out\n"
                            "SYMBOL voltage 0 0 R0\nSYMATTR InstName @1\nSYMATTR Prefix @\nSYMATTR Value \n");
    ASSERT_NE(document, nullptr);
    // The symbol is an ordinary voltage source; with the Prefix @ and a name of the form @1, a
    // right click opens the analyzer's editor instead.
    auto* editor = RightClick<FraEditor>(document, 0);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->title->text(), QStringLiteral("Edit Frequency Response Analyzer @1"));
    QTest::mouseClick(editor->m_OpenFraWizardButton, Qt::LeftButton);
    // The wizard may not exist yet just after the click, so the pointer is tested before its
    // visibility.
    ASSERT_TRUE(SpinEventsUntil([&] { return editor->m_theFraWizard && editor->m_theFraWizard->isVisible(); }, 10));
    FraWizard* wizard = editor->m_theFraWizard;
    EXPECT_EQ(wizard->labelCm->text(), QStringLiteral("Approximate common mode voltage at FRA device [V]:"));
    QTest::keyClicks(wizard->textFswitch, QStringLiteral("100k"));
    QTest::keyClicks(wizard->textFcross, QStringLiteral("5k"));
    GrabWindowScreenshot(wizard, "fra_wizard");
    QTest::mouseClick(wizard->m_OKbutton, Qt::LeftButton);
    ASSERT_FALSE(alerts.empty());
    // The wizard's OK raises a reminder, which the fixture collects in `alerts`. The list is
    // tested for being non-empty first because back() on an empty one is undefined.
    EXPECT_NE(alerts.back().find(L"Start Analysis at Time"), std::wstring::npos);
    // 156.25 is 5k / 32, five octaves below the crossover. It also equals 100k / 640, as the two
    // entries stand in the ratio 1 to 20.
    EXPECT_EQ(editor->m_fields[1]->text(), QStringLiteral("156.25"));
    EXPECT_TRUE(editor->FraSimTimeLabel->text().endsWith(QStringLiteral(" sec")));
    GrabWindowScreenshot(editor, "fra_editor");
    QTest::mouseClick(editor->m_OKbutton, Qt::LeftButton);
    EXPECT_TRUE(document->History().CanUndo());
    FraAttributes written;
    // Reads the settings back from the component through the model's own reader, so the check
    // covers what was stored and not just what the editor shows.
    GetFraAttributes(&document->Sheet()->comp[0], written);
    EXPECT_EQ(written.fstart, L"156.25");
    EXPECT_EQ(written.octaveIndex, 3);
    alerts.clear();
}

TEST_F(SourceEditorScreenshot, PwlPointTableMovesByTabAndEditsOnDoubleClick) {
    const auto [document, editor, advanced] = OpenOneSource("pwltab.asc", "PWL(0 0 1 1 2 2)");
    ASSERT_NE(advanced, nullptr);
    QTest::mouseClick(advanced->AddPWLpoints, Qt::LeftButton);
    AdditionalPWLpointsEditor* sheet = advanced->m_theAdditionalPWLpointsEditor;
    ASSERT_TRUE(sheet && SpinEventsUntil([&] { return sheet->isVisible(); }, 10));
    PWLtableView* table = sheet->m_tableView;
    ASSERT_EQ(table->rowCount(), 4); // three points and the empty row
    // The open cell editor (closed ones are hidden until they are deleted).
    const auto cellEditor = [&]() -> QLineEdit* {
        for (QLineEdit* editor : table->viewport()->findChildren<QLineEdit*>())
            if (editor->isVisible()) return editor;
        return nullptr;
    };
    // Clicks the middle of a cell once or twice. The cell must have an item, which the empty last
    // row needs as well, since one of the cases below selects it.
    const auto clickCell = [&](int row, int column, bool twice) {
        const QPoint at = table->visualItemRect(table->item(row, column)).center();
        if (twice) {
            QTest::mouseDClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        } else {
            QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        }
    };
    // From the row selected by a click, the key moves the selection and edits that cell, or does nothing.
    const struct {
        // Tab goes to the first column of the next row and Shift+Tab to the second column of the
        // row before: from row 0 to cell (1, 0), from row 2 back to (1, 1). With nothing selected
        // it starts at (0, 0). Shift+Tab on row 0 and Tab on the last row, 3, have nowhere to go
        // and change nothing.
        int selected; // -1: none
        Qt::KeyboardModifier modifier;
        int row, column; // the cell edited; row -1: no edit, the selection stays
    } moves[] = {
        {0, Qt::NoModifier, 1, 0}, {2, Qt::ShiftModifier, 1, 1}, {-1, Qt::NoModifier, 0, 0},
        {0, Qt::ShiftModifier, -1, 0}, {3, Qt::NoModifier, -1, 0},
    };
    for (const auto& move : moves) {
        // Clears what the previous case left, which is also what gives the case with -1 its empty
        // selection.
        table->clearSelection();
        if (move.selected >= 0) clickCell(move.selected, 0, false);
        ASSERT_EQ(table->SelectedRow(), move.selected);
        QTest::keyClick(table, Qt::Key_Tab, move.modifier);
        if (move.row < 0) {
            EXPECT_FALSE(table->IsEditing()) << move.selected;
            // When there is nowhere to go, the selection must stay put and not be dropped.
            EXPECT_EQ(table->SelectedRow(), move.selected);
            continue;
        }
        EXPECT_TRUE(table->IsEditing()) << move.selected;
        EXPECT_EQ(table->SelectedRow(), move.row);
        EXPECT_EQ(table->currentRow(), move.row);
        EXPECT_EQ(table->currentColumn(), move.column);
        ASSERT_NE(cellEditor(), nullptr);
        // Escape closes the cell without a change, so the next case starts with no open editor and
        // the points as they were.
        QTest::keyClick(cellEditor(), Qt::Key_Escape);
        EXPECT_FALSE(table->IsEditing());
    }
    // A click below the last row leaves no row to insert before.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(20, table->viewport()->height() - 4));
    // With no row selected the sheet's row is -1, and Insert is disabled so that this value is not
    // used as a position.
    EXPECT_EQ(sheet->m_row, -1);
    EXPECT_FALSE(sheet->insertButton->isEnabled());
    // Typing on a selected row starts no edit; a double click edits the cell, Tab in it goes on to the next cell,
    // and OK stores the cell still being edited.
    clickCell(1, 0, false);
    QTest::keyClicks(table, QStringLiteral("9"));
    EXPECT_FALSE(table->IsEditing());
    clickCell(1, 0, true);
    ASSERT_TRUE(table->IsEditing());
    ASSERT_NE(cellEditor(), nullptr);
    // Selects the whole cell text so that the typed value replaces it.
    QTest::keyClick(cellEditor(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(cellEditor(), QStringLiteral("1.5"));
    QTest::keyClick(cellEditor(), Qt::Key_Tab);
    EXPECT_EQ(table->currentColumn(), 1);
    // Tab has closed the first cell and opened the next, so the line edit is looked up again; the
    // one used before may be waiting for deletion.
    ASSERT_NE(cellEditor(), nullptr);
    QTest::keyClick(cellEditor(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(cellEditor(), QStringLiteral("4"));
    GrabWindowScreenshot(sheet, "pwl_point_table_tab");
    QTest::mouseClick(sheet->m_OKbutton, Qt::LeftButton);
    QTest::mouseClick(advanced->m_OKbutton, Qt::LeftButton);
    // The second point went from 1 1 to 1.5 4. The 4 was still in an open cell when OK was
    // pressed, and its neighbours are unchanged.
    EXPECT_EQ(Attr(document->Sheet()->comp[0], kAttrValue), L"PWL(0 0 1.5 4 2 2)");
}

// A loop of three 1 ms poles behind a gain of -4 (0 dB near 196 Hz, -180 degrees near 276 Hz), broken by an
// analyzer whose settings the wizard fills from the crossover and switching frequencies; the run opens the loop
// gain with its margins written on the pane.
TEST_F(SourceEditorScreenshot, FraWizardSetsUpALoopWhoseRunShowsItsBodeMargins) {
    std::string asc = "Version 4\nSHEET 1 1200 680\n";
    // Appends a net label at a point. Labels stand in for wires here: pins that carry the same
    // name are joined, so every pin below gets one.
    const auto flag = [&asc](int x, int y, const char* net) {
        asc += "FLAG " + std::to_string(x) + " " + std::to_string(y) + " " + net + "\n";
    };
    // Each stage lists its input net, the output of its controlled source, the output of its RC
    // filter, and the gain. The controlled source drives each filter on its own, so the filters do
    // not load one another and their responses simply multiply.
    const char* const stages[3][4] = {{"in", "x1", "y1", "-4"}, {"y1", "x2", "y2", "1"}, {"y2", "x3", "out", "1"}};
    for (int k = 0; k < 3; ++k) {
        // Stages sit 320 units apart, at x = 64, 384 and 704. The last one reaches 864, clear of
        // the analyzer at 1056.
        const int x = 64 + 320 * k;
        const std::string n = std::to_string(k + 1);
        const char* const* stage = stages[k];
        asc += "SYMBOL e " + std::to_string(x) + " 0 R0\nSYMATTR InstName E" + n + "\nSYMATTR Value " + stage[3] + "\n";
        flag(x, 0, stage[1]);
        flag(x, 96, "0");
        flag(x - 64, 32, stage[0]);
        flag(x - 64, 64, "0");
        // The label offsets follow the symbols' pins, which lie 16 units right of the resistor's
        // and capacitor's origins. 1k with 1u gives the 1 ms pole at 159.2 Hz. Three such poles
        // reach -180 degrees at 159.2 times the square root of 3, which is 275.7 Hz, where each
        // halves the amplitude: 4 / 8 = 0.5, or 6.0 dB below 0.
        asc += "SYMBOL res " + std::to_string(x + 64) + " 0 R0\nSYMATTR InstName R" + n + "\nSYMATTR Value 1k\n";
        flag(x + 80, 0, stage[1]);
        flag(x + 80, 96, stage[2]);
        asc += "SYMBOL cap " + std::to_string(x + 144) + " 96 R0\nSYMATTR InstName C" + n + "\nSYMATTR Value 1u\n";
        flag(x + 160, 96, stage[2]);
        flag(x + 160, 160, "0");
    }
    asc += "SYMBOL voltage 1056 0 R0\nSYMATTR InstName @1\nSYMATTR Prefix @\nSYMATTR Value \n";
    // The analyzer sits between the last output and the first input and so closes the loop;
    // nothing else drives the net "in".
    flag(1056, 0, "out");
    flag(1056, 96, "in");
    asc += "TEXT 0 240 Left 2 !.fra\n";
    SchematicDocument* document = OpenText("loop.asc", asc);
    ASSERT_NE(document, nullptr);
    // Three stages of three parts and the analyzer make ten. The analyzer was appended last, hence
    // index 9 below.
    ASSERT_EQ(document->Sheet()->nComps, 10u);

    auto* editor = RightClick<FraEditor>(document, 9);
    ASSERT_NE(editor, nullptr);
    QTest::mouseClick(editor->m_OpenFraWizardButton, Qt::LeftButton);
    ASSERT_TRUE(SpinEventsUntil([&] { return editor->m_theFraWizard && editor->m_theFraWizard->isVisible(); }, 10));
    FraWizard* wizard = editor->m_theFraWizard;
    QTest::keyClicks(wizard->textFswitch, QStringLiteral("4k"));
    QTest::keyClicks(wizard->textFcross, QStringLiteral("200"));
    QTest::mouseClick(wizard->m_OKbutton, Qt::LeftButton);
    // Dropped here so that the empty-list check at the end speaks for the run alone.
    alerts.clear(); // the wizard's reminder
    EXPECT_EQ(editor->m_fields[1]->text(), QStringLiteral("6.25"));
    QTest::mouseClick(editor->m_OKbutton, Qt::LeftButton);
    FraAttributes written;
    GetFraAttributes(&document->Sheet()->comp[9], written);
    EXPECT_EQ(written.fstart, L"6.25");
    // The sweep runs from 200 / 32 = 6.25 to 200 * 8 = 1.6K, eight octaves that take in both the
    // crossover near 196 Hz and the -180 degree point near 276 Hz.
    EXPECT_EQ(written.fend, L"1.6K");

    Trigger(document, "runAction");
    ASSERT_TRUE(SpinEventsUntilRunEnds(300));
    // The netlist is written beside the schematic under the same base name. It shows that the
    // wizard's settings reached the simulator's input, with the analyzer's nodes in the order out,
    // in.
    const std::wstring netlist = ReadUtf16File(folder.path() / "loop.net");
    EXPECT_NE(netlist.find(L"@1 out in "), std::wstring::npos) << netlist;
    EXPECT_NE(netlist.find(L"fstart=6.25 fend=1.6K"), std::wstring::npos) << netlist;
    // The waveform document may arrive after the run has ended, so it gets a wait of its own.
    ASSERT_TRUE(SpinEventsUntil([&] { return document->RunLink().Document() != nullptr; }, 30));
    auto* bode = dynamic_cast<WaveformDocument*>(document->RunLink().Document());
    ASSERT_NE(bode, nullptr);
    ASSERT_FALSE(bode->Model().Panes().empty());
    const sPane& pane = bode->Model().Panes()[0];
    EXPECT_TRUE(pane.m_xLog);
    ASSERT_EQ(pane.m_annoTexts.size(), 2u);
    // The order is fixed: the crossover and phase margin come first, the gain margin second. Both
    // names are references into the pane, so the pane must not change while they are in use.
    const std::wstring& phase = pane.m_annoTexts[0].m_text;
    const std::wstring& gain = pane.m_annoTexts[1].m_text;
    // Reads the number that follows a label and stops at the first character that cannot belong to
    // it. A missing label gives -1, which lies outside every tolerance below and so fails the
    // check.
    const auto after = [](const std::wstring& text, const wchar_t* lead) {
        const std::size_t k = text.find(lead);
        return k == std::wstring::npos ? -1.0 : std::wcstod(text.c_str() + k + std::wcslen(lead), nullptr);
    };
    // The loop's own figures (0 dB at 196.2 Hz with 27.1 degrees of margin, -180
    // degrees at 275.7 Hz, 6.0 dB below 0) as the margin search finds them on
    // the loop's exact gain at the wizard's frequencies, half an octave apart
    // there: 0 dB at 195.6 Hz with 27.4 degrees, -180 degrees at 276.1 Hz, 6.1 dB.
    EXPECT_NEAR(after(phase, L"F(0dB)="), 195.6, 2.0) << std::string(phase.begin(), phase.end());
    // The tolerances are wide enough for the loop's exact figures as well: 27.1 and 27.4 degrees
    // both pass, so a finer frequency grid would not break the test.
    EXPECT_NEAR(after(phase, L"Phase Margin="), 27.4, 1.0) << std::string(phase.begin(), phase.end());
    EXPECT_NEAR(after(gain, L"Gain Margin="), 6.1, 0.3) << std::string(gain.begin(), gain.end());
    // The frequency of the gain margin has no label of its own; it is the number after " dB at "
    // in the same text.
    EXPECT_NEAR(after(gain, L" dB at "), 276.1, 3.0) << std::string(gain.begin(), gain.end());
    if (QMainWindow* window = bode->MainWindow()) GrabWindowScreenshot(window, "fra_bode_margins");
    EXPECT_TRUE(alerts.empty()) << (alerts.empty() ? "" : QString::fromStdWString(alerts[0]).toStdString());
}

} // namespace
} // namespace tarvex::test_support

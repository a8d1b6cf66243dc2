// The comment and directive editor opened by a right click on a sheet's text:
// its OK writes the text, its kind, justification and font into the record,
// with one undo step; Cancel leaves the record alone.
#include "tests/schematic/editor/schematic_window_fixture.h"

#include "dialogs/sch_text_editor.h"

#include <QCheckBox>
#include <QTest>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

namespace tarvex::test_support {
namespace {

// Adds nothing to the fixture; it only gives these tests a suite name of their own.
class SchematicTextEditorTest : public SchematicWindowFixture {};

TEST_F(SchematicTextEditorTest, RightClickOnADirectiveEditsItsRecord) {
    // The example is copied into the scratch folder, so nothing done here touches the file in the
    // examples directory.
    std::filesystem::copy_file(std::filesystem::path(TARVEX_EXAMPLES_DIR) / "diode_rectifier.asc",
                               folder.path() / "rect.asc");
    SchematicDocument* document = Open(folder.path() / "rect.asc");
    ASSERT_NE(document, nullptr);
    sSchematic* sheet = document->Sheet();
    // nTexts stands for "not found", as valid indexes end one below it. The loop keeps the last
    // directive, and the assertion after it stops the test before an out-of-range index is used.
    std::uint32_t index = sheet->nTexts;
    for (std::uint32_t i = 0; i < sheet->nTexts; ++i)
        if (sheet->text[i].isDirective) index = i;
    ASSERT_LT(index, sheet->nTexts);
    // A copy of the characters, because OK rewrites the record while the checks after Cancel and
    // Undo still need the old text.
    const std::wstring before = sheet->text[index].text;

    Click(document->View(), sheet->text[index].pnt, Qt::RightButton);
    auto* editor = dynamic_cast<SchTextEditor*>(document->OpenEditor());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->TextView()->toPlainText().toStdWString(), TextRecordForEditor(before.c_str()));
    EXPECT_TRUE(editor->m_directive->isChecked());
    editor->findChild<QPushButton*>(QStringLiteral("cancelButton"))->click();
    EXPECT_EQ(std::wstring(document->Sheet()->text[index].text), before);
    EXPECT_FALSE(document->IsEdited());

    Click(document->View(), sheet->text[index].pnt, Qt::RightButton);
    ASSERT_EQ(document->OpenEditor(), editor) << "one editor, reused";
    // The editor separates lines with \n, while the record is expected to hold \r\n, as the check
    // after OK shows.
    editor->TextView()->setPlainText(QStringLiteral("* a note\n.tran 5m"));
    editor->m_comment->click();
    editor->m_fontSize->setCurrentIndex(3);
    editor->m_OKbutton->click();
    const sText& text = document->Sheet()->text[index];
    EXPECT_EQ(std::wstring(text.text), L"* a note\r\n.tran 5m");
    EXPECT_EQ(text.isDirective, 0);
    EXPECT_EQ(text.font, 3);
    EXPECT_TRUE(document->IsEdited());
    document->View()->Undo();
    // The record is looked up again through the document, so the check does not rely on the
    // reference taken before the undo. Only the text is compared here, not the kind or the font.
    EXPECT_EQ(std::wstring(document->Sheet()->text[index].text), before);
}

// S and T open the same sheet for a new text, empty, as a directive or a comment,
// left-justified in the usual size; what it is set to goes with the text placed,
// also after the sheet edited another text.
TEST_F(SchematicTextEditorTest, SAndTOpenTheTextSheetForANewText) {
    SchematicDocument* document = NewActiveSchematic();
    ASSERT_NE(document, nullptr);
    SchematicView* view = document->View();
    // justification and fontSize are the combo box indexes to choose; justify and font are the
    // numbers expected in the record. The font is stored as its index, but justify is not simply
    // index plus one: index 1 gives 2, yet index 3 with the vertical box ticked gives 33. The
    // points lie 96 units apart, giving each text its own spot to be clicked.
    const struct {
        Qt::Key key;
        bool directive;
        const char* typed;
        int justification, fontSize;
        bool vertical;
        std::int32_t justify, font;
        sPoint at;
    } cases[] = {
        {Qt::Key_S, true, ".tran 1m", 1, 3, false, 2, 3, {0, 0}},
        {Qt::Key_T, false, "a note", 3, 2, true, 33, 2, {0, 96}},
        {Qt::Key_S, true, ".op", 0, 2, false, 1, 2, {0, 192}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        HoverTo(view, view->ToScreen(c.at).toPoint());
        QTest::keyClick(view, c.key);
        auto* editor = dynamic_cast<SchTextEditor*>(document->OpenEditor());
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->m_directive->isChecked(), c.directive);
        EXPECT_EQ(editor->m_comment->isChecked(), !c.directive);
        EXPECT_EQ(editor->TextView()->toPlainText(), QString());
        // These defaults must return in every round: the first one picks justification 1 and font
        // 3, yet the second must open with 0 and 2.
        EXPECT_EQ(editor->m_justification->currentIndex(), 0);
        EXPECT_FALSE(editor->m_vertical->isChecked());
        EXPECT_EQ(editor->m_fontSize->currentIndex(), 2);
        editor->TextView()->setPlainText(QString::fromLatin1(c.typed));
        editor->m_justification->setCurrentIndex(c.justification);
        editor->m_vertical->setChecked(c.vertical);
        editor->m_fontSize->setCurrentIndex(c.fontSize);
        editor->m_OKbutton->click();
        // OK only closes the editor; the text reaches the sheet with the left click that follows.
        EXPECT_EQ(document->OpenEditor(), nullptr);
        QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, view->ToScreen(c.at).toPoint());
        const sSchematic* sheet = document->Sheet();
        // Guards the unsigned nTexts - 1 below, which would wrap round on an empty sheet.
        ASSERT_GT(sheet->nTexts, 0u);
        const sText& placed = sheet->text[sheet->nTexts - 1];
        EXPECT_EQ(std::wstring(placed.text), QString::fromLatin1(c.typed).toStdWString());
        EXPECT_EQ(placed.isDirective != 0, c.directive);
        EXPECT_EQ(placed.justify, c.justify);
        EXPECT_EQ(placed.font, c.font);
        EXPECT_EQ(placed.pnt.x, c.at.x);
        EXPECT_EQ(placed.pnt.y, c.at.y);
        // The sheet edits an existing text between the new ones.
        Click(view, placed.pnt, Qt::RightButton);
        auto* again = dynamic_cast<SchTextEditor*>(document->OpenEditor());
        ASSERT_EQ(again, editor) << "one text sheet for new and existing texts";
        // Only the first round tells the record's font from the default: it expects 3, while the
        // others expect 2, which a new text shows as well.
        EXPECT_EQ(editor->m_fontSize->currentIndex(), c.font);
        editor->findChild<QPushButton*>(QStringLiteral("cancelButton"))->click();
    }
    // One text per round; the cancelled edits added none.
    EXPECT_EQ(document->Sheet()->nTexts, 3u);
}

} // namespace
} // namespace tarvex::test_support

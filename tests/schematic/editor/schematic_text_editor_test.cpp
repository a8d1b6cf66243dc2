// The comment and directive editor opened by a right click on a sheet's text:
// its OK writes the text, its kind, justification and font into the record,
// with one undo step; Cancel leaves the record alone.
#include "tests/schematic/editor/schematic_window_fixture.h"

#include "dialogs/sch_text_editor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

namespace tarvex::test_support {
namespace {

class SchematicTextEditorTest : public SchematicWindowFixture {};

TEST_F(SchematicTextEditorTest, RightClickOnADirectiveEditsItsRecord) {
    std::filesystem::copy_file(std::filesystem::path(TARVEX_EXAMPLES_DIR) / "diode_rectifier.asc",
                               folder.path() / "rect.asc");
    SchematicDocument* document = Open(folder.path() / "rect.asc");
    ASSERT_NE(document, nullptr);
    sSchematic* sheet = document->Sheet();
    std::uint32_t index = sheet->nTexts;
    for (std::uint32_t i = 0; i < sheet->nTexts; ++i)
        if (sheet->text[i].isDirective) index = i;
    ASSERT_LT(index, sheet->nTexts);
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
    EXPECT_EQ(std::wstring(document->Sheet()->text[index].text), before);
}

} // namespace
} // namespace tarvex::test_support

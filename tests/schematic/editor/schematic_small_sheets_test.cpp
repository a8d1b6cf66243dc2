// The small sheets a schematic window opens: the engine's questions of a run
// as the window's own sheets, and the block navigator on a right click on a
// hierarchical block, whose OK applies its reference, parameters and their
// visibility as one undo step.
#include "tests/schematic/editor/schematic_window_fixture.h"

#include "dialogs/small_questions.h"
#include "dialogs/text_views.h"
#include "schematic/model/attribute_table.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <cstdint>
#include <filesystem>

namespace tarvex::test_support {
namespace {

// Each test opens a schematic in the fixture's window, brings up a sheet by calling the document's
// handler, triggering a menu action or sending a mouse click, and then works the sheet through its
// own fields and buttons. Results are read back from the sheet's widgets, or from the component
// array of the open document. Closed sheets are expected to hide or to leave the document's
// open-editor slot empty, so visibility and that slot are what the tests check after a button
// press.
class SchematicSmallSheetsTest : public SchematicWindowFixture {
protected:
    // Packs the address of the text into an integer, as a window message carries it. The message
    // does not own the text, so pass a named string that outlives the handler's call: a temporary
    // would be gone by the next statement.
    static std::int64_t TextParameter(const std::wstring& text) {
        return static_cast<std::int64_t>(reinterpret_cast<std::intptr_t>(text.c_str()));
    }
    // Finds a sheet by type among the window's children and takes the first visible one. The
    // visibility test matters because a closed sheet stays a child of the window; null means that
    // none is showing.
    template <class Sheet> static Sheet* VisibleSheet(SchematicDocument* document) {
        for (auto* sheet : document->MainWindow()->findChildren<Sheet*>())
            if (sheet->isVisible()) return sheet;
        return nullptr;
    }
};

TEST_F(SchematicSmallSheetsTest, EngineQuestionsAreTheWindowsSheets) {
    SchematicDocument* document = NewSchematic();
    ASSERT_NE(document, nullptr);
    const std::wstring model = L"2n9999", words = L"The engine's own words.";
    WindowsMessage named;
    // A model name travels in WPARAM and is worded into the sheet's own sentence, in upper case:
    // 2n9999 appears as 2N9999. A complete text travels in LPARAM and is shown unchanged.
    named.WPARAM = TextParameter(model);
    document->WarnMissingModel(named);
    auto* sheet = VisibleSheet<WarnMissingModel>(document);
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->m_text->text().toStdWString(),
              L"Missing model definition for 2N9999\n\nPress OK to continue the simulation with the default model or "
              L"Cancel to quit now.");
    sheet->findChild<QPushButton*>(QStringLiteral("cancelButton"))->click();
    EXPECT_EQ(VisibleSheet<WarnMissingModel>(document), nullptr);

    WindowsMessage unnamed;
    unnamed.LPARAM = TextParameter(words);
    document->WarnMissingModel(unnamed);
    // Comparing with the earlier pointer holds only because Cancel hides the sheet without
    // deleting it.
    ASSERT_EQ(VisibleSheet<WarnMissingModel>(document), sheet) << "one sheet per window, reused";
    EXPECT_EQ(sheet->m_text->text().toStdWString(), words);
    sheet->findChild<QPushButton*>(QStringLiteral("okButton"))->click();

    WindowsMessage temp;
    document->WarnUsingTempVar(temp);
    auto* tempSheet = VisibleSheet<WarnUsingTempVar>(document);
    ASSERT_NE(tempSheet, nullptr);
    tempSheet->findChild<QPushButton*>(QStringLiteral("okButton"))->click();
    EXPECT_EQ(VisibleSheet<WarnUsingTempVar>(document), nullptr);
}

// View > SPICE Error Log shows the run's log in a window of its own that
// scrolls, the same window again at the next asking.
TEST_F(SchematicSmallSheetsTest, ErrorLogIsAWindowWithTheRunsLog) {
    const std::filesystem::path sheet = folder.path() / "div.asc";
    // The run works on a copy, so the example folder is left alone.
    std::filesystem::copy_file(std::filesystem::path(TARVEX_EXAMPLES_DIR) / "divider.asc", sheet);
    SchematicDocument* document = Open(sheet);
    ASSERT_NE(document, nullptr);
    Trigger(document, "runAction");
    ASSERT_TRUE(SpinEventsUntilRunEnds(60)) << "the run did not end";
    // An empty log would let the text comparison below pass without showing anything.
    ASSERT_FALSE(document->LogText().empty());
    Trigger(document, "logAction");
    QWidget* window = document->MainWindow();
    auto* log = dynamic_cast<TextWindow*>(window->findChild<QWidget*>(QStringLiteral("spiceErrorLog")));
    ASSERT_NE(log, nullptr);
    EXPECT_TRUE(log->isVisible());
    EXPECT_EQ(log->windowTitle(), QStringLiteral("SPICE Error Log"));
    EXPECT_EQ(log->View()->toPlainText().toStdWString(), document->LogText());
    log->close();
    Trigger(document, "logAction");
    // Counting by object name catches a second window made beside the closed one. The old pointer
    // is used again afterwards, so closing must not delete the window.
    EXPECT_EQ(window->findChildren<QWidget*>(QStringLiteral("spiceErrorLog")).size(), 1);
    EXPECT_TRUE(log->isVisible());
}

TEST_F(SchematicSmallSheetsTest, RightClickOnABlockOpensItsNavigator) {
    // The block needs all three: the sheet that places it, its symbol, and the schematic of the
    // same name that the navigator lists beside the symbol.
    for (const char* name : {"two_attenuators.asc", "attenuator.asy", "attenuator.asc"})
        std::filesystem::copy_file(std::filesystem::path(TARVEX_EXAMPLES_DIR) / name, folder.path() / name);
    SchematicDocument* document = Open(folder.path() / "two_attenuators.asc");
    ASSERT_NE(document, nullptr);
    // Starting at the component count marks "not found"; the assertion after the loop stops the
    // test before that value can index the array.
    std::uint32_t index = document->Sheet()->nComps;
    for (std::uint32_t i = 0; i < document->Sheet()->nComps; ++i)
        if (std::wstring(GetCompInstName(&document->Sheet()->comp[i])) == L"X1") index = i;
    ASSERT_LT(index, document->Sheet()->nComps);
    const sPoint body{144, 16};  // inside X1's rectangle, away from its pins and the wires

    Click(document->View(), body, Qt::RightButton);
    auto* navigator = dynamic_cast<BlockNavigator*>(document->OpenEditor());
    ASSERT_NE(navigator, nullptr);
    EXPECT_TRUE(navigator->isVisible());
    // Paths are compared as paths, not as strings, so the spelling of separators in the field does
    // not decide the result.
    EXPECT_EQ(std::filesystem::path(navigator->m_symbolField->text().toStdWString()),
              folder.path() / "attenuator.asy");
    EXPECT_EQ(std::filesystem::path(navigator->m_schematicField->text().toStdWString()),
              folder.path() / "attenuator.asc");
    EXPECT_EQ(navigator->m_referenceField->text(), QStringLiteral("X1"));
    EXPECT_EQ(navigator->m_paramsField->text(), QString());
    EXPECT_TRUE(navigator->m_referenceVisibleButton->isChecked());
    EXPECT_FALSE(navigator->m_paramsVisibleButton->isChecked());

    navigator->m_referenceField->setText(QStringLiteral("X5"));
    // The blanks around the text are there to be dropped: " gain=2 " must be stored as "gain=2".
    navigator->m_paramsField->setText(QStringLiteral(" gain=2 "));
    navigator->m_referenceVisibleButton->setChecked(false);
    navigator->m_paramsVisibleButton->setChecked(true);
    navigator->m_OKbutton->click();
    EXPECT_EQ(document->OpenEditor(), nullptr);
    const sComp& edited = document->Sheet()->comp[index];
    EXPECT_EQ(std::wstring(GetCompInstName(&edited)), L"X5");
    EXPECT_EQ(std::wstring(GetCompAttribute(&edited, kAttrSpiceLine)), L"gain=2");
    // The sign of justify carries visibility: below zero the attribute is hidden, zero or above it
    // is shown. The two buttons were swapped from their opening state, so both signs are checked.
    EXPECT_LT(FindCompAttribute(&edited, kAttrInstName)->window.justify, 0);
    EXPECT_GE(FindCompAttribute(&edited, kAttrSpiceLine)->window.justify, 0);
    EXPECT_TRUE(document->IsEdited());
    document->View()->Undo();
    // The component is fetched from the sheet again, so the check does not rely on undo leaving
    // the array where the earlier reference pointed.
    EXPECT_EQ(std::wstring(GetCompInstName(&document->Sheet()->comp[index])), L"X1");

    // With Control held the block gets the general component editor.
    const QPoint at = document->View()->ToScreen(body).toPoint();
    // The click goes straight to the view widget, which is why the sheet position was first
    // converted to widget coordinates.
    QTest::mouseClick(document->View(), Qt::RightButton, Qt::ControlModifier, at);
    QDialog* general = document->OpenEditor();
    ASSERT_NE(general, nullptr);
    EXPECT_EQ(dynamic_cast<BlockNavigator*>(general), nullptr);
    EXPECT_EQ(general->objectName(), QStringLiteral("GenericComponentEditor"));
    general->reject();
}

} // namespace
} // namespace tarvex::test_support

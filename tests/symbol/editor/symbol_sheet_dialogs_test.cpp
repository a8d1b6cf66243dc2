// The symbol window's table sheets driven from their controls: sorting the pin
// table and OK reorders the pins, and so the PIN blocks of the saved file.
#include "tests/symbol/editor/symbol_window_fixture.h"

#include "schematic/model/attribute_table.h"
#include "tests/support/file_panel_answer.h"

#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>

#include <string>

namespace tarvex::test_support {
namespace {

class SymbolSheetsTest : public SymbolWindowFixture {};

// Three pins whose SpiceOrders do not follow their names.
constexpr const char* kThreePins = "Version 4\r\nSymbolType BLOCK\r\nRECTANGLE Normal -64 -64 64 64\r\n"
                                   "PIN -64 -32 LEFT 8\r\nPINATTR PinName B\r\nPINATTR SpiceOrder 1\r\n"
                                   "PIN -64 32 LEFT 8\r\nPINATTR PinName a\r\nPINATTR SpiceOrder 2\r\n"
                                   "PIN 64 0 RIGHT 8\r\nPINATTR PinName C\r\nPINATTR SpiceOrder 3\r\n";

TEST_F(SymbolSheetsTest, SortingThePinTableAndOkReordersThePinBlocksOfTheSavedFile) {
    SymbolDocument* document = OpenSymbol("three.asy", kThreePins);
    ASSERT_NE(document, nullptr);
    SymbolView* view = document->View();
    Key(view, Qt::Key_F4);
    QDialog* sheet = Sheet(view, "pinTableEditor");
    ASSERT_NE(sheet, nullptr);
    auto* table = sheet->findChild<QTableWidget*>(QStringLiteral("pinTable"));
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->rowCount(), 3);
    EXPECT_EQ(table->item(0, 0)->text(), QStringLiteral("B"));
    // A click on the name column's header sorts by name, letter case ignored.
    QHeaderView* header = table->horizontalHeader();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(header->sectionViewportPosition(0) + 10, header->height() / 2));
    EXPECT_EQ(table->item(0, 0)->text(), QStringLiteral("a"));
    EXPECT_EQ(table->item(1, 0)->text(), QStringLiteral("B"));
    EXPECT_EQ(table->item(2, 0)->text(), QStringLiteral("C"));
    GrabWindowScreenshot(sheet, "symbol_pin_table");
    Press(sheet, "okButton");
    EXPECT_EQ(std::wstring(document->Symbol().pin[0].name), L"a");
    EXPECT_TRUE(document->IsEdited()) << "the table's edit counts as a change";

    ASSERT_TRUE(KeyOnActiveWindow(view, Qt::Key_S, Qt::ControlModifier));
    const std::string saved = ReadFileBytes(folder.path() / "three.asy");
    const std::size_t a = saved.find("PINATTR PinName a"), b = saved.find("PINATTR PinName B"),
                      c = saved.find("PINATTR PinName C");
    ASSERT_NE(a, std::string::npos);
    EXPECT_LT(a, b);
    EXPECT_LT(b, c);
    EXPECT_NE(saved.find("PIN -64 32 LEFT 8\r\nPINATTR PinName a\r\nPINATTR SpiceOrder 2\r\n"), std::string::npos);
    // The step is undone as one.
    Key(view, Qt::Key_F9);
    EXPECT_EQ(std::wstring(document->Symbol().pin[0].name), L"B");
}

// A second click in the Shown column of an attribute never placed asks first;
// yes closes the table and the window follows the pointer until a click places it.
TEST_F(SymbolSheetsTest, AnAttributeWindowNeverPlacedIsPlacedAfterTheTableAsks) {
    SymbolDocument* document = OpenSymbol("three.asy", kThreePins);
    ASSERT_NE(document, nullptr);
    SymbolView* view = document->View();
    Key(view, Qt::Key_F2);
    QDialog* sheet = Sheet(view, "attributeTable");
    ASSERT_NE(sheet, nullptr);
    auto* rows = sheet->findChild<QTableWidget*>(QStringLiteral("attributeRows"));
    ASSERT_NE(rows, nullptr);
    EXPECT_EQ(rows->item(2, 0)->text(), QStringLiteral("Value"));
    const QPoint shown = rows->visualItemRect(rows->item(2, 2)).center();
    QTest::mouseClick(rows->viewport(), Qt::LeftButton, Qt::NoModifier, shown);
    EXPECT_EQ(sheet->findChild<QLabel*>(QStringLiteral("attributeDescription"))->text(),
              QStringLiteral("This is the second attribute to appear on the netlist line."));
    QTest::mouseClick(rows->viewport(), Qt::LeftButton, Qt::NoModifier, shown);
    auto* question = sheet->findChild<QMessageBox*>(QStringLiteral("confirmEditsSheet"));
    ASSERT_NE(question, nullptr);
    question->button(QMessageBox::Yes)->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(view->OpenSheet(), nullptr) << "the table closed";
    Click(view, {0, 80});
    const sTextWindow* window = GetSymbolWindow(&document->Symbol(), kAttrValue);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->pnt.x, 0);
    EXPECT_EQ(window->pnt.y, 80);
    EXPECT_EQ(window->justify, 16);
    EXPECT_EQ(window->uflags, 0u);
}

} // namespace
} // namespace tarvex::test_support

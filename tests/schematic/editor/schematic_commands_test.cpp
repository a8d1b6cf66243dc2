// The schematic window's commands all come from its table: each entry of its
// menus, its toolbar and the menu of a right click on the empty sheet runs the
// row it was made from, and so does each of the row's keys.
#include "tests/schematic/editor/schematic_window_fixture.h"

#include "tests/support/command_table_checks.h"

#include <QApplication>
#include <QMenu>

namespace tarvex::test_support {
namespace {

class SchematicCommandsTest : public SchematicWindowFixture {};

TEST_F(SchematicCommandsTest, MenusToolbarSheetMenuAndKeysComeFromTheTable) {
    SchematicDocument* document = NewActiveSchematic();
    ASSERT_NE(document, nullptr);
    SchematicView* view = document->View();
    const sPoint empty = view->ToGrid(QPointF(view->width() - 40, view->height() - 40));
    Click(view, empty, Qt::RightButton);
    ASSERT_TRUE(SpinUntil(
        [view] { return view->SheetMenu() && QApplication::activePopupWidget() == view->SheetMenu(); }, 5));
    {
        CommandTableCheck check(document->Commands());
        check.ExpectMenu(view->SheetMenu());
    }
    view->SheetMenu()->hide();
    ASSERT_TRUE(SpinUntil([view] { return !view->SheetMenu(); }, 5));
    ExpectWindowCommandsFromTable(document->MainWindow(), document->Commands());
}

} // namespace
} // namespace tarvex::test_support

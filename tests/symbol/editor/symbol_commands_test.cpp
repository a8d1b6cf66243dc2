// The symbol window's commands all come from its table: each entry of its
// menus and of its context menu (copies showing their images) runs the row it
// was made from, and so does each of the row's keys; the keys the view reads
// itself are shown after the menu texts.
#include "tests/symbol/editor/symbol_window_fixture.h"

#include "tests/support/command_table_checks.h"

namespace tarvex::test_support {
namespace {

class SymbolCommandsTest : public SymbolWindowFixture {};

TEST_F(SymbolCommandsTest, MenusContextMenuAndKeysComeFromTheTable) {
    SymbolDocument* document = NewSymbol();
    ASSERT_NE(document, nullptr);
    ExpectWindowCommandsFromTable(document->MainWindow(), document->Commands(), {document->ContextMenu()});
}

} // namespace
} // namespace tarvex::test_support

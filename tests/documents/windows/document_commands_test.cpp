// The commands of the netlist, log and part database windows all come from
// their tables: each entry of their menus, toolbars and context menus runs the
// row it was made from, and so does each of the row's keys; the netlist's text
// view hands its own keys (F9, Meta or Alt with Z, X, C, V, Ctrl+A, F, L) to
// the rows that hold them.
#include "documents/data/component_archive.h"
#include "documents/windows/component_database_document.h"
#include "documents/windows/log_document.h"
#include "tests/documents/windows/netlist_window_fixture.h"
#include "tests/support/command_table_checks.h"

#include <QMainWindow>
#include <QMenu>

#include <fstream>
#include <string>
#include <vector>

namespace tarvex::test_support {
namespace {

// The log and database kinds registered before the fixture's documents are made.
struct KindsRegistered {
    KindsRegistered() {
        RegisterLogDocuments();
        RegisterComponentDatabaseDocuments();
    }
};

class DocumentCommandsTest : private KindsRegistered, public NetlistWindowFixture {};

TEST_F(DocumentCommandsTest, TheNetlistWindowsCommandsAndItsViewsKeysComeFromTheTable) {
    NetlistDocument* netlist =
        OpenDeck("divider.cir", "divider\nV1 in 0 1\nR1 in out 1k\nR2 out 0 1k\n.op\n.end\n");
    ASSERT_NE(netlist, nullptr);
    netlist->ShowWindows();
    QMainWindow* window = netlist->MainWindow();
    ExpectWindowCommandsFromTable(window, netlist->Commands(),
                                  {window->findChild<QMenu*>(QStringLiteral("netlistContextMenu"))},
                                  netlist->TextView());
}

TEST_F(DocumentCommandsTest, TheLogAndDatabaseWindowsCommandsComeFromTheirTables) {
    folder.Write("stepped.log", std::string("Circuit: t\n"));
    auto* log = dynamic_cast<LogDocument*>(documents->OpenOrShowDocument(folder.path() / "stepped.log", false));
    ASSERT_NE(log, nullptr);
    log->ShowWindows();
    ExpectWindowCommandsFromTable(log->MainWindow(), log->Commands(), {log->ContextMenu()});

    const std::vector<unsigned char> bytes = EncodeComponentArchive(ComponentKind::Capacitor, {});
    std::ofstream(folder.path() / "standard.cap", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    auto* database = dynamic_cast<ComponentDatabaseDocument*>(
        documents->OpenOrShowDocument(folder.path() / "standard.cap", false));
    ASSERT_NE(database, nullptr);
    database->ShowWindows();
    ExpectWindowCommandsFromTable(database->MainWindow(), database->Commands());
}

} // namespace
} // namespace tarvex::test_support

// The toolbars of the netlist and log windows: our own images with each
// command as the tooltip, and Run clicked on the netlist window's toolbar runs
// the deck.
#include "documents/windows/log_document.h"
#include "tests/documents/windows/netlist_window_fixture.h"
#include "tests/support/toolbar_test_helpers.h"

#include <QMainWindow>
#include <QToolBar>

#include <filesystem>
#include <string>

namespace tarvex::test_support {
namespace {

// The log kind registered before the fixture's documents are made, so that they open logs.
struct LogKindRegistered {
    LogKindRegistered() { RegisterLogDocuments(); }
};

class DocumentToolbarsTest : private LogKindRegistered, public NetlistWindowFixture {};

TEST_F(DocumentToolbarsTest, TheButtonsShowOurImagesWithEachCommandAsTooltip) {
    NetlistDocument* netlist = OpenDeck("divider.cir", "divider\nV1 in 0 1\nR1 in out 1k\nR2 out 0 1k\n.op\n.end\n");
    ASSERT_NE(netlist, nullptr);
    ExpectToolbarButtons(WindowToolbar(netlist->MainWindow(), "netlistToolbar"),
                         {{"Run", "Run!"}, {"Stop", "Stop!"}, {"Tools", "Control Panel"}});
    folder.Write("stepped.log", std::string("Circuit: t\n"));
    auto* log = dynamic_cast<LogDocument*>(documents->OpenOrShowDocument(folder.path() / "stepped.log", false));
    ASSERT_NE(log, nullptr);
    log->ShowWindows();
    ExpectToolbarButtons(WindowToolbar(log->MainWindow(), "logToolbar"), {{"PlotData", "Plot .step'ed .meas data"}});
}

TEST_F(DocumentToolbarsTest, RunClickedOnTheNetlistToolbarRunsTheDeck) {
    NetlistDocument* netlist = OpenDeck("divider.cir", "divider\nV1 in 0 1\nR1 in out 1k\nR2 out 0 1k\n.op\n.end\n");
    ASSERT_NE(netlist, nullptr);
    netlist->ShowWindows();
    QMainWindow* window = netlist->MainWindow();
    ProcessEventsUntil([window] { return window->isVisible(); });
    ClickToolbarButton(WindowToolbar(window, "netlistToolbar"), WindowCommand(*window, "runAction"));
    ASSERT_TRUE(SpinEventsUntilRunEnds(60)) << "the run did not end";
    EXPECT_TRUE(std::filesystem::exists(folder.path() / "divider.raw"));
}

} // namespace
} // namespace tarvex::test_support

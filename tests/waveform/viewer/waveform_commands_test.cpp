// The waveform window's commands all come from its table: each entry of its
// menus, its toolbar and the plot's context menu runs the row it was made
// from, and so does each of the row's keys.
#include "tests/support/command_table_checks.h"
#include "tests/waveform/viewer/waveform_window_fixture.h"

namespace tarvex::test_support {
namespace {

class WaveformCommandsTest : public WaveformWindowFixture {};

TEST_F(WaveformCommandsTest, MenusToolbarContextMenuAndKeysComeFromTheTable) {
    WaveformDocument* document = Open(RunDeck("rc\nV1 in 0 1\nR1 in out 1k\nC1 out 0 1u\n.tran 2m\n.end\n"));
    ASSERT_NE(document, nullptr);
    ShowWindow(*document);
    ExpectWindowCommandsFromTable(document->MainWindow(), document->Commands(), {document->ContextMenu()});
}

} // namespace
} // namespace tarvex::test_support

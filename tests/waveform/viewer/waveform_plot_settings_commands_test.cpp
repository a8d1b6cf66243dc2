// The window's plot-settings commands from the File menu and the keyboard:
// Save As writes the file chosen and remembers it, a plain save writes the
// remembered file, and Open adopts a file's settings and remembers it in turn.
#include "tests/waveform/viewer/waveform_window_fixture.h"

#include "platform/file_panels.h"
#include "platform/path_text.h"
#include "shell/toolbar_icons.h"
#include "tests/support/file_panel_answer.h"
#include "tests/support/window_test_helpers.h"
#include "waveform/plot/plot_settings_file.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QMenu>
#include <QTest>

#include <filesystem>
#include <string>

namespace tarvex::test_support {
namespace {

class WaveformPlotSettingsCommands : public WaveformWindowFixture {
protected:
    // The panes the file holds for the transient plot (none when it does not read).
    static std::size_t PanesOnFile(const std::filesystem::path& file, std::size_t* traces = nullptr) {
        RawViewState state;
        ReadPlotSettings(state, DecodePlotSettingsText(ReadFileBytes(file)), L"Transient Analysis");
        if (traces) *traces = state.m_panes.empty() ? 0 : state.m_panes[0].m_traces.size();
        return state.m_panes.size();
    }
};

TEST_F(WaveformPlotSettingsCommands, SaveAsThenSaveThenOpenFollowTheRememberedFile) {
    WaveformDocument* document = Open(RunDeck(kRcStepDeck));
    ASSERT_NE(document, nullptr);
    PlotView& view = ShowWindow(*document);
    QMainWindow* window = document->MainWindow();
    document->Model().AddTracesByText(L"V(out) -V(in)");
    const std::filesystem::path beside = folder.path() / "deck.plt";
    const std::filesystem::path other = folder.path() / "other.plt";

    // Save As offers the file beside the data and writes the one chosen.
    ASSERT_TRUE(KeyOnActiveWindow(&view, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier));
    QFileDialog* panel = ShownFilePanel(window, platform::kSavePanelName);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->selectedFiles().value(0).toStdString(), beside.string());
    AnswerFilePanel(panel, other);
    std::size_t traces = 0;
    EXPECT_EQ(PanesOnFile(other, &traces), 1u);
    EXPECT_EQ(traces, 1u);
    EXPECT_EQ(document->PlotSettingsFile(), platform::PathText(other));
    std::filesystem::copy_file(other, folder.path() / "one.plt");

    // A plain save goes to that file, and not beside the data.
    document->Model().AddPane();
    ASSERT_TRUE(KeyOnActiveWindow(&view, Qt::Key_S, Qt::ControlModifier));
    EXPECT_EQ(PanesOnFile(other), 2u);
    EXPECT_FALSE(std::filesystem::exists(beside));

    // Open, chosen in the File menu, starts beside the data and adopts the file.
    QMenu* file = MenuTitled(window, QStringLiteral("File"));
    ASSERT_NE(file, nullptr);
    file->popup(window->mapToGlobal(QPoint(0, 0)));
    ASSERT_TRUE(SpinEventsUntil([file] { return file->isVisible(); }, 5));
    QTest::mouseClick(file, Qt::LeftButton, {},
                      file->actionGeometry(WindowCommand(*window, "openPlotSettingsAction")).center());
    panel = ShownFilePanel(window, platform::kOpenPanelName);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(QDir(panel->directory()).canonicalPath().toStdString(),
              std::filesystem::canonical(folder.path()).string());
    AnswerFilePanel(panel, folder.path() / "one.plt");
    ASSERT_TRUE(SpinEventsUntil([document] { return document->Model().Panes().size() == 1; }, 5));
    EXPECT_EQ(document->Model().Panes()[0].m_traces.size(), 1u);
    EXPECT_EQ(document->PlotSettingsFile(), platform::PathText(folder.path() / "one.plt"));

    // ... and the next plain save writes the file opened.
    document->Model().AddPane();
    ASSERT_TRUE(KeyOnActiveWindow(&view, Qt::Key_S, Qt::ControlModifier));
    EXPECT_EQ(PanesOnFile(folder.path() / "one.plt"), 2u);
    EXPECT_EQ(PanesOnFile(other), 2u);
}

// An FFT or impulse-response window keeps its settings beside the data file,
// never in it: a save leaves the waveform file as it was and reopening the
// window brings the saved panes back.
TEST_F(WaveformPlotSettingsCommands, SavingAnFftWindowKeepsTheDataFile) {
    const std::filesystem::path fft = folder.path() / "run.fft";
    std::filesystem::copy_file(RunDeck(kRcStepDeck), fft);
    const std::string data = ReadFileBytes(fft);
    {
        WaveformDocument* document = Open(fft);
        ASSERT_NE(document, nullptr);
        PlotView& view = ShowWindow(*document);
        document->Model().AddPane();
        ASSERT_TRUE(KeyOnActiveWindow(&view, Qt::Key_S, Qt::ControlModifier));
        EXPECT_EQ(document->PlotSettingsFile(), platform::PathText(folder.path() / "run.fft.plt"));
        documents->Controller().CloseDocument(document);
    }
    EXPECT_EQ(ReadFileBytes(fft), data);
    EXPECT_EQ(PanesOnFile(folder.path() / "run.fft.plt"), 2u);
    WaveformDocument* again = Open(fft);
    ASSERT_NE(again, nullptr);
    ShowWindow(*again);
    EXPECT_EQ(again->Model().Panes().size(), 2u);
}

} // namespace
} // namespace tarvex::test_support

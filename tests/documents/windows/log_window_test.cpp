// The log window on the offscreen platform: a stepped run's log opens read-only,
// its measurement table is plotted (the plot file written next to the log and
// opened in a waveform window, which takes the log window's place, its
// cursors reading the stepped parameter, not a frequency), paired
// measurements are combined after the question, and a log without steps says why.
#include "dialogs/small_questions.h"
#include "dialogs/text_views.h"
#include "documents/windows/log_document.h"
#include "platform/alerts.h"
#include "platform/document_controller.h"
#include "platform/settings.h"
#include "shell/colour_palette.h"
#include "shell/document_types.h"
#include "shell/shell_documents.h"
#include "tests/support/gui_test_application.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/utf16_log.h"
#include "tests/support/window_test_helpers.h"
#include "tests/waveform/viewer/waveform_window_fixture.h"
#include "waveform/data/raw_data_set.h"
#include "waveform/plot/plot_records.h"
#include "waveform/plot/plot_view_model.h"
#include "waveform/viewer/cursor_readout_window.h"
#include "waveform/viewer/plot_pane_layout.h"
#include "waveform/viewer/plot_view.h"
#include "waveform/viewer/waveform_document.h"

#include <QAction>
#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QScreen>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace tarvex {
namespace {

// Drives log windows through ShellDocuments in a scratch folder: WriteLog puts a file there,
// OpenLog opens and shows it, and Plot triggers the window's own action. Results are looked up by
// path, because a plotted log closes in favour of its waveform document and its pointer must not
// be used after that. Alerts go to a sink that stores their text for the tests to compare.
class LogWindowTest : public ::testing::Test {
protected:
    LogWindowTest() {
        test_support::EnsureGuiTestApplication();
        // Plotting opens the written .raw file through the same documents object, so the waveform
        // kind is needed beside the log kind.
        RegisterWaveformDocuments();
        RegisterLogDocuments();
        // The sink captures this fixture, so the earlier one is kept and put back before the
        // fixture goes.
        m_previousSink = platform::SetAlertSink([this](const std::wstring& text) { alerts.push_back(text); });
        settings = std::make_unique<platform::Settings>(folder.path() / "settings.conf");
        documents = std::make_unique<ShellDocuments>(*settings);
    }
    ~LogWindowTest() override {
        // Documents go first, while the settings they were made from and the sink are still there;
        // an alert raised by closing still lands in alerts.
        documents.reset();
        settings.reset();
        platform::SetAlertSink(m_previousSink);
    }

    // Null when nothing opened and also when the path opened as another kind of document, so
    // callers assert before use.
    LogDocument* OpenLog(const std::filesystem::path& path) {
        auto* log = dynamic_cast<LogDocument*>(documents->OpenOrShowDocument(path, false));
        if (log) log->ShowWindows();
        return log;
    }
    std::filesystem::path WriteLog(const char* name, const std::string& text) {
        const std::filesystem::path path = folder.path() / name;
        // Binary mode keeps the bytes as given, which the positions in the search test count on.
        // An existing file is truncated, so a second call with the same name rewrites it.
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    // The assertion returns from this helper alone: after a missing action the calling test still
    // goes on.
    void Plot(LogDocument* log) {
        QAction* plot = log->MainWindow()->findChild<QAction*>(QStringLiteral("plotLogDataAction"));
        ASSERT_NE(plot, nullptr);
        plot->trigger();
    }
    // Events run while it looks, so a close completed later by the event loop still counts.
    bool Gone(const std::filesystem::path& path) {
        return test_support::ProcessEventsUntil([&] { return documents->DocumentForPath(path, false) == nullptr; });
    }

    test_support::ScratchFolder folder{"tv_log_window_"};
    std::unique_ptr<platform::Settings> settings;
    std::unique_ptr<ShellDocuments> documents;
    std::vector<std::wstring> alerts;

private:
    platform::AlertSink m_previousSink;
};

TEST_F(LogWindowTest, SteppedLogOpensReadOnlyAndItsMeasurementsPlot) {
    const std::filesystem::path path = folder.path() / "run.log";
    // A copy is opened because the plot file is written beside the log, which would otherwise be
    // the test data folder.
    std::filesystem::copy_file(std::filesystem::path(TARVEX_TEST_DATA_DIR) / "stepped_ac.log", path);
    LogDocument* log = OpenLog(path);
    ASSERT_NE(log, nullptr);
    ASSERT_NE(log->TextView(), nullptr);
    EXPECT_TRUE(log->TextView()->isReadOnly());
    EXPECT_TRUE(log->TextView()->TabsSet());
    EXPECT_NE(log->TextView()->toPlainText().indexOf(QStringLiteral("Measurement: vout")), -1);
    EXPECT_EQ(log->TextView()->toPlainText().indexOf(QLatin1Char('\r')), -1);

    Plot(log);
    EXPECT_TRUE(alerts.empty()) << (alerts.empty() ? "" : QString::fromStdWString(alerts[0]).toStdString());
    const std::filesystem::path plot = folder.path() / "run.log.raw";
    ASSERT_TRUE(std::filesystem::exists(plot));
    const std::wstring file = test_support::ReadUtf16File(plot);
    EXPECT_NE(file.find(L"Flags: complex forward\r\n"), std::wstring::npos);
    // The stepped parameter is variable 0 and the measurements follow it, which gives the three
    // variables counted below.
    EXPECT_NE(file.find(L"\t0\tr\tstep\r\n\t1\tvout\tunknown\r\n\t2\tgmax\tunknown\r\n"), std::wstring::npos);
    auto* waveform = dynamic_cast<WaveformDocument*>(documents->DocumentForPath(plot, false));
    ASSERT_NE(waveform, nullptr);
    ASSERT_NE(waveform->DataSet(), nullptr);
    EXPECT_EQ(waveform->DataSet()->m_nPoints, 3u);
    EXPECT_EQ(waveform->DataSet()->m_nVariables, 3u);
    EXPECT_TRUE(waveform->DataSet()->IsComplex());
    EXPECT_TRUE(waveform->Model().IsPlottedInAnyPane(L"vout"));
    EXPECT_TRUE(waveform->Model().IsPlottedInAnyPane(L"gmax"));
    EXPECT_TRUE(Gone(path)) << "the waveform window takes the log window's place";

    // The plot as it shows: saved as log_plot.png under TARVEX_SCREENSHOT_DIR, with its traces drawn.
    QMainWindow* window = waveform->MainWindow();
    ASSERT_NE(window, nullptr);
    window->resize(900, 560);
    window->show();
    test_support::ProcessEventsUntil([&] { return window->isVisible(); });
    const QImage shot = test_support::WindowPicture(*window);
    ASSERT_FALSE(shot.isNull());
    // QImage::save does not create folders, so the folder is made first.
    if (const char* dir = std::getenv("TARVEX_SCREENSHOT_DIR")) {
        std::filesystem::create_directories(dir);
        EXPECT_TRUE(shot.save(QString::fromLocal8Bit(dir) + QStringLiteral("/log_plot.png"), "PNG"));
    }
    // The stepped parameter says nothing by its tick labels alone: its name stands below them.
    ASSERT_NE(waveform->View(), nullptr);
    EXPECT_TRUE(waveform->View()->Layout().panes[0].showParametricLabel);
    EXPECT_EQ(HorizontalAxisName(waveform->Model().Panes()[0], waveform->DataSet()), L"r");
    for (const sTrace& trace : waveform->Model().Panes()[0].m_traces) {
        // The palette keeps red in the lowest byte and blue in the third, the reverse of QRgb:
        // 0x0000FF is red and becomes qRgb(255, 0, 0).
        const std::uint32_t colour = g_waveColor[trace.flags & kTraceColorBits];
        const QRgb rgb = qRgb(static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                              static_cast<int>((colour >> 16) & 0xFF));
        int pixels = 0;
        // Forcing the alpha byte to 0xFF matches what qRgb sets, so the comparison rests on the
        // colour alone. Blended pixels at a line's edge do not match, hence a minimum count and
        // not an exact one.
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x) pixels += (shot.pixel(x, y) | 0xFF000000u) == rgb ? 1 : 0;
        EXPECT_GT(pixels, 100) << "trace colour " << colour;
    }
    // A cursor on a measurement reads the parameter's value as "Horz:", and
    // along ohms there is no group delay.
    PlotView& view = *waveform->View();
    // A press and a release at the same point make a click on the first trace's label, which
    // brings up the readout.
    const PlotPoint label = test_support::TraceLabelCentre(view, 0);
    test_support::SendViewMouse(view, QEvent::MouseButtonPress, label);
    test_support::SendViewMouse(view, QEvent::MouseButtonRelease, label);
    CplxCursorReadout* readout = view.CplxReadout();
    ASSERT_NE(readout, nullptr);
    EXPECT_EQ(readout->FieldText("m_freqLabel0"), L"Horz:");
    // The fields keep their frequency names while showing ohms here, so the value must not carry
    // Hz.
    EXPECT_EQ(readout->FieldText("m_freq0").find(L"Hz"), std::wstring::npos);
    EXPECT_FALSE(readout->FieldShown("m_delay0"));
    EXPECT_FALSE(readout->FieldShown("m_delayButton0"));
}

// The search field finds as the user types, ignoring case; Return moves on to the
// next hit and wraps to the first once past the last.
TEST_F(LogWindowTest, SearchFindsWhileTypingAndReturnMovesOn) {
    // Counted from 0 with line breaks included, the three hits start at 6, 11 and 16.
    LogDocument* log = OpenLog(WriteLog("search.log", "alpha\nBeta beta\nbeta\n"));
    ASSERT_NE(log, nullptr);
    auto* field = log->MainWindow()->findChild<QLineEdit*>(QStringLiteral("logSearchField"));
    auto* view = log->MainWindow()->findChild<QPlainTextEdit*>(QStringLiteral("logText"));
    ASSERT_NE(field, nullptr);
    ASSERT_NE(view, nullptr);
    QTest::keyClicks(field, QStringLiteral("BETA"));
    EXPECT_EQ(view->textCursor().selectionStart(), 6);
    EXPECT_EQ(view->textCursor().selectedText(), QStringLiteral("Beta"));
    // The field keeps the keys throughout: two Returns reach 11 and 16, and the third wraps to 6.
    for (int expected : {11, 16, 6}) {
        QTest::keyClick(field, Qt::Key_Return);
        EXPECT_EQ(view->textCursor().selectionStart(), expected);
    }
}

TEST_F(LogWindowTest, TheLogMenuStandsBetweenFileAndTools) {
    LogDocument* log = OpenLog(WriteLog("menus.log", "Circuit: t\n"));
    ASSERT_NE(log, nullptr);
    EXPECT_EQ(test_support::MenuTitles(log->MainWindow()).join(QLatin1Char(' ')), QStringLiteral("File Log Tools Window Help"));
}

TEST_F(LogWindowTest, PairedMeasurementsAreCombinedWhenTheAnswerIsYes) {
    // The two names differ only in their endings, _mag and _phi, and both have values for the same
    // two steps, so they can form one complex measurement.
    const std::string pairs =
        ".step c=1e-06\n.step c=2e-06\n\nMeasurement: vout_mag\n  step\tvout_mag\n     1\t-3\n     2\t-6\n\n"
        "Measurement: vout_phi\n  step\tvout_phi\n     1\t-45\n     2\t-60\n";
    // Separate file names keep the second pass from finding the first pass's plot.
    for (const bool yes : {true, false}) {
        const std::filesystem::path path = WriteLog(yes ? "yes.log" : "no.log", pairs);
        LogDocument* log = OpenLog(path);
        ASSERT_NE(log, nullptr);
        Plot(log);
        // Plot has returned with the question still open, so the test can click its button.
        AskIfCombineComplexData* question = log->CombineQuestion();
        ASSERT_NE(question, nullptr);
        ASSERT_TRUE(question->isVisible());
        question->findChild<QPushButton*>(yes ? QStringLiteral("yesButton") : QStringLiteral("noButton"))->click();
        // Appending keeps the log's extension: yes.log gives yes.log.raw, where replace_extension
        // would give yes.raw.
        std::filesystem::path plot = path;
        plot += ".raw";
        auto* waveform = dynamic_cast<WaveformDocument*>(documents->DocumentForPath(plot, false));
        ASSERT_NE(waveform, nullptr);
        const CRawSimDataSet* set = waveform->DataSet();
        ASSERT_NE(set, nullptr);
        EXPECT_EQ(set->IsComplex(), yes);
        // Yes leaves the parameter and one complex vout_, two variables; No leaves the parameter,
        // vout_mag and vout_phi, three real ones.
        EXPECT_EQ(set->m_nVariables, yes ? 2u : 3u);
        EXPECT_EQ(std::wstring(set->m_vars[1].m_name), yes ? L"vout_" : L"vout_mag");
        EXPECT_TRUE(Gone(path));
    }
    EXPECT_TRUE(alerts.empty());
}

TEST_F(LogWindowTest, ALogWithoutStepsSaysWhyAndStays) {
    // The log has a measurement result but no .step line, so there is nothing to plot against.
    const std::filesystem::path path = WriteLog("flat.log", "Circuit: * flat\n\nvout: MAX(v(out))=1 FROM 0 TO 1\n");
    LogDocument* log = OpenLog(path);
    ASSERT_NE(log, nullptr);
    Plot(log);
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0], L"Troubling parsing data out of file:\n\n   No .step'ed data found.");
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "flat.log.raw"));
    // The same object is still registered for the path, so the pointer stays good for the reload
    // below.
    EXPECT_EQ(documents->DocumentForPath(path, false), log);

    // The file rewritten by a run, reloaded; Escape then closes the window.
    WriteLog("flat.log", "Circuit: * again\n");
    ASSERT_TRUE(log->ReloadFile());
    EXPECT_EQ(log->Text(), L"Circuit: * again\n");
    QTest::keyClick(log->TextView(), Qt::Key_Escape);
    EXPECT_TRUE(Gone(path));
}

} // namespace
} // namespace tarvex

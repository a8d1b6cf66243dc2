// Runs from the netlist window: the stepped example runs to its waveform and
// log while the status line counts the steps and the waveform window follows;
// Halt stops a long run; a library cannot be run; a .tran line edited in the
// command editor is replaced where it stood. Screenshots of the windows go
// to TARVEX_SCREENSHOT_DIR when it is set (the test in a real X server).
#include "dialogs/simulation_command_editor.h"
#include "tests/documents/windows/netlist_window_fixture.h"
#include "tests/support/transient_progress.h"
#include "tests/support/utf16_log.h"
#include "waveform/data/raw_data_set.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QPlainTextEdit>

#include <string>

namespace tarvex::test_support {
namespace {

class NetlistWindowRunTest : public NetlistWindowFixture {};

TEST_F(NetlistWindowRunTest, SteppedExampleCountsItsStepsStreamsAndEndsInRawAndLog) {
    // The example with a five times longer maximum step: each of its ten passes
    // still outlasts the window's 200 ms status poll, so the status line is seen
    // counting, at a fifth of the example's two million time points.
    std::string deck = ExampleBytes("rc_stepped.cir");
    const std::string tran = ".tran 0 20m 0 0.1u";
    ASSERT_NE(deck.find(tran), std::string::npos);
    deck.replace(deck.find(tran), tran.size(), ".tran 0 20m 0 0.5u");
    NetlistDocument* document = OpenDeck("rc_stepped.cir", deck);
    ASSERT_NE(document, nullptr);
    document->ShowWindows();
    Action(document, "runAction")->trigger();
    ASSERT_TRUE(IsSpiceRunningFor(document));
    EXPECT_FALSE(Action(document, "runAction")->isEnabled());
    EXPECT_TRUE(Action(document, "haltAction")->isEnabled());
    std::vector<std::wstring> seen;
    bool streamed = false;
    QImage during;
    document->MainWindow()->move(0, 0);
    SpinUntil([&] {
        if (seen.empty() || seen.back() != document->StatusText()) seen.push_back(document->StatusText());
        if (during.isNull() && document->StatusText().rfind(L"[Run: ", 0) == 0)
            during = Screenshot(document->MainWindow(), "netlist_window");
        if (ShellWaveform* waveform = document->RunLink().Document())
            streamed = streamed || (IsSpiceRunning() && waveform->DataSet() && waveform->DataSet()->m_nPoints > 0);
        return !IsSpiceRunning();
    }, 120);
    ASSERT_FALSE(IsSpiceRunning());
    int counted = 0;
    for (const std::wstring& text : seen)
        if (text.rfind(L"[Run: ", 0) == 0 && text.find(L"/10] ") != std::wstring::npos) ++counted;
    EXPECT_GE(counted, 2) << "status texts seen: " << seen.size();
    EXPECT_TRUE(streamed);
    ASSERT_TRUE(SpinEventsUntilRunEnds(0)); // ended: what it posted on its way out is taken in
    EXPECT_TRUE(std::filesystem::exists(folder.path() / "rc_stepped.raw"));
    EXPECT_TRUE(std::filesystem::exists(folder.path() / "rc_stepped.log"));
    EXPECT_NE(ReadUtf16File(folder.path() / "rc_stepped.log").find(L".step r=10000"), std::wstring::npos);
    EXPECT_EQ(document->StatusText(), L"");
    EXPECT_TRUE(Action(document, "runAction")->isEnabled());
    auto* waveform = dynamic_cast<WaveformDocument*>(document->RunLink().Document());
    ASSERT_NE(waveform, nullptr);
    EXPECT_TRUE(alerts.empty()) << QString::fromStdWString(alerts.empty() ? L"" : alerts[0]).toStdString();
    // The window during a step: the title line in Comment Text and the
    // .step line in Dot command are drawn.
    ASSERT_FALSE(during.isNull());
    EXPECT_GT(CountColour(during, QColor(0, 127, 0)), 20);
    EXPECT_GT(CountColour(during, QColor(0, 0, 255)), 20);
    waveform->Model().AddTracesByText(L"V(out)");
    waveform->Redraw();
    EXPECT_GT(CountColour(Screenshot(waveform->MainWindow(), "netlist_run_waveform"), QColor(0, 255, 0)), 50);
}

// The largest time step of the long runs below (their .tran lines' last value).
constexpr double kLongRunMaxStep = 1e-6;

// Halted once its transient is well under way (past the short steps of its start),
// the run ends at the transient's next accepted point.
TEST_F(NetlistWindowRunTest, HaltStopsALongRunAndALibraryDoesNotRun) {
    const std::string deck = "long run\r\nV1 a 0 SINE(0 1 1k) \r\nR1 a b 1k\r\nC1 b 0 1u\r\n.tran 0 100 0 1u\r\n.end\r\n";
    TransientProgress progress(*g_interfaceVars);
    NetlistDocument* document = OpenDeck("long.cir", deck);
    ASSERT_NE(document, nullptr);
    NetlistDocument* other = OpenDeck("other.cir", "other\nR1 a 0 1\nV1 a 0 1\n.op\n.end\n");
    ASSERT_NE(other, nullptr);
    document->ShowWindows();
    document->RunSimulation();
    ASSERT_TRUE(IsSpiceRunningFor(document));
    // One run at a time: every netlist window's Run waits for this one.
    EXPECT_FALSE(Action(other, "runAction")->isEnabled());
    ASSERT_TRUE(SpinUntil(
        [&] { return progress.Time() >= 20 * kLongRunMaxStep && !document->StatusText().empty(); }, 30));
    EXPECT_EQ(document->StatusText().find(L"[Run:"), std::wstring::npos); // no .step, no step count
    Action(document, "haltAction")->trigger();
    progress.MarkHalt();
    ASSERT_TRUE(SpinEventsUntilRunEnds(10)) << "the halt was not honoured";
    EXPECT_LE(progress.SinceHalt(), TransientProgress::OneStep(kLongRunMaxStep));
    EXPECT_FALSE(document->IsRunning());
    EXPECT_EQ(document->StatusText(), L"");
    EXPECT_TRUE(Action(document, "runAction")->isEnabled());
    EXPECT_FALSE(Action(document, "haltAction")->isEnabled());
    EXPECT_TRUE(Action(other, "runAction")->isEnabled());
    // A deck run without an edit is not rewritten.
    EXPECT_EQ(FileBytes(folder.path() / "long.cir"), deck);

    NetlistDocument* library = OpenDeck("models.lib", "* models\n.model d1 d\n");
    ASSERT_NE(library, nullptr);
    library->ShowWindows();
    EXPECT_TRUE(library->NoRun());
    EXPECT_FALSE(Action(library, "runAction")->isEnabled());
    library->RunSimulation();
    EXPECT_FALSE(IsSpiceRunning());
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "models.lib.log"));
    Screenshot(library->MainWindow(), "netlist_library");
}

// The window's status poll sees the waveform window gone and halts the run, which
// ends as a halt ends it: at the transient's next accepted point.
TEST_F(NetlistWindowRunTest, ClosingTheWaveformWindowStopsTheRun) {
    TransientProgress progress(*g_interfaceVars);
    NetlistDocument* document =
        OpenDeck("follow.cir", "followed\nV1 a 0 SINE(0 1 1k)\nR1 a b 1k\nC1 b 0 1u\n.tran 0 100 0 1u\n.end\n");
    ASSERT_NE(document, nullptr);
    document->ShowWindows();
    document->RunSimulation();
    SpinUntil(
        [&] { return document->RunLink().Document() != nullptr && progress.Time() >= 20 * kLongRunMaxStep; },
        30);
    ShellWaveform* waveform = document->RunLink().Document();
    ASSERT_NE(waveform, nullptr);
    ASSERT_GE(progress.Time(), 20 * kLongRunMaxStep) << "the transient did not start";
    waveform->MainWindow()->close();
    ASSERT_TRUE(SpinUntil([] { return (g_interfaceVars->cancelRequested.load() & 1) != 0; }, 10))
        << "closing the waveform window did not halt the run";
    progress.MarkHalt();
    ASSERT_TRUE(SpinEventsUntilRunEnds(10)) << "closing the waveform window did not stop the run";
    EXPECT_LE(progress.SinceHalt(), TransientProgress::OneStep(kLongRunMaxStep));
    EXPECT_FALSE(document->IsRunning());
    EXPECT_TRUE(Action(document, "runAction")->isEnabled());
}

// An AC sweep run again after an edit moved its answer: the waveform window takes in the new
// file before the end of the run ranges its panes, so the axes cover the new answer.
TEST_F(NetlistWindowRunTest, AnAcRerunRangesTheWaveformWindowOverItsNewAnswer) {
    NetlistDocument* document =
        OpenDeck("ac_divider.cir", "ac divider\nV1 a 0 ac 1\nR1 a b 1k\nR2 b 0 1k\n.ac dec 5 1 1k\n.end\n");
    ASSERT_NE(document, nullptr);
    document->ShowWindows();
    // |V(b)| is 0.5 with R2 = 1k, 0.999 with R2 = 1Meg.
    const struct {
        const wchar_t* deck;
        double magnitude;
    } runs[] = {{L"ac divider\nV1 a 0 ac 1\nR1 a b 1k\nR2 b 0 1k\n.ac dec 5 1 1k\n.end\n", 0.5},
                {L"ac divider\nV1 a 0 ac 1\nR1 a b 1k\nR2 b 0 1Meg\n.ac dec 5 1 1k\n.end\n", 0.999}};
    for (const auto& run : runs) {
        document->SetTextAsEdit(run.deck);
        document->RunSimulation();
        ASSERT_TRUE(SpinEventsUntilRunEnds(30));
        auto* waveform = dynamic_cast<WaveformDocument*>(document->RunLink().Document());
        ASSERT_NE(waveform, nullptr);
        if (waveform->Model().Panes().front().m_traces.empty()) {
            waveform->Model().AddTracesByText(L"V(b)");
            waveform->Redraw();
        }
        const sPane& pane = waveform->Model().Panes().front();
        EXPECT_LT(pane.m_yLow[0], run.magnitude);
        EXPECT_GT(pane.m_yHigh[0], run.magnitude);
    }
    EXPECT_TRUE(alerts.empty()) << QString::fromStdWString(alerts.empty() ? L"" : alerts[0]).toStdString();
}

TEST_F(NetlistWindowRunTest, TranLineEditedInTheCommandEditorIsReplacedInPlace) {
    NetlistDocument* document = OpenDeck("edit.cir", "rc\nR1 in out 1k\nC1 out 0 1u\nV1 in 0 1\n.tran 1m\n.end\n");
    ASSERT_NE(document, nullptr);
    document->ShowWindows();
    document->SetCursorPosition(42); // inside ".tran 1m"
    document->OnEditSimulationCommand();
    auto* editor = document->MainWindow()->findChild<SimulationCmdEditor*>(QStringLiteral("SimulationCmdEditor"));
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(editor->isVisible());
    EXPECT_EQ(editor->m_textTRANtstop->text().toStdWString(), L"1m");
    editor->m_textTRANtstop->setFocus();
    editor->m_textTRANtstop->selectAll();
    QTest::keyClick(editor->m_textTRANtstop, Qt::Key_Backspace);
    QTest::keyClicks(editor->m_textTRANtstop, QStringLiteral("5m"));
    QTest::keyClicks(editor->m_textTRANtmaxTimestep, QStringLiteral("10u"));
    EXPECT_EQ(editor->m_textStatement->text().toStdWString(), L".tran 0 5m 0 10u");
    GrabWindowScreenshot(editor, "netlist_command_editor");
    editor->OnOK();
    EXPECT_FALSE(editor->isVisible());
    // Only that line changed, where it stood; the document counts as edited.
    EXPECT_EQ(document->Text(), L"rc\nR1 in out 1k\nC1 out 0 1u\nV1 in 0 1\n.tran 0 5m 0 10u\n.end\n");
    EXPECT_TRUE(document->IsEdited());
    EXPECT_TRUE(alerts.empty());
    Screenshot(document->MainWindow(), "netlist_edited_line");
}

} // namespace
} // namespace tarvex::test_support

// What a run from a netlist window does with the other windows: the engine's
// missing-model question is the window's own sheet and its answer goes back to
// the engine; a log window open on the run's log shows the new log at the end;
// other netlists with unsaved edits are saved before the run reads them; a
// Ctrl-click on a trace label of the run's waveform window finds the node or
// device in the netlist's search field.
#include "dialogs/small_questions.h"
#include "documents/windows/log_document.h"
#include "tests/documents/windows/netlist_window_fixture.h"
#include "tests/support/utf16_log.h"
#include "tests/waveform/viewer/waveform_window_fixture.h"
#include "waveform/plot/plot_cursors.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>

#include <fstream>
#include <sys/stat.h>

namespace tarvex::test_support {
namespace {

class NetlistRunLinksTest : public NetlistWindowFixture {
protected:
    // The window's visible missing-model sheet, once the engine asks (null when it does not).
    WarnMissingModel* AwaitMissingModelSheet(NetlistDocument* document) {
        WarnMissingModel* shown = nullptr;
        SpinUntil([&] {
            for (auto* sheet : document->MainWindow()->findChildren<WarnMissingModel*>())
                if (sheet->isVisible()) shown = sheet;
            return shown != nullptr || !IsSpiceRunning();
        }, 30);
        return shown;
    }
};

TEST_F(NetlistRunLinksTest, MissingModelSheetAnswersTheEngine) {
    NetlistDocument* document =
        OpenDeck("nomodel.cir", "missing model\nV1 a 0 1\nR1 a b 1k\nD1 b 0 nosuchdiode\n.op\n.end\n");
    ASSERT_NE(document, nullptr);
    document->ShowWindows();
    const std::filesystem::path raw = folder.path() / "nomodel.raw";
    // OK goes on with the default model: the run ends in its waveform file.
    // Cancel stops the run as a cancel: no waveform file, the log says so, and
    // no alert (the user stopped it).
    const struct {
        const char* button;
        bool rawWritten;
        const wchar_t* logEnd;
    } cases[] = {{"okButton", true, L"solver = Normal"},
                 {"cancelButton", false, L"Fatal Error: Canceled during second pass through deck.\n"}};
    WarnMissingModel* first = nullptr;
    for (const auto& c : cases) {
        std::filesystem::remove(raw);
        document->RunSimulation();
        ASSERT_TRUE(IsSpiceRunningFor(document)) << c.button;
        WarnMissingModel* sheet = AwaitMissingModelSheet(document);
        ASSERT_NE(sheet, nullptr) << c.button;
        if (!first) first = sheet;
        EXPECT_EQ(sheet, first) << "one sheet per window, reused";
        EXPECT_NE(sheet->m_text->text().toStdWString().find(L"Missing model definition for NOSUCHDIODE"),
                  std::wstring::npos)
            << sheet->m_text->text().toStdString();
        // The run waits on the question: the status line shows where it stands.
        EXPECT_TRUE(SpinUntil([&] { return !document->StatusText().empty(); }, 10)) << c.button;
        sheet->findChild<QPushButton*>(QString::fromLatin1(c.button))->click();
        ASSERT_TRUE(SpinEventsUntilRunEnds(30)) << c.button;
        EXPECT_EQ(document->StatusText(), L"") << c.button;
        EXPECT_EQ(std::filesystem::exists(raw), c.rawWritten) << c.button;
        const std::wstring log = ReadUtf16File(folder.path() / "nomodel.log");
        EXPECT_NE(log.find(c.logEnd), std::wstring::npos)
            << c.button << QString::fromStdWString(log).toStdString();
        EXPECT_EQ(log.find(L"without saying why"), std::wstring::npos) << c.button;
        EXPECT_TRUE(alerts.empty())
            << c.button << QString::fromStdWString(alerts.empty() ? L"" : alerts[0]).toStdString();
    }
}

TEST_F(NetlistRunLinksTest, OpenLogWindowShowsTheNewLogAtTheEndOfARun) {
    documents->RegisterDocumentClass(kLogDocument, [] { return std::make_unique<LogDocument>(); });
    NetlistDocument* document = OpenDeck("logged.cir", "logged\nV1 a 0 1\nR1 a 0 1k\n.op\n.end\n");
    ASSERT_NE(document, nullptr);
    folder.Write("logged.log", std::string("an earlier run's log\n"));
    auto* log = dynamic_cast<LogDocument*>(documents->OpenDocumentAs(folder.path() / "logged.log", kLogDocument, false));
    ASSERT_NE(log, nullptr);
    ASSERT_EQ(log->Text(), L"an earlier run's log\n");
    document->ShowWindows();
    document->RunSimulation();
    ASSERT_TRUE(IsSpiceRunningFor(document));
    ASSERT_TRUE(SpinEventsUntilRunEnds(30));
    const std::wstring written = ReadUtf16File(folder.path() / "logged.log");
    ASSERT_FALSE(written.empty());
    EXPECT_EQ(log->Text().find(L"an earlier run's log"), std::wstring::npos);
    EXPECT_NE(log->Text().find(L"Date: "), std::wstring::npos) << QString::fromStdWString(log->Text()).toStdString();
}

// Closing the netlist window closes the log and waveform windows of its runs.
TEST_F(NetlistRunLinksTest, ClosingTheNetlistClosesItsLogAndWaveformWindows) {
    documents->RegisterDocumentClass(kLogDocument, [] { return std::make_unique<LogDocument>(); });
    NetlistDocument* document = OpenDeck("closing.cir", "closing\nV1 a 0 1\nR1 a 0 1k\n.op\n.end\n");
    ASSERT_NE(document, nullptr);
    document->ShowWindows();
    document->RunSimulation();
    ASSERT_TRUE(IsSpiceRunningFor(document));
    ASSERT_TRUE(SpinEventsUntilRunEnds(30));
    ASSERT_NE(document->RunLink().Document(), nullptr);
    ASSERT_NE(documents->OpenOrShowDocument(folder.path() / "closing.log", false), nullptr);
    const std::filesystem::path raw = document->RunLink().Document()->FilePath();
    const std::filesystem::path log = documents->DocumentForPath(folder.path() / "closing.log", false)->FilePath();
    document->MainWindow()->close();
    EXPECT_TRUE(SpinUntil([&] { return documents->DocumentForPath(folder.path() / "closing.cir", false) == nullptr &&
                                       documents->DocumentForPath(raw, false) == nullptr &&
                                       documents->DocumentForPath(log, false) == nullptr; }, 10));
}

// A link or a FIFO at the log's name leaves the run without a log: the link's
// target keeps its bytes and the run never waits on the FIFO.
TEST_F(NetlistRunLinksTest, ARunNeverFollowsALinkOrWaitsOnAFifoAtItsLogsName) {
    for (const bool fifo : {false, true}) {
        const std::string name = fifo ? "piped" : "linked";
        NetlistDocument* document = OpenDeck(name + ".cir", name + "\nV1 a 0 1\nR1 a 0 1k\n.op\n.end\n");
        ASSERT_NE(document, nullptr);
        const std::filesystem::path log = folder.path() / (name + ".log");
        if (fifo) {
            ASSERT_EQ(::mkfifo(log.c_str(), 0600), 0);
        } else {
            folder.Write("elsewhere.txt", std::string("the user's file\n"));
            std::filesystem::create_symlink(folder.path() / "elsewhere.txt", log);
        }
        document->ShowWindows();
        document->RunSimulation();
        ASSERT_TRUE(SpinEventsUntilRunEnds(30)) << name;
        EXPECT_TRUE(std::filesystem::exists(folder.path() / (name + ".raw"))) << name;
        if (!fifo) EXPECT_EQ(FileBytes(folder.path() / "elsewhere.txt"), "the user's file\n");
    }
}

TEST_F(NetlistRunLinksTest, RunSavesTheOtherEditedNetlistsFirst) {
    folder.Write("divider.lib", std::string("* divider\n.subckt half in out\nR1 in out 1k\nR2 out 0 1k\n.ends\n"));
    NetlistDocument* library = Open(folder.path() / "divider.lib");
    ASSERT_NE(library, nullptr);
    NetlistDocument* deck = OpenDeck("uses.cir", "uses\n.inc divider.lib\nV1 a 0 2\nX1 a b half\n.op\n.end\n");
    ASSERT_NE(deck, nullptr);
    // The edit the run must see: the second resistor of the library becomes 3k.
    library->SetTextAsEdit(L"* divider\n.subckt half in out\nR1 in out 1k\nR2 out 0 3k\n.ends\n");
    ASSERT_TRUE(library->IsEdited());
    deck->ShowWindows();
    deck->RunSimulation();
    EXPECT_FALSE(library->IsEdited());
    EXPECT_EQ(FileBytes(folder.path() / "divider.lib"),
              "* divider\n.subckt half in out\nR1 in out 1k\nR2 out 0 3k\n.ends\n");
    ASSERT_TRUE(SpinEventsUntilRunEnds(30));
    EXPECT_TRUE(alerts.empty()) << QString::fromStdWString(alerts.empty() ? L"" : alerts[0]).toStdString();
}

TEST_F(NetlistRunLinksTest, CtrlClickOnATraceLabelSearchesTheNetlist) {
    const std::wstring text = L"probe\nV1 in 0 PULSE(0 1 0 1u 1u 1 2)\nR1 in out 1k\nC1 out 0 1u\n.tran 2m\n.end\n";
    NetlistDocument* document = OpenDeck("probe.cir", QString::fromStdWString(text).toStdString());
    ASSERT_NE(document, nullptr);
    document->ShowWindows();
    document->RunSimulation();
    ASSERT_TRUE(SpinEventsUntilRunEnds(30));
    auto* waveform = dynamic_cast<WaveformDocument*>(document->RunLink().Document());
    ASSERT_NE(waveform, nullptr);
    ASSERT_EQ(waveform->Circuit(), document);
    waveform->Model().AddTracesByText(L"V(out) I(C1) V(in)-V(out)");
    PlotView& view = *waveform->View();
    view.Picture(); // lays the labels out
    auto* field = document->MainWindow()->findChild<QLineEdit*>(QStringLiteral("searchField"));
    ASSERT_NE(field, nullptr);
    // The hint offers the cross-probe, and the click does it: the name in the
    // search field, its first place in the text selected. A label naming no one
    // node or device empties the field.
    const struct {
        const wchar_t* label;
        const wchar_t* name;
    } cases[] = {{L"V(out)", L"out"}, {L"I(C1)", L"C1"}, {L"V(in)-V(out)", L""}};
    const std::vector<sTrace>& traces = view.Model().Panes()[0].m_traces;
    for (const auto& c : cases) {
        int k = 0;
        while (k < static_cast<int>(traces.size()) && traces[static_cast<std::size_t>(k)].Text() != c.label) ++k;
        ASSERT_LT(k, static_cast<int>(traces.size())) << c.label;
        const PlotPoint at = TraceLabelCentre(view, k);
        const QPointF hover(at.x, view.height() - at.y);
        QMouseEvent move(QEvent::MouseMove, hover, view.mapToGlobal(hover), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&view, &move);
        const std::wstring hint = waveform->StatusText();
        SendViewMouse(view, QEvent::MouseButtonPress, at, Qt::ControlModifier);
        SendViewMouse(view, QEvent::MouseButtonRelease, at, Qt::ControlModifier);
        const std::string label = QString::fromWCharArray(c.label).toStdString();
        EXPECT_EQ(field->text().toStdWString(), c.name) << label;
        if (!*c.name) continue;
        EXPECT_NE(hint.find(std::wstring(L"reverse cross probe ") + c.name), std::wstring::npos) << label;
        const QTextCursor selection = document->TextView()->textCursor();
        EXPECT_EQ(selection.selectionStart(), static_cast<int>(text.find(c.name))) << label;
        EXPECT_EQ(selection.selectedText().toStdWString(), c.name) << label;
    }
    // No cursor was attached on the way.
    EXPECT_FALSE(view.Model().Panes()[0].m_cursors[0].m_state & kCursorEnabled);
}

} // namespace
} // namespace tarvex::test_support

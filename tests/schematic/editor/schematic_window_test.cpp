// The schematic window driven as a user drives it: a divider drawn on an empty
// sheet, saved, netlisted and run; an example with a transient run, probed,
// halted and edited with undo, drawn again by a run only for what it changes; a
// window closed during its run; a duplicated part that runs under a name of its
// own, a part whose symbol is missing, and the status line of runs that fail; its
// menus, the clipboard, recent files, the window list and printing.
#include "tests/schematic/editor/schematic_window_fixture.h"

#include "dialogs/sch_text_editor.h"
#include "dialogs/sheet_editors.h"
#include "dialogs/source_editors.h"
#include "schematic/editor/schematic_edit.h"
#include "schematic/model/attribute_table.h"
#include "schematic/model/schematic_sheet.h"
#include "platform/path_text.h"
#include "tests/support/print_panel.h"
#include "tests/support/transient_progress.h"
#include "waveform/data/raw_data_set.h"
#include "waveform/plot/plot_view_model.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QPlainTextEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QSize>
#include <QTableWidget>
#include <QTest>
#include <QMenu>
#include <QMenuBar>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace tarvex::test_support {
namespace {

// V1 and R1 side by side, both between the labels "in" and ground.
constexpr const char* kOneResistor = "Version 4\nSHEET 1 880 680\n"
                                     "FLAG 0 0 in\nFLAG 0 96 0\nFLAG 128 0 in\nFLAG 128 96 0\n"
                                     "SYMBOL voltage 0 0 R0\nSYMATTR InstName V1\nSYMATTR Value 10\n"
                                     "SYMBOL res 112 0 R0\nSYMATTR InstName R1\nSYMATTR Value 10k\n"
                                     "TEXT 0 160 Left 2 !.op\n";

class SchematicWindowTest : public SchematicWindowFixture {
protected:
    static void Activate(QMainWindow* window) {
        window->activateWindow();
        QApplication::setActiveWindow(window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    }
    // A menu made anew as it is when it opens.
    static void FillMenu(QMenu* menu) { Q_EMIT menu->aboutToShow(); }
    SchematicDocument* OpenSheet(const char* name, const char* text) {
        folder.Write(name, std::string(text));
        return Open(folder.path() / name);
    }
    // The netlist the sheet writes now.
    std::wstring Netlist(SchematicDocument* document) {
        EXPECT_EQ(document->OnSpiceNetlist(), 0);
        return ReadUtf16File(document->NetlistPath());
    }
    static std::string Narrow(const std::wstring& text) { return QString::fromStdWString(text).toStdString(); }
    void Escape(SchematicView* view) { QTest::keyClick(view, Qt::Key_Escape); }
    void AcceptPrompt(SchematicDocument* document, const QString& text) {
        auto* editor = dynamic_cast<SchTextEditor*>(document->OpenEditor());
        ASSERT_NE(editor, nullptr);
        editor->TextView()->setPlainText(text);
        editor->m_OKbutton->click();
    }
    // The window's run, waited for.
    void RunAndWait(SchematicDocument* document) {
        Trigger(document, "runAction");
        EXPECT_TRUE(SpinEventsUntilRunEnds(60)) << "the run did not end";
    }
    // The largest time step of the long run (its .tran line's last value).
    static constexpr double kLongRunMaxStep = 1e-6;
    // The transient example made to run for a long time, started.
    SchematicDocument* StartLongRun() {
        SchematicDocument* document = OpenExample("diode_rectifier.asc");
        if (!document) return nullptr;
        sSchematic* sheet = document->Sheet();
        for (std::uint32_t i = 0; i < sheet->nTexts; ++i)
            if (sheet->text[i].isDirective) document->SetTextBody(i, L".tran 0 1000 0 1u", true);
        Trigger(document, "runAction");
        return document;
    }
    std::string AlertsText() const {
        std::wstring all;
        for (const std::wstring& alert : alerts) all += alert + L"\n";
        return QString::fromStdWString(all).toStdString();
    }
    SchematicDocument* OpenExample(const char* name) {
        std::filesystem::copy_file(std::filesystem::path(TARVEX_EXAMPLES_DIR) / name, folder.path() / name);
        return Open(folder.path() / name);
    }
};

TEST_F(SchematicWindowTest, DividerDrawnOnAnEmptySheetSavesNetlistsAndRuns) {
    SchematicDocument* document = NewSchematic();
    ASSERT_NE(document, nullptr);
    SchematicView* view = document->View();
    view->BeginPlaceComponent(L"voltage");
    Click(view, {-96, 0});
    Escape(view);
    Trigger(document, "componentAction"); // the component browser over the library
    auto* chooser = document->OpenEditor();
    ASSERT_NE(chooser, nullptr);
    QTest::keyClicks(chooser->findChild<QLineEdit*>(QStringLiteral("symbolSearch")), QStringLiteral("res"));
    QTest::mouseClick(chooser->findChild<QPushButton*>(QStringLiteral("okButton")), Qt::LeftButton);
    Click(view, {0, 0});
    Click(view, {0, 96});
    Escape(view);
    Trigger(document, "wireAction");
    Click(view, {-96, 0});
    Click(view, {16, 0});
    Escape(view);
    Trigger(document, "groundAction");
    Click(view, {-96, 96});
    Click(view, {16, 192});
    Escape(view);
    view->BeginPlaceFlag(L"in");
    Click(view, {-96, 0});
    Escape(view);
    Trigger(document, "labelAction"); // the net name editor for a new label
    auto* label = dynamic_cast<NetNameEditor*>(document->OpenEditor());
    ASSERT_NE(label, nullptr);
    QTest::keyClicks(label->textField, QStringLiteral("out"));
    QTest::mouseClick(label->m_OKbutton, Qt::LeftButton);
    Click(view, {16, 96});
    Escape(view);
    Trigger(document, "directiveAction");
    AcceptPrompt(document, QStringLiteral(".op"));
    Click(view, {-96, 240});
    // The source's value through the editor a right click on its body opens.
    const sComp& source = document->Sheet()->comp[0];
    Click(view, BodyCentre(source), Qt::RightButton);
    auto* editor = dynamic_cast<IndepSourceEditor*>(document->OpenEditor());
    ASSERT_NE(editor, nullptr);
    editor->textDCvalue->selectAll();
    QTest::keyClicks(editor->textDCvalue, QStringLiteral("5"));
    QTest::mouseClick(editor->m_OKbutton, Qt::LeftButton);

    const std::filesystem::path path = folder.path() / "div.asc";
    ASSERT_TRUE(document->SaveAs(path));
    EXPECT_EQ(FileBytes(path), "Version 4\nSHEET 1 880 680\nWIRE 16 0 -96 0\nFLAG -96 96 0\nFLAG 16 192 0\n"
                               "FLAG -96 0 in\nFLAG 16 96 out\nSYMBOL voltage -96 0 R0\nSYMATTR InstName V1\n"
                               "SYMATTR Value 5\nSYMBOL res 0 0 R0\nSYMATTR InstName R1\nSYMBOL res 0 96 R0\n"
                               "SYMATTR InstName R2\nTEXT -96 240 Left 2 !.op\n");
    RunAndWait(document);
    EXPECT_EQ(ReadUtf16File(folder.path() / "div.net"),
              L"* " + path.wstring() + L"\nV1 in 0 5\nR1 in out 1k\nR2 out 0 1k\n.op\n.backanno\n.end\n");
    EXPECT_TRUE(std::filesystem::exists(folder.path() / "div.raw"));
    EXPECT_TRUE(std::filesystem::exists(folder.path() / "div.log"));
    EXPECT_EQ(document->StatusText(), L"Simulation done: div.raw");
    EXPECT_GT(CountColour(Screenshot(document, "schematic_divider"), QColor(0, 0, 160)), 50);
    EXPECT_TRUE(alerts.empty()) << (alerts.empty() ? "" : QString::fromStdWString(alerts[0]).toStdString());
}

TEST_F(SchematicWindowTest, TransientExampleRunsAndAProbeClickHandsTheNodeVoltageOn) {
    SchematicDocument* document = OpenExample("diode_rectifier.asc");
    ASSERT_NE(document, nullptr);
    RunAndWait(document);
    ASSERT_EQ(document->StatusText(), L"Simulation done: diode_rectifier.raw");
    EXPECT_GT(document->MaxTranTime(), 0.0);
    Trigger(document, "probeAction");
    Click(document->View(), {128, 64}); // the out label, on the pin D1 and R1 share
    EXPECT_EQ(document->LastProbe(), L"V(out)");
    auto* waveform = dynamic_cast<WaveformDocument*>(document->RunLink().Document());
    ASSERT_NE(waveform, nullptr);
    EXPECT_TRUE(waveform->Model().IsPlottedInAnyPane(L"V(out)"));
    EXPECT_EQ(document->View()->SearchText(), L"out");
    // The probed net is highlighted on the sheet.
    EXPECT_GT(CountColour(Screenshot(document, "schematic_probe"), QColor(255, 200, 0)), 50);
    // A Command-click on a trace label in the waveform window highlights the name
    // in the schematic the run came from.
    ASSERT_EQ(waveform->Circuit(), document);
    waveform->SetSearchString(L"in");
    EXPECT_EQ(document->View()->SearchText(), L"in");
}

// Probing currents: a pin (also one under a ground flag) or a two-terminal part's
// body plots the part's current; a click on nothing says so; an edit takes the
// probe's highlight away.
TEST_F(SchematicWindowTest, ProbeClicksOnPinsAndBodiesPlotCurrents) {
    SchematicDocument* document = OpenExample("diode_rectifier.asc");
    ASSERT_NE(document, nullptr);
    RunAndWait(document);
    ASSERT_EQ(document->StatusText(), L"Simulation done: diode_rectifier.raw");
    SchematicView* view = document->View();
    Trigger(document, "probeAction");
    const sComp& capacitor = document->Sheet()->comp[3];
    ASSERT_STREQ(GetCompInstName(&capacitor), L"C1");
    const struct {
        sPoint at;
        const wchar_t* trace;
    } cases[] = {
        {{128, 160}, L"I(R1)"},         // R1's lower pin, under a ground flag
        {{0, 96}, L"I(V1)"},            // the source's pin, under a ground flag
        {BodyCentre(capacitor), L"I(C1)"}, // the capacitor's body
    };
    for (const auto& c : cases) {
        Click(view, c.at);
        EXPECT_EQ(document->LastProbe(), c.trace);
    }
    auto* waveform = dynamic_cast<WaveformDocument*>(document->RunLink().Document());
    ASSERT_NE(waveform, nullptr);
    for (const auto& c : cases) EXPECT_TRUE(waveform->Model().IsPlottedInAnyPane(c.trace)) << c.at.x << "," << c.at.y;
    EXPECT_EQ(view->SearchText(), L"C1");
    EXPECT_GT(CountColour(Screenshot(document, "schematic_probe_current"), QColor(255, 200, 0)), 20);

    Click(view, {320, 128});
    EXPECT_EQ(document->StatusText(), L"Nothing to probe here.");
    EXPECT_EQ(document->LastProbe(), L"I(C1)");

    // Deleting the comment is an edit: the highlight goes.
    Trigger(document, "deleteAction");
    Click(view, {16, 224});
    ASSERT_EQ(document->Sheet()->nTexts, 1u);
    EXPECT_EQ(view->SearchText(), L"");
    EXPECT_EQ(CountColour(Screenshot(document, "schematic_probe_edited"), QColor(255, 200, 0)), 0);
}

// A transistor's pins plot its terminal currents as the run wrote them: the base
// (a wire's end), the emitter (where the emitter resistor meets it) and the
// collector (under the output label); a block's pin plots the current into it.
TEST_F(SchematicWindowTest, ProbeClicksOnTransistorAndBlockPinsPlotTheirCurrents) {
    for (const char* block : {"attenuator.asy", "attenuator.asc"})
        std::filesystem::copy_file(std::filesystem::path(TARVEX_EXAMPLES_DIR) / block, folder.path() / block);
    const struct {
        const char* example;
        sPoint at;
        const wchar_t* trace;
    } cases[] = {
        {"bjt_amplifier.asc", {256, 208}, L"Ib(Q1)"},
        {"bjt_amplifier.asc", {320, 256}, L"Ie(Q1)"},
        {"bjt_amplifier.asc", {320, 160}, L"Ic(Q1)"},
        {"two_attenuators.asc", {96, 0}, L"Ix(1:IN)"},
    };
    std::map<std::string, SchematicDocument*> opened;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.example);
        SchematicDocument*& document = opened[c.example];
        if (!document) {
            document = OpenExample(c.example);
            ASSERT_NE(document, nullptr);
            RunAndWait(document);
            ASSERT_EQ(document->StatusText().rfind(L"Simulation done: ", 0), 0u) << Narrow(document->StatusText());
            Trigger(document, "probeAction");
        }
        Click(document->View(), c.at);
        EXPECT_EQ(document->LastProbe(), c.trace);
        auto* waveform = dynamic_cast<WaveformDocument*>(document->RunLink().Document());
        ASSERT_NE(waveform, nullptr);
        EXPECT_TRUE(waveform->Model().IsPlottedInAnyPane(c.trace)) << Narrow(c.trace);
    }
    EXPECT_TRUE(alerts.empty()) << AlertsText();
}

// A library cell's pin currents are written by the cell's own port nodes (a, b);
// the run's waveform file, as the window reads it during and after each run,
// names them after the symbol's pins, so a probe on a pin finds its current and
// the trace stays when the next run's file is read.
TEST_F(SchematicWindowTest, ACellsPinCurrentsGoByItsSymbolsPinNames) {
    folder.Write("halfcell.asy",
                 std::string("Version 4\nSymbolType CELL\nRECTANGLE Normal 0 0 96 64\n"
                             "SYMATTR Prefix X\nSYMATTR SpiceModel half\n"
                             "PIN 0 32 LEFT 8\nPINATTR PinName IN\nPINATTR SpiceOrder 1\n"
                             "PIN 96 32 RIGHT 8\nPINATTR PinName OUT\nPINATTR SpiceOrder 2\n"));
    folder.Write("half.lib", std::string(".subckt half a b\nR1 a b 1k\nR2 b 0 1k\n.ends\n"));
    SchematicDocument* document =
        OpenSheet("cell.asc", "Version 4\nSHEET 1 880 680\nWIRE 96 0 0 0\n"
                              "FLAG 0 0 in\nFLAG 0 96 0\nFLAG 192 0 out\n"
                              "SYMBOL voltage 0 0 R0\nSYMATTR InstName V1\nSYMATTR Value 1\n"
                              "SYMBOL halfcell 96 -32 R0\nSYMATTR InstName U1\n"
                              "TEXT 0 160 Left 2 !.tran 1m\n"
                              "TEXT 0 192 Left 2 !.include half.lib\n");
    ASSERT_NE(document, nullptr);
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        RunAndWait(document);
        ASSERT_EQ(document->StatusText().rfind(L"Simulation done: ", 0), 0u)
            << Narrow(document->StatusText());
        auto* waveform = dynamic_cast<WaveformDocument*>(document->RunLink().Document());
        ASSERT_NE(waveform, nullptr);
        std::vector<std::wstring> names;
        const CRawSimDataSet* set = waveform->DataSet();
        for (std::uint32_t k = 0; k < set->m_nVariables; ++k)
            names.emplace_back(set->m_vars[k].m_name);
        EXPECT_NE(std::find(names.begin(), names.end(), L"Ix(U1:IN)"), names.end()) << Narrow(names.back());
        EXPECT_NE(std::find(names.begin(), names.end(), L"Ix(U1:OUT)"), names.end());
        EXPECT_EQ(std::find(names.begin(), names.end(), L"Ix(u1:A)"), names.end());
        if (run == 0) {
            Trigger(document, "probeAction");
            Click(document->View(), {96, 0});
            EXPECT_EQ(document->LastProbe(), L"Ix(U1:IN)");
            Escape(document->View());
        }
        EXPECT_TRUE(waveform->Model().IsPlottedInAnyPane(L"Ix(U1:IN)"));
    }
    EXPECT_TRUE(alerts.empty()) << AlertsText();
}

// The user opens a sheet's waveform file by itself while the sheet is open: the
// sheet follows its runs in that window, and the window's probes go back to it.
TEST_F(SchematicWindowTest, AWaveformFileOpenedByItselfJoinsItsOpenSchematic) {
    std::string sheet = kOneResistor;
    sheet.replace(sheet.find("!.op"), 4, "!.tran 1m");
    SchematicDocument* document = OpenSheet("one.asc", sheet.c_str());
    ASSERT_NE(document, nullptr);
    RunAndWait(document);
    ShellWaveform* first = document->RunLink().Document();
    ASSERT_NE(first, nullptr);
    documents->Controller().CloseDocument(first);
    ASSERT_EQ(document->RunLink().Document(), nullptr);

    auto* waveform = dynamic_cast<WaveformDocument*>(
        documents->OpenDocumentAs(folder.path() / "one.raw", kWaveformDocument, false));
    ASSERT_NE(waveform, nullptr);
    EXPECT_EQ(waveform->Circuit(), document);
    EXPECT_EQ(document->RunLink().Document(), waveform);
    RunAndWait(document);
    EXPECT_EQ(document->RunLink().Document(), waveform);
    EXPECT_TRUE(alerts.empty()) << AlertsText();
}

// Halted once its transient is well under way (past the short steps of its start)
// and the status line shows the run, the run ends at the transient's next accepted
// point.
TEST_F(SchematicWindowTest, HaltStopsALongRunWithinATimeStep) {
    TransientProgress progress(*g_interfaceVars);
    SchematicDocument* document = StartLongRun();
    ASSERT_NE(document, nullptr);
    ASSERT_TRUE(SpinUntil(
        [&] {
            return progress.Time() >= 20 * kLongRunMaxStep &&
                   document->StatusText().rfind(L"[Run: 1/1] ", 0) == 0;
        },
        30))
        << QString::fromStdWString(document->StatusText()).toStdString();
    ASSERT_TRUE(IsSpiceRunningFor(document));
    Trigger(document, "haltAction");
    progress.MarkHalt();
    ASSERT_TRUE(SpinEventsUntilRunEnds(10)) << "the halt was not honoured";
    EXPECT_LE(progress.SinceHalt(), TransientProgress::OneStep(kLongRunMaxStep));
    EXPECT_EQ(document->StatusText(), L"Simulation halted.");
}

// The status line follows a run several times a second; the sheet, which the run
// does not change, is not drawn again for it, and a window narrower than the
// status text keeps its size.
TEST_F(SchematicWindowTest, ARunsStatusUpdatesLeaveTheSheetAsDrawn) {
    SchematicDocument* document = StartLongRun();
    ASSERT_NE(document, nullptr);
    document->MainWindow()->resize(480, 400);
    std::wstring shown;
    int updates = 0;
    const auto updatedTo = [&](int count) {
        return [&, count] {
            const std::wstring text = document->StatusText();
            if (text.rfind(L"[Run: 1/1] Simulation Time = ", 0) == 0 && text != shown) {
                shown = text;
                ++updates;
            }
            return updates >= count;
        };
    };
    // Once the transient is under way the waveform window, opened at its start, follows it.
    ASSERT_TRUE(SpinUntil(updatedTo(2), 30)) << Narrow(document->StatusText());
    ASSERT_NE(document->RunLink().Document(), nullptr);
    const std::uint64_t paints = document->View()->PaintCount();
    const QSize size = document->MainWindow()->size();
    ASSERT_TRUE(SpinUntil(updatedTo(7), 30)) << Narrow(document->StatusText());
    ASSERT_TRUE(IsSpiceRunningFor(document));
    EXPECT_EQ(document->View()->PaintCount(), paints);
    EXPECT_EQ(document->MainWindow()->size(), size);
}

// A run's start and end draw the sheet again only for what they change on it: a
// selection, which the start takes away, and nothing else.
TEST_F(SchematicWindowTest, ARunDrawsTheSheetAgainOnlyForTheSelectionItEnds) {
    SchematicDocument* document = OpenExample("rc_lowpass.asc");
    ASSERT_NE(document, nullptr);
    const auto settle = [] { SpinUntil([] { return false; }, 0.2); };
    RunAndWait(document);
    ASSERT_EQ(document->StatusText(), L"Simulation done: rc_lowpass.raw");
    settle();
    std::uint64_t paints = document->View()->PaintCount();
    RunAndWait(document);
    settle();
    EXPECT_EQ(document->View()->PaintCount(), paints);
    Click(document->View(), BodyCentre(document->Sheet()->comp[0]));
    ASSERT_TRUE(HasMarks(document->Sheet(), kMarkSelected));
    settle();
    paints = document->View()->PaintCount();
    RunAndWait(document);
    settle();
    EXPECT_FALSE(HasMarks(document->Sheet(), kMarkSelected));
    EXPECT_GT(document->View()->PaintCount(), paints);
}

// The grid's dots follow the view's zoom and scroll: a view drawn at every step of a
// zoom and a pan shows at the end what a view of the same sheet taken there at once
// shows, and not what it showed before.
TEST_F(SchematicWindowTest, TheGridFollowsTheZoomAndTheScrollOfTheView) {
    std::filesystem::copy_file(std::filesystem::path(TARVEX_EXAMPLES_DIR) / "rc_lowpass.asc", folder.path() / "a.asc");
    std::filesystem::copy_file(std::filesystem::path(TARVEX_EXAMPLES_DIR) / "rc_lowpass.asc", folder.path() / "b.asc");
    SchematicDocument* stepped = Open(folder.path() / "a.asc");
    SchematicDocument* atOnce = Open(folder.path() / "b.asc");
    ASSERT_NE(stepped, nullptr);
    ASSERT_NE(atOnce, nullptr);
    QCoreApplication::processEvents();
    // Drawn here and now, with no event taken between the steps.
    const auto picture = [](SchematicDocument* document) { return document->View()->grab().toImage(); };
    const QImage before = picture(stepped);
    stepped->View()->ZoomBy(1.37);
    picture(stepped);
    stepped->View()->PanBy(45.5, -23.25);
    const QImage after = picture(stepped);
    atOnce->View()->ZoomBy(1.37);
    atOnce->View()->PanBy(45.5, -23.25);
    EXPECT_EQ(picture(atOnce), after);
    EXPECT_NE(after, before);
}

TEST_F(SchematicWindowTest, UndoAfterADragRestoresTheSheetExactlyAndTheDragKeptItsWires) {
    SchematicDocument* document = OpenExample("diode_rectifier.asc");
    ASSERT_NE(document, nullptr);
    const std::wstring before = SchematicFileText(document->Sheet());
    const std::uint32_t wiresBefore = document->Sheet()->nWires;
    const sComp& first = document->Sheet()->comp[0];
    const sPoint body = BodyCentre(first);
    Drag(document->View(), body, {body.x + 64, body.y + 32});
    const std::wstring moved = SchematicFileText(document->Sheet());
    EXPECT_NE(moved, before);
    EXPECT_GE(document->Sheet()->nWires, wiresBefore); // stretched, none dropped
    EXPECT_TRUE(document->IsEdited());
    Trigger(document, "undoAction");
    EXPECT_EQ(SchematicFileText(document->Sheet()), before);
    Trigger(document, "redoAction");
    EXPECT_EQ(SchematicFileText(document->Sheet()), moved);
}

// The RC example's capacitor dragged with the mouse, then turned and mirrored:
// its ground label and the output stay on its pins through the new square
// wires, and the netlist of the run says so.
TEST_F(SchematicWindowTest, ADraggedTurnedAndMirroredPartKeepsItsGroundAndItsNet) {
    SchematicDocument* document = OpenExample("rc_lowpass.asc");
    ASSERT_NE(document, nullptr);
    const auto before = PinConnectivity(document->Sheet());
    const sComp& c1 = document->Sheet()->comp[2];
    ASSERT_EQ(InstanceNetlistName(&c1), L"C1");
    const sPoint body = BodyCentre(c1);
    Drag(document->View(), body, {body.x + 160, body.y + 96});
    EXPECT_EQ(PinConnectivity(document->Sheet()), before);
    Trigger(document, "rotateAction");
    Trigger(document, "mirrorAction");
    const sSchematic* sheet = document->Sheet();
    EXPECT_EQ(PinConnectivity(sheet), before);
    for (std::uint32_t i = 0; i < sheet->nWires; ++i)
        EXPECT_TRUE(sheet->wire[i].pnt[0].x == sheet->wire[i].pnt[1].x ||
                    sheet->wire[i].pnt[0].y == sheet->wire[i].pnt[1].y) << "wire " << i << " slants";
    ASSERT_TRUE(document->Save());
    RunAndWait(document);
    EXPECT_EQ(document->StatusText(), L"Simulation done: rc_lowpass.raw");
    const std::wstring netlist = ReadUtf16File(folder.path() / "rc_lowpass.net");
    EXPECT_NE(netlist.find(L"\nC1 out 0 100n\n"), std::wstring::npos) << QString::fromStdWString(netlist).toStdString();
    EXPECT_GT(CountColour(Screenshot(document, "schematic_drag"), QColor(0, 0, 160)), 50);
    EXPECT_TRUE(alerts.empty()) << (alerts.empty() ? "" : QString::fromStdWString(alerts[0]).toStdString());
}

// Windows shown as the application shows them (no resize or fit by the test),
// drawn once: a schematic fills its window, a new sheet shows its grid at a
// zoom where a part reads well, with the origin in the middle.
TEST_F(SchematicWindowTest, ASchematicOpensFittedAndANewSheetAtAReadableZoom) {
    std::filesystem::copy_file(std::filesystem::path(TARVEX_EXAMPLES_DIR) / "bjt_amplifier.asc",
                               folder.path() / "bjt_amplifier.asc");
    auto* opened = dynamic_cast<SchematicDocument*>(
        documents->OpenDocumentAs(folder.path() / "bjt_amplifier.asc", kSchematicDocument, false));
    ASSERT_NE(opened, nullptr);
    auto* fresh = dynamic_cast<SchematicDocument*>(documents->Controller().MakeUntitledDocument(kSchematicDocument));
    ASSERT_NE(fresh, nullptr);
    for (SchematicDocument* document : {opened, fresh}) {
        document->ShowWindows();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(document->MainWindow()));
        Screenshot(document, document == fresh ? "schematic_new_sheet" : "schematic_opened");
    }
    SchematicView* view = opened->View();
    const sSchematic* sheet = opened->Sheet();
    const QRectF shown(view->ToScreen(sheet->bounds[0]), view->ToScreen(sheet->bounds[1]));
    EXPECT_TRUE(QRectF(view->rect()).contains(shown)) << view->width() << "x" << view->height();
    EXPECT_TRUE(shown.width() > 0.6 * view->width() || shown.height() > 0.6 * view->height())
        << shown.width() << "x" << shown.height() << " of " << view->width() << "x" << view->height();
    SchematicView* empty = fresh->View();
    EXPECT_GE(empty->Scale() * kSchematicGridStep, 20.0);
    const QPointF origin = empty->ToScreen({0, 0});
    EXPECT_NEAR(origin.x(), empty->width() / 2.0, 16);
    EXPECT_NEAR(origin.y(), empty->height() / 2.0, 16);
}

// A wire drawn from a source's pin to nowhere: its free end is marked on the
// sheet, the end on the pin is not; a ground on the free end takes the mark away.
TEST_F(SchematicWindowTest, ADanglingWireEndIsMarkedUntilSomethingMeetsIt) {
    SchematicDocument* document = NewSchematic();
    ASSERT_NE(document, nullptr);
    SchematicView* view = document->View();
    view->BeginPlaceComponent(L"voltage");
    Click(view, {0, 0});
    Escape(view);
    Trigger(document, "wireAction");
    Click(view, {0, 0});
    Click(view, {96, 0});
    Click(view, {96, 0}, Qt::RightButton);
    Escape(view);
    const std::vector<sPoint> dangling = DanglingWireEnds(document->Sheet());
    ASSERT_EQ(dangling.size(), 1u);
    EXPECT_EQ(dangling[0].x, 96);
    EXPECT_EQ(dangling[0].y, 0);
    auto redNear = [&](sPoint at) {
        const QImage image = view->grab().toImage();
        const QPoint c = view->ToScreen(at).toPoint();
        int n = 0;
        for (int y = c.y() - 12; y <= c.y() + 12; ++y)
            for (int x = c.x() - 12; x <= c.x() + 12; ++x)
                n += image.valid(x, y) && QColor(image.pixel(x, y)).rgb() == QColor(220, 0, 0).rgb();
        return n;
    };
    EXPECT_GT(redNear({96, 0}), 10);
    EXPECT_EQ(redNear({0, 0}), 0);
    Screenshot(document, "schematic_dangling_end");
    Trigger(document, "groundAction");
    Click(view, {96, 0});
    Escape(view);
    EXPECT_TRUE(DanglingWireEnds(document->Sheet()).empty());
    EXPECT_EQ(redNear({96, 0}), 0);
}

// Undo back to the sheet the file holds clears the title's mark, redo sets it
// again; once an edit made after undoing past the save drops that step, no
// undo or redo comes back to it.
TEST_F(SchematicWindowTest, UndoingBackToTheSavedSheetClearsTheModifiedMark) {
    SchematicDocument* document = OpenExample("rc_lowpass.asc");
    ASSERT_NE(document, nullptr);
    auto title = [&] { return document->MainWindow()->windowTitle().toStdString(); };
    auto marked = [&] { return document->IsEdited() && title().ends_with(" *"); };
    auto unmarked = [&] { return !document->IsEdited() && !title().ends_with(" *"); };
    auto dragC1 = [&](std::int32_t dx) {
        const sComp& c1 = document->Sheet()->comp[2];
        const sPoint body = BodyCentre(c1);
        Drag(document->View(), body, {body.x + dx, body.y});
    };
    ASSERT_TRUE(unmarked()) << title();
    dragC1(96);
    dragC1(96);
    EXPECT_TRUE(marked()) << title();
    Trigger(document, "undoAction");
    EXPECT_TRUE(marked()) << title();
    Trigger(document, "undoAction");
    EXPECT_TRUE(unmarked()) << title();
    Trigger(document, "redoAction");
    EXPECT_TRUE(marked()) << title();
    // Saved here, undone past the save, then edited: the saved sheet is gone.
    ASSERT_TRUE(document->Save());
    EXPECT_TRUE(unmarked()) << title();
    Trigger(document, "undoAction");
    EXPECT_TRUE(marked()) << title();
    dragC1(-96);
    Trigger(document, "undoAction");
    EXPECT_TRUE(marked()) << title();
    Trigger(document, "redoAction");
    EXPECT_TRUE(marked()) << title();
}

TEST_F(SchematicWindowTest, AWindowClosedDuringItsRunDetachesAndTheRunEnds) {
    TransientProgress progress(*g_interfaceVars);
    SchematicDocument* document = StartLongRun();
    ASSERT_NE(document, nullptr);
    ASSERT_TRUE(SpinUntil([&] { return progress.Time() >= 20 * kLongRunMaxStep; }, 30))
        << "the transient did not start";
    ASSERT_TRUE(IsSpiceRunning());
    documents->Controller().CloseDocument(document);
    SpinUntil([] { return g_engineWindow.load() == 0 && g_spiceServer->Owner() == nullptr; }, 5);
    EXPECT_EQ(g_engineWindow.load(), 0u);
    EXPECT_EQ(g_spiceServer->Owner(), nullptr);
    HaltSpice();
    progress.MarkHalt();
    ASSERT_TRUE(SpinEventsUntilRunEnds(10)) << "the halt was not honoured";
    EXPECT_LE(progress.SinceHalt(), TransientProgress::OneStep(kLongRunMaxStep));
}

// F6 on R1, the copy wired across it: the copy is R3, and the run takes it.
TEST_F(SchematicWindowTest, ADuplicatedPartGetsANameOfItsOwnAndTheRunTakesIt) {
    SchematicDocument* document = OpenExample("divider.asc");
    ASSERT_NE(document, nullptr);
    SchematicView* view = document->View();
    const sPoint body = BodyCentre(document->Sheet()->comp[1]);
    Trigger(document, "copyAction");
    Click(view, body);                   // picks up a copy
    Click(view, {body.x + 128, body.y}); // drops it beside R1
    Escape(view);
    Trigger(document, "wireAction");     // and wires it across R1
    for (const sPoint at : {sPoint{256, 0}, sPoint{128, 0}, sPoint{256, 96}, sPoint{128, 96}}) Click(view, at);
    Escape(view);
    const sSchematic* sheet = document->Sheet();
    ASSERT_EQ(sheet->nComps, 4u);
    EXPECT_STREQ(GetCompInstName(&sheet->comp[1]), L"R1");
    EXPECT_STREQ(GetCompInstName(&sheet->comp[3]), L"R3");
    EXPECT_EQ(sheet->comp[3].rotation[kTx], sheet->comp[1].rotation[kTx] + 128);
    RunAndWait(document);
    const std::wstring netlist = ReadUtf16File(folder.path() / "divider.net");
    EXPECT_NE(netlist.find(L"\nR1 in out 10k\n"), std::wstring::npos) << QString::fromStdWString(netlist).toStdString();
    EXPECT_NE(netlist.find(L"\nR3 in out 10k\n"), std::wstring::npos) << QString::fromStdWString(netlist).toStdString();
    EXPECT_EQ(document->StatusText(), L"Simulation done: divider.raw");
    EXPECT_GT(CountColour(Screenshot(document, "schematic_duplicate"), QColor(0, 0, 160)), 50);
    EXPECT_TRUE(alerts.empty()) << AlertsText();
}

// A part whose symbol cannot be found stops the run with one message naming the
// part and the symbol; the folder is not blamed, and no netlist is left.
TEST_F(SchematicWindowTest, APartWhoseSymbolIsMissingStopsTheRunNamingBoth) {
    std::filesystem::copy_file(std::filesystem::path(TARVEX_EXAMPLES_DIR) / "divider.asc", folder.path() / "lost.asc");
    std::ofstream(folder.path() / "lost.asc", std::ios::app) << "SYMBOL parts/gone 256 0 R0\nSYMATTR InstName U7\n";
    SchematicDocument* document = Open(folder.path() / "lost.asc");
    ASSERT_NE(document, nullptr);
    alerts.clear(); // the opening said which symbol it missed
    Trigger(document, "runAction");
    ASSERT_EQ(alerts.size(), 1u) << AlertsText();
    EXPECT_EQ(alerts[0], L"Netlist error:  U7: Can't find symbol \"gone\"");
    EXPECT_FALSE(IsSpiceRunning());
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "lost.net"));
    EXPECT_EQ(document->StatusText(), L"Simulation failed: Netlist error: U7: Can't find symbol \"gone\"");
    EXPECT_GT(CountColour(Screenshot(document, "schematic_missing_symbol"), QColor(0, 0, 160)), 50);
}

// A run that fails says so, and why, in one line; the next run starts afresh.
TEST_F(SchematicWindowTest, AFailedRunSaysWhyInOneLineAndTheNextRunStartsAfresh) {
    SchematicDocument* document = OpenExample("divider.asc");
    ASSERT_NE(document, nullptr);
    const auto setCommands = [document](const wchar_t* text) {
        for (std::uint32_t i = 0; i < document->Sheet()->nTexts; ++i)
            if (document->Sheet()->text[i].isDirective) document->SetTextBody(i, text, true);
    };
    setCommands(L".tran 0");
    RunAndWait(document);
    EXPECT_EQ(document->StatusText(), L"Simulation failed: The .TRAN stop time, 0, must be greater than zero.");
    setCommands(L".op");
    RunAndWait(document);
    EXPECT_EQ(document->StatusText(), L"Simulation done: divider.raw");
    // A sheet that cannot start leaves no word of the run before it.
    setCommands(L".tran 1m\n.ac dec 10 1 1k");
    alerts.clear();
    Trigger(document, "runAction");
    EXPECT_EQ(document->StatusText(), L"Simulation failed: No unique analsys command.");
    EXPECT_EQ(alerts.size(), 1u) << AlertsText();
}

// A link at the log's name is refused, not followed: the file it points to keeps its bytes.
TEST_F(SchematicWindowTest, ARunRefusesALogNameThatIsALink) {
    SchematicDocument* document = OpenExample("divider.asc");
    ASSERT_NE(document, nullptr);
    folder.Write("elsewhere.txt", std::string("the user's file\n"));
    std::filesystem::create_symlink(folder.path() / "elsewhere.txt", folder.path() / "divider.log");
    alerts.clear();
    Trigger(document, "runAction");
    const std::wstring problem =
        L"Could not create .log file: " + platform::PathText(folder.path() / "divider.log") + L" (not a regular file)";
    ASSERT_EQ(alerts.size(), 1u) << AlertsText();
    EXPECT_EQ(alerts[0], problem);
    EXPECT_EQ(document->StatusText(), L"Simulation failed: " + problem);
    EXPECT_EQ(FileBytes(folder.path() / "elsewhere.txt"), "the user's file\n");
}

// The bar reads in the desktop's order, Save and Save As under File; Alt+F
// opens File, the arrow key walks on to Edit, and a click opens Help.
TEST_F(SchematicWindowTest, TheMenusKeepTheDesktopsOrderAndOpenFromKeysAndClicks) {
    SchematicDocument* document = NewSchematic();
    ASSERT_NE(document, nullptr);
    QMainWindow* window = document->MainWindow();
    EXPECT_EQ(MenuTitles(window).join(QLatin1Char(' ')), QStringLiteral("File Edit View Simulate Tools Window Help"));
    EXPECT_EQ(MenuCommands(window, QStringLiteral("File")).join(QLatin1Char('|')),
              QStringLiteral("New Schematic|New Netlist|New Symbol|Open...|Recent Files|Save|Save As...|Print to PDF|"
                             "Close|Quit"));
    EXPECT_EQ(MenuCommands(window, QStringLiteral("Edit")).mid(0, 7).join(QLatin1Char('|')),
              QStringLiteral("Undo|Redo|Cut|Copy|Paste|Delete|Duplicate"));
    const std::pair<const char*, QKeySequence> keys[] = {
        {"saveAction", QKeySequence::Save},         {"printAction", QKeySequence::Print},
        {"saveAsAction", QKeySequence(QStringLiteral("Ctrl+Shift+S"))},
        {"closeAction", QKeySequence(QStringLiteral("Ctrl+W"))},
        {"quitAction", QKeySequence(QStringLiteral("Ctrl+Q"))},
        {"cutAction", QKeySequence::Cut},           {"copySelectionAction", QKeySequence::Copy},
        {"pasteAction", QKeySequence::Paste}};
    for (const auto& [name, sequence] : keys) {
        QAction* action = window->findChild<QAction*>(QString::fromLatin1(name));
        ASSERT_NE(action, nullptr) << name;
        EXPECT_EQ(action->shortcut(), sequence) << name;
    }

    Activate(window);
    const auto opened = [](QMenu* menu) { return SpinUntil([menu] { return QApplication::activePopupWidget() == menu; }, 5); };
    QMenu* file = MenuTitled(window, QStringLiteral("File"));
    QTest::keyClick(window, Qt::Key_F, Qt::AltModifier);
    ASSERT_TRUE(opened(file));
    GrabWindowScreenshot(file, "schematic_file_menu");
    QTest::keyClick(file, Qt::Key_Right);
    QMenu* editMenu = MenuTitled(window, QStringLiteral("Edit"));
    ASSERT_TRUE(opened(editMenu));
    GrabWindowScreenshot(editMenu, "schematic_edit_menu");
    QTest::keyClick(editMenu, Qt::Key_Escape);
    QTest::keyClick(window->menuBar(), Qt::Key_Escape);
    ASSERT_TRUE(SpinUntil([] { return QApplication::activePopupWidget() == nullptr; }, 5));
    QMenu* windows = MenuTitled(window, QStringLiteral("Window"));
    QTest::keyClick(window, Qt::Key_W, Qt::AltModifier);
    ASSERT_TRUE(opened(windows));
    EXPECT_EQ(MenuCommands(window, QStringLiteral("Window")).join(QLatin1Char('|')), QStringLiteral("&1 Untitled"));
    QTest::keyClick(windows, Qt::Key_Escape);
    QTest::keyClick(window->menuBar(), Qt::Key_Escape);
    ASSERT_TRUE(SpinUntil([] { return QApplication::activePopupWidget() == nullptr; }, 5));
    QMenu* help = MenuTitled(window, QStringLiteral("Help"));
    QTest::mouseClick(window->menuBar(), Qt::LeftButton, Qt::NoModifier,
                      window->menuBar()->actionGeometry(help->menuAction()).center());
    ASSERT_TRUE(opened(help));
    EXPECT_EQ(MenuCommands(window, QStringLiteral("Help")).join(QLatin1Char('|')), QStringLiteral("About Tarvex"));
    Screenshot(document, "schematic_menu_bar");
    help->close();
}

// Copy keeps R1 with its two labels; each paste centres copies on the pointer
// (a step aside when the pointer has not moved) under the next free names,
// wired to the same nets through their labels, as one step that undo takes back.
TEST_F(SchematicWindowTest, CopiesOfAPartPasteUnderFreshNamesConnectedAsTheOriginal) {
    SchematicDocument* document = OpenSheet("paste.asc", kOneResistor);
    ASSERT_NE(document, nullptr);
    SchematicView* view = document->View();
    Activate(document->MainWindow());
    for (int i = 0; i < 3; ++i) QTest::keyClick(view, Qt::Key_Minus); // room beside the part
    Drag(view, {80, -48}, {224, 144});                                 // a box round R1 and its labels
    QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
    for (const std::int32_t x : {320, 480}) {
        HoverTo(view, view->ToScreen({x, 48}).toPoint());
        QTest::keyClick(view, Qt::Key_V, Qt::ControlModifier);
    }
    QTest::keyClick(view, Qt::Key_V, Qt::ControlModifier);
    const sSchematic* sheet = document->Sheet();
    ASSERT_EQ(sheet->nComps, 5u);
    EXPECT_EQ(sheet->nFlags, 10u);
    const std::pair<const wchar_t*, std::pair<std::int32_t, std::int32_t>> placed[] = {
        {L"R2", {304, 0}}, {L"R3", {464, 0}}, {L"R4", {496, 32}}};
    for (std::uint32_t i = 0; i < std::size(placed); ++i) {
        const sComp& comp = sheet->comp[2 + i];
        EXPECT_STREQ(GetCompInstName(&comp), placed[i].first);
        EXPECT_EQ((std::pair{comp.rotation[kTx], comp.rotation[kTy]}), placed[i].second) << i;
    }
    EXPECT_TRUE(document->IsEdited());
    std::wstring netlist = Netlist(document);
    for (const wchar_t* line : {L"\nR1 in 0 10k\n", L"\nR2 in 0 10k\n", L"\nR3 in 0 10k\n", L"\nR4 in 0 10k\n"})
        EXPECT_NE(netlist.find(line), std::wstring::npos) << Narrow(netlist);
    QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(document->Sheet()->nComps, 4u);
    netlist = Netlist(document);
    EXPECT_NE(netlist.find(L"\nR3 in 0 10k\n"), std::wstring::npos) << Narrow(netlist);
    EXPECT_EQ(netlist.find(L"R4"), std::wstring::npos) << Narrow(netlist);
    EXPECT_TRUE(alerts.empty()) << AlertsText();
}

// Cut takes the part away; a paste with the pointer off the sheet sets it a
// little below and right of where it was, still on its labels' nets, and the
// clipboard serves every schematic window.
TEST_F(SchematicWindowTest, CutTakesThePartAwayAndPasteSetsItBesideOrInAnotherWindow) {
    SchematicDocument* document = OpenSheet("cut.asc", kOneResistor);
    ASSERT_NE(document, nullptr);
    const std::wstring before = SchematicFileText(document->Sheet());
    SchematicView* view = document->View();
    Activate(document->MainWindow());
    Drag(view, {80, -48}, {224, 144});
    QTest::keyClick(view, Qt::Key_X, Qt::ControlModifier);
    ASSERT_EQ(document->Sheet()->nComps, 1u);
    EXPECT_EQ(Netlist(document).find(L"R1"), std::wstring::npos);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(view, &leave);
    QTest::keyClick(view, Qt::Key_V, Qt::ControlModifier);
    const sSchematic* sheet = document->Sheet();
    ASSERT_EQ(sheet->nComps, 2u);
    // A pasted part is named afresh, as a duplicate is, even where its old name is free.
    EXPECT_STREQ(GetCompInstName(&sheet->comp[1]), L"R2");
    EXPECT_EQ((std::pair{sheet->comp[1].rotation[kTx], sheet->comp[1].rotation[kTy]}), (std::pair{144, 32}));
    const std::wstring netlist = Netlist(document);
    EXPECT_NE(netlist.find(L"\nR2 in 0 10k\n"), std::wstring::npos) << Narrow(netlist);
    QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(SchematicFileText(document->Sheet()), before); // the paste, then the cut, taken back

    SchematicDocument* other = NewSchematic();
    ASSERT_NE(other, nullptr);
    Activate(other->MainWindow());
    QTest::keyClick(other->View(), Qt::Key_V, Qt::ControlModifier);
    ASSERT_EQ(other->Sheet()->nComps, 1u);
    EXPECT_STREQ(GetCompInstName(&other->Sheet()->comp[0]), L"R2");
    EXPECT_EQ(other->Sheet()->nFlags, 2u);
    EXPECT_TRUE(other->IsEdited());
    EXPECT_TRUE(alerts.empty()) << AlertsText();
}

// A right click on the empty sheet opens a menu of the window's own commands
// (place, wire, paste, undo, zoom); Paste from it centres the copies where the
// right click was.
TEST_F(SchematicWindowTest, ARightClickOnTheEmptySheetOffersTheSheetsCommands) {
    SchematicDocument* document = OpenExample("rc_lowpass.asc");
    ASSERT_NE(document, nullptr);
    QMainWindow* window = document->MainWindow();
    Activate(window);
    SchematicView* view = document->View();
    sSchematic* sheet = document->Sheet();
    Click(view, BodyCentre(sheet->comp[1]));
    Trigger(document, "copySelectionAction");
    const sPoint empty = view->ToGrid(QPointF(view->width() - 40, view->height() - 40));
    ASSERT_EQ(HitTestSheet(sheet, empty, 8).kind, SheetHitKind::None);
    const std::uint32_t parts = sheet->nComps;
    Click(view, empty, Qt::RightButton);
    ASSERT_TRUE(SpinUntil([view] { return view->SheetMenu() && QApplication::activePopupWidget() == view->SheetMenu(); }, 5));
    QMenu* menu = view->SheetMenu();
    // The pointer leaves the sheet for the menu, as a window system reports it.
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(view, &leave);
    QStringList titles;
    for (QAction* entry : menu->actions()) {
        if (entry->isSeparator()) continue;
        titles << entry->text();
        // The window's own commands, not copies of them.
        EXPECT_EQ(window->findChild<QAction*>(entry->objectName()), entry) << entry->text().toStdString();
    }
    EXPECT_EQ(titles.join(QLatin1Char('|')),
              QStringLiteral("Component...|Draw Wire|Place Ground|Label Net...|Comment Text...|SPICE Directive...|"
                             "Paste|Undo|Redo|Zoom to Fit|Zoom In|Zoom Out"));
    QAction* paste = window->findChild<QAction*>(QStringLiteral("pasteAction"));
    QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(paste).center());
    ASSERT_TRUE(SpinUntil([view] { return !view->SheetMenu(); }, 5));
    sheet = document->Sheet();
    ASSERT_EQ(sheet->nComps, parts + 1);
    sPoint centre{0, 0};
    ASSERT_TRUE(MarkedCentre(sheet, kMarkSelected, centre));
    EXPECT_EQ(centre.x, empty.x);
    EXPECT_EQ(centre.y, empty.y);
    EXPECT_TRUE(alerts.empty()) << AlertsText();
}

// A sheet saved under a new name enters Recent Files first, as a file opened does.
TEST_F(SchematicWindowTest, ASheetSavedAsEntersRecentFilesFirst) {
    SchematicDocument* document = NewSchematic();
    ASSERT_NE(document, nullptr);
    QMenu* recent = document->MainWindow()->findChild<QMenu*>(QStringLiteral("recentFilesMenu"));
    ASSERT_NE(recent, nullptr);
    for (const char* name : {"first.asc", "second.asc"}) {
        ASSERT_TRUE(document->SaveAs(folder.path() / name));
        const std::vector<std::filesystem::path> paths = documents->Controller().RecentDocuments();
        ASSERT_FALSE(paths.empty());
        EXPECT_TRUE(std::filesystem::equivalent(paths[0], folder.path() / name)) << paths[0];
        FillMenu(MenuTitled(document->MainWindow(), QStringLiteral("File")));
        ASSERT_FALSE(recent->actions().isEmpty());
        EXPECT_TRUE(recent->actions()[0]->text().endsWith(QString::fromLatin1(name)));
    }
    EXPECT_EQ(documents->Controller().RecentDocuments().size(), 2u);
}

// File > Recent Files lists the controller's recent documents, latest first;
// choosing one opens it, and one that is gone says so.
TEST_F(SchematicWindowTest, RecentFilesOpenFromTheFileMenu) {
    std::filesystem::copy_file(std::filesystem::path(TARVEX_EXAMPLES_DIR) / "divider.asc", folder.path() / "divider.asc");
    documents->Controller().NoteNewRecentDocument(folder.path() / "gone.asc");
    documents->Controller().NoteNewRecentDocument(folder.path() / "divider.asc");
    SchematicDocument* document = NewSchematic();
    ASSERT_NE(document, nullptr);
    QMainWindow* window = document->MainWindow();
    Activate(window);
    QMenu* file = MenuTitled(window, QStringLiteral("File"));
    QMenu* recent = window->findChild<QMenu*>(QStringLiteral("recentFilesMenu"));
    ASSERT_NE(recent, nullptr);
    const auto choose = [&](int entry) {
        QTest::keyClick(window, Qt::Key_F, Qt::AltModifier);
        ASSERT_TRUE(SpinUntil([file] { return QApplication::activePopupWidget() == file; }, 5));
        QTest::mouseClick(file, Qt::LeftButton, Qt::NoModifier, file->actionGeometry(recent->menuAction()).center());
        ASSERT_TRUE(SpinUntil([recent] { return QApplication::activePopupWidget() == recent; }, 5));
        ASSERT_EQ(recent->actions().size(), 2);
        QTest::mouseClick(recent, Qt::LeftButton, Qt::NoModifier, recent->actionGeometry(recent->actions()[entry]).center());
    };
    const std::vector<std::filesystem::path> paths = documents->Controller().RecentDocuments();
    ASSERT_EQ(paths.size(), 2u);
    EXPECT_EQ(paths[0].filename(), "divider.asc");
    choose(1);
    EXPECT_EQ(recent->actions()[0]->text(), QStringLiteral("&1 ") + QString::fromStdWString(platform::PathText(paths[0])));
    EXPECT_EQ(recent->actions()[1]->text(), QStringLiteral("&2 ") + QString::fromStdWString(platform::PathText(paths[1])));
    ASSERT_TRUE(SpinUntil([&] { return !alerts.empty(); }, 5));
    EXPECT_NE(AlertsText().find("gone.asc"), std::string::npos) << AlertsText();
    alerts.clear();
    choose(0);
    ASSERT_TRUE(SpinUntil([&] { return documents->Controller().DocumentForPath(folder.path() / "divider.asc"); }, 5));
    auto* opened = dynamic_cast<SchematicDocument*>(documents->Controller().DocumentForPath(folder.path() / "divider.asc"));
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->Sheet()->nComps, 3u);
    EXPECT_TRUE(alerts.empty()) << AlertsText();
}

// The Window menu lists every open window, the own one checked; choosing one
// brings it to the front, and Ctrl+W closes it and its document.
TEST_F(SchematicWindowTest, TheWindowMenuRaisesTheWindowChosenAndCloseTakesItAway) {
    SchematicDocument* first = NewSchematic();
    SchematicDocument* second = NewSchematic();
    ASSERT_TRUE(first && second);
    QMainWindow* window = second->MainWindow();
    Activate(window);
    QMenu* windows = MenuTitled(window, QStringLiteral("Window"));
    QTest::mouseClick(window->menuBar(), Qt::LeftButton, Qt::NoModifier,
                      window->menuBar()->actionGeometry(windows->menuAction()).center());
    ASSERT_TRUE(SpinUntil([windows] { return QApplication::activePopupWidget() == windows; }, 5));
    EXPECT_EQ(MenuCommands(window, QStringLiteral("Window")).join(QLatin1Char('|')),
              QStringLiteral("&1 Untitled|&2 Untitled 2"));
    EXPECT_FALSE(windows->actions()[0]->isChecked());
    EXPECT_TRUE(windows->actions()[1]->isChecked());
    GrabWindowScreenshot(windows, "schematic_window_menu");
    QTest::mouseClick(windows, Qt::LeftButton, Qt::NoModifier, windows->actionGeometry(windows->actions()[0]).center());
    ASSERT_TRUE(SpinUntil([first] { return QApplication::activeWindow() == first->MainWindow(); }, 5));
    QTest::keyClick(first->MainWindow(), Qt::Key_W, Qt::ControlModifier);
    ASSERT_TRUE(SpinUntil([&] { return documents->Controller().Documents().size() == 1; }, 5));
    EXPECT_EQ(documents->Controller().Documents()[0], second);
    FillMenu(windows);
    EXPECT_EQ(MenuCommands(window, QStringLiteral("Window")).join(QLatin1Char('|')), QStringLiteral("&1 Untitled 2"));
}

// Print writes the sheet, as it would be saved, on one page of PDF named after it.
TEST_F(SchematicWindowTest, PrintWritesTheSheetOnOnePageOfPdf) {
    if (!PdfTextAvailable()) GTEST_SKIP() << "pdftotext is not installed (Debian package poppler-utils)";
    SchematicDocument* document = OpenExample("divider.asc");
    ASSERT_NE(document, nullptr);
    const std::filesystem::path pdf = folder.path() / "printed.pdf";
    EXPECT_EQ(PrintFromKeys(document->View(), pdf), QStringLiteral("divider.pdf"));
    const std::string text = PdfText(pdf);
    for (const char* word : {"V1", "R1", "R2", "10k", "in", "out", ".op"})
        EXPECT_NE(text.find(word), std::string::npos) << word << " in " << text;
    EXPECT_EQ(std::count(text.begin(), text.end(), '\f'), 1) << text;
    EXPECT_TRUE(alerts.empty()) << AlertsText();
}

} // namespace
} // namespace tarvex::test_support

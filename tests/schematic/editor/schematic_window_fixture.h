// Schematic windows on the offscreen platform: the shell's documents with the
// schematic and waveform classes, the library's symbols, the process's solver
// state with the front end's callbacks, alerts collected, and a scratch folder
// the sheets are saved and run in. Input goes to the view as a user's would.
#pragma once

#include "engine/netlist/solver_globals.h"
#include "engine/run/engine_install.h"
#include "platform/alerts.h"
#include "platform/document_controller.h"
#include "platform/settings.h"
#include "schematic/editor/schematic_document.h"
#include "schematic/editor/schematic_view.h"
#include "schematic/model/attribute_table.h"
#include "schematic/model/netlist_writer.h"
#include "schematic/model/schematic_file.h"
#include "schematic/model/schematic_settings.h"
#include "schematic/model/sheet_connectivity.h"
#include "schematic/model/symbol_table.h"
#include "shell/document_types.h"
#include "shell/shell_documents.h"
#include "shell/spice_server.h"
#include "tests/support/gui_test_application.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/utf16_log.h"
#include "tests/support/window_test_helpers.h"
#include "waveform/viewer/waveform_document.h"

#include <QAction>
#include <QColor>
#include <QCoreApplication>
#include <QImage>
#include <QPixmap>
#include <QMainWindow>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace tarvex::test_support {

// The netlist's connectivity: every wired pin ("R1:2") with the net the netlist
// names it by, a name no label gave replaced by the first pin on that net, so
// that two sheets compare equal up to net renaming.
inline std::map<std::wstring, std::wstring> PinConnectivity(const sSchematic* sheet) {
    std::map<std::wstring, const wchar_t*> pins;
    for (std::uint32_t i = 0; i < sheet->nComps; ++i) {
        const sComp& comp = sheet->comp[i];
        const sSymbol* symbol = SymbolOfComp(&comp);
        for (std::uint32_t k = 0; symbol && k < symbol->nPins; ++k)
            if (!IsUnwiredPin(symbol->pin[k]))
                pins[InstanceNetlistName(&comp) + L":" + std::to_wstring(k + 1)] = comp.net ? comp.net[k] : nullptr;
    }
    std::map<std::wstring, std::wstring> result, renamed;
    for (const auto& [pin, net] : pins) {
        const std::wstring name = net ? NetNameForNetlist(sheet, net) : pin;
        bool labelled = net && IsGroundNetName(net);
        for (std::uint32_t i = 0; net && i < sheet->nFlags; ++i) labelled = labelled || name == sheet->flag[i].name;
        const bool generated = !labelled;
        result[pin] = generated ? renamed.try_emplace(name, L"=" + pin).first->second : name;
    }
    return result;
}

class SchematicWindowFixture : public ::testing::Test {
protected:
    SchematicWindowFixture() {
        EnsureGuiTestApplication();
        InstallEngine();
        CreateSolverGlobals();
        InstallFrontEndCallBacks();
        ClearSymbolTable();
        GetSymbolLibraryNames(1);
        SchematicModel() = SchematicModelSettings();
        SchematicModel().symbolRoot = L"" TARVEX_SYMBOL_DIR;
        SchematicModel().vars = g_interfaceVars;
        RegisterWaveformDocuments();
        RegisterSchematicDocuments();
        m_previousSink = platform::SetAlertSink([this](const std::wstring& text) { alerts.push_back(text); });
        settings = std::make_unique<platform::Settings>(folder.path() / "settings.conf");
        documents = std::make_unique<ShellDocuments>(*settings);
    }
    ~SchematicWindowFixture() override {
        if (g_spiceServer) {
            HaltSpice();
            g_spiceServer->WaitForEnd();
        }
        g_interfaceVars->cancelRequested.store(0);
        documents.reset();
        settings.reset();
        platform::SetAlertSink(m_previousSink);
        ClearSymbolTable();
        GetSymbolLibraryNames(1);
        SchematicModel() = SchematicModelSettings();
    }

    SchematicDocument* NewSchematic() {
        auto* document = dynamic_cast<SchematicDocument*>(documents->Controller().MakeUntitledDocument(kSchematicDocument));
        if (document) Show(document);
        return document;
    }
    // A new sheet whose window has the keyboard, as one the user just opened.
    SchematicDocument* NewActiveSchematic() {
        SchematicDocument* document = NewSchematic();
        if (!document) return nullptr;
        document->MainWindow()->activateWindow();
        return QTest::qWaitForWindowActive(document->MainWindow()) ? document : nullptr;
    }
    SchematicDocument* Open(const std::filesystem::path& path) {
        auto* document = dynamic_cast<SchematicDocument*>(documents->OpenDocumentAs(path, kSchematicDocument, false));
        if (document) Show(document);
        return document;
    }
    // Writes `text` as `file` in the test's folder and opens it.
    SchematicDocument* OpenText(const char* file, const std::string& text) {
        const std::filesystem::path path = folder.path() / file;
        std::ofstream(path) << text;
        return Open(path);
    }
    static void Show(SchematicDocument* document) {
        document->ShowWindows();
        document->View()->resize(900, 650);
        document->View()->ZoomToFit();
    }
    // Clicks the view at a sheet point.
    static void Click(SchematicView* view, sPoint at, Qt::MouseButton button = Qt::LeftButton) {
        const QPoint p = view->ToScreen(at).toPoint();
        HoverTo(view, p);
        QTest::mouseClick(view, button, Qt::NoModifier, p);
    }
    // The middle of a component's body, where a click finds it.
    static sPoint BodyCentre(const sComp& comp) {
        return {(comp.bodyBoundBox[0].x + comp.bodyBoundBox[1].x) / 2,
                (comp.bodyBoundBox[0].y + comp.bodyBoundBox[1].y) / 2};
    }
    // A right click on the body of component `index`; the editor it opened,
    // null when it opened none or one of another kind.
    template <class Editor>
    static Editor* RightClick(SchematicDocument* document, std::uint32_t index) {
        Click(document->View(), BodyCentre(document->Sheet()->comp[index]), Qt::RightButton);
        return dynamic_cast<Editor*>(document->OpenEditor());
    }
    static void Drag(SchematicView* view, sPoint from, sPoint to) {
        const QPoint a = view->ToScreen(from).toPoint(), b = view->ToScreen(to).toPoint();
        QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, a);
        QTest::mouseMove(view, (a + b) / 2);
        QTest::mouseMove(view, b);
        QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, b);
    }
    static void Trigger(SchematicDocument* document, const char* action) {
        QAction* found = document->MainWindow()->findChild<QAction*>(QString::fromLatin1(action));
        ASSERT_NE(found, nullptr) << action;
        found->trigger();
    }
    // Runs the GUI's events until the condition holds (see SpinEventsUntil); whether it holds.
    static bool SpinUntil(const std::function<bool()>& condition, double seconds) {
        return SpinEventsUntil(condition, seconds);
    }
    // The view's picture; saved as NAME.png in TARVEX_SCREENSHOT_DIR when that is set.
    static QImage Screenshot(SchematicDocument* document, const char* name) {
        return GrabWindowScreenshot(document->MainWindow(), name);
    }
    static int CountColour(const QImage& image, const QColor& colour) { return CountPixelsOfColour(image, colour); }
    static std::string FileBytes(const std::filesystem::path& path) { return ReadFileBytes(path); }

    ScratchFolder folder{"tv_schematic_window_"};
    std::unique_ptr<platform::Settings> settings;
    std::unique_ptr<ShellDocuments> documents;
    std::vector<std::wstring> alerts;

private:
    platform::AlertSink m_previousSink;
};

} // namespace tarvex::test_support

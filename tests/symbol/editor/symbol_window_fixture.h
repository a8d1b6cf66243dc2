// Symbol windows on the offscreen platform (or in a real X server for the
// screenshot tests): the shell's documents with the symbol, schematic and
// netlist classes, the library's symbols, alerts collected, and a scratch folder
// that is also the documents folder new symbols are saved in. Input goes to the
// view as a user's would: clicks at symbol points, keys, the sheets' controls.
#pragma once

#include "documents/windows/netlist_document.h"
#include "engine/netlist/solver_globals.h"
#include "engine/run/engine_install.h"
#include "frontend/base/start_up_state.h"
#include "platform/alerts.h"
#include "platform/document_controller.h"
#include "platform/settings.h"
#include "schematic/editor/schematic_document.h"
#include "schematic/model/schematic_settings.h"
#include "schematic/model/symbol_table.h"
#include "shell/document_types.h"
#include "shell/shell_documents.h"
#include "symbol/editor/symbol_document.h"
#include "symbol/editor/symbol_view.h"
#include "tests/support/gui_test_application.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/window_test_helpers.h"

#include <QAbstractButton>
#include <QApplication>
#include <QColor>
#include <QDialog>
#include <QImage>
#include <QMainWindow>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace tarvex::test_support {

// Gives each test a fresh shell over process-wide state that the constructor sets and the
// destructor puts back: the symbol table, the schematic settings, the documents folder and the
// alert sink. A test makes or opens a symbol, which comes back already shown and active, then
// sends input through the view at symbol coordinates. The helpers handle pending events as they
// go, so a test can check the document, the open sheet or the collected alerts straight after a
// call.
class SymbolWindowFixture : public ::testing::Test {
protected:
    SymbolWindowFixture() {
        EnsureGuiTestApplication();
        InstallEngine();
        CreateSolverGlobals();
        ClearSymbolTable();
        GetSymbolLibraryNames(1);
        SchematicModel() = SchematicModelSettings();
        // Set after the reset above, which would otherwise wipe it.
        SchematicModel().symbolRoot = L"" TARVEX_SYMBOL_DIR;
        m_savedDocFolder = g_docFolder;
        g_docFolder = folder.path().wstring() + L"/";
        RegisterSymbolDocuments();
        RegisterSchematicDocuments();
        RegisterNetlistDocuments();
        // Installed before the shell's documents are made, so alerts raised while they are being
        // built are collected too.
        m_previousSink = platform::SetAlertSink([this](const std::wstring& text) { alerts.push_back(text); });
        settings = std::make_unique<platform::Settings>(folder.path() / "settings.conf");
        documents = std::make_unique<ShellDocuments>(*settings);
    }
    ~SymbolWindowFixture() override {
        // Documents go first: they were built on the settings object, and the sink still in place
        // writes to alerts, which outlives this body.
        documents.reset();
        settings.reset();
        platform::SetAlertSink(m_previousSink);
        g_docFolder = m_savedDocFolder;
        ClearSymbolTable();
        GetSymbolLibraryNames(1);
        SchematicModel() = SchematicModelSettings();
    }

    SymbolDocument* NewSymbol() {
        auto* document = dynamic_cast<SymbolDocument*>(documents->Controller().MakeUntitledDocument(kSymbolDocument));
        if (document) Show(document);
        return document;
    }
    // Writes the text to the scratch folder, then opens that file. Gives null when the opening
    // yields no symbol document, so callers assert on the result before using it.
    SymbolDocument* OpenSymbol(const std::string& name, const std::string& text) {
        folder.Write(name, text);
        auto* document =
            dynamic_cast<SymbolDocument*>(documents->OpenDocumentAs(folder.path() / name, kSymbolDocument, false));
        if (document) Show(document);
        return document;
    }
    static void Show(platform::Document* document) {
        document->ShowWindows();
        // One fixed size, so that pixel counts and distances in the pictures do not depend on a
        // default window size.
        document->MainWindow()->resize(800, 640);
        QApplication::setActiveWindow(document->MainWindow());
        QCoreApplication::processEvents();
    }
    // The view painted now, so that the points below map by its present mapping.
    static void Paint(SymbolView* view) {
        view->repaint();
        QCoreApplication::processEvents();
    }
    static QPoint Pixel(SymbolView* view, sPoint at) {
        // Painting first can change the mapping, so a pixel kept from an earlier call may no
        // longer match its symbol point.
        Paint(view);
        return view->ToPixel(at).toPoint();
    }
    static void Click(SymbolView* view, sPoint at, Qt::MouseButton button = Qt::LeftButton,
                      Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        // Worked out once, so the hover and the click land on the same pixel.
        const QPoint p = Pixel(view, at);
        HoverTo(view, p);
        QTest::mouseClick(view, button, modifiers, p);
    }
    static void Key(SymbolView* view, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        view->setFocus();
        QTest::keyClick(view, key, modifiers);
    }
    // The sheet the view shows now, of that object name.
    static QDialog* Sheet(SymbolView* view, const char* name) {
        QDialog* sheet = view->OpenSheet();
        // Null stands both for no sheet and for a sheet of another name, so one null check in a
        // test covers both.
        return sheet && sheet->objectName() == QLatin1String(name) ? sheet : nullptr;
    }
    static void Press(QDialog* sheet, const char* button) {
        auto* found = sheet->findChild<QAbstractButton*>(QString::fromLatin1(button));
        // A missing button fails the test but returns only from this helper; the caller's next
        // lines still run.
        ASSERT_NE(found, nullptr) << button;
        // The click may close the sheet, so nothing here touches the sheet or the button
        // afterwards.
        found->click();
        QCoreApplication::processEvents();
    }
    static QImage Picture(SymbolDocument* document, const char* name, bool takeEventsFirst = true) {
        return GrabWindowScreenshot(document->MainWindow(), name, takeEventsFirst);
    }

    // Declared first, so it exists before the constructor body uses its path and is destroyed
    // after the other members.
    ScratchFolder folder{"tv_symbol_window_"};
    std::unique_ptr<platform::Settings> settings;
    std::unique_ptr<ShellDocuments> documents;
    std::vector<std::wstring> alerts;

private:
    platform::AlertSink m_previousSink;
    std::wstring m_savedDocFolder;
};

} // namespace tarvex::test_support

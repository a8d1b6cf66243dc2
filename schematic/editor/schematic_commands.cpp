// The commands of a schematic window, one row each, and the window laid out
// from them: its menus, its toolbar in the order the commands are used (most
// used first: a narrow window's extension button takes the least used), and
// the menu of a right click on the empty sheet.
#include "schematic/editor/schematic_document.h"

#include "dialogs/text_views.h"
#include "platform/path_text.h"
#include "schematic/editor/schematic_view.h"
#include "shell/document_menus.h"
#include "shell/window_redraw.h"

#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QStatusBar>
#include <QToolBar>

#include <vector>

namespace tarvex {

namespace {

// Each entry is the name of a command, so renaming a row in CommandRows means renaming it here
// too. copySelectionAction is the clipboard copy, while copyAction enters the duplicating mode.
// The resistor, capacitor and diode commands are left to the toolbar.
const std::vector<MenuLayout> kSchematicMenus = {
    {"&File", {"saveAction", "saveAsAction", "printAction"}},
    {"&Edit",
     {"undoAction", "redoAction", kSeparator, "cutAction", "copySelectionAction", "pasteAction", "deleteAction",
      "copyAction", "moveAction", "dragAction", "rotateAction", "mirrorAction", kSeparator, "componentAction",
      "wireAction", "labelAction", "groundAction", "textAction", "directiveAction"}},
    {"&View", {"zoomFitAction", "zoomInAction", "zoomOutAction", "logAction"}},
    {"S&imulate", {"runAction", "haltAction", "probeAction"}},
};

// The names are those of the rows in CommandRows, except controlPanelAction, which has no row
// there.
const CommandLayout kSchematicToolbar = {
    "runAction", "haltAction", kSeparator, "wireAction", "groundAction", "componentAction", "resistorAction",
    "capacitorAction", "labelAction", "directiveAction", "undoAction", "redoAction", "dragAction", "moveAction",
    "deleteAction", "copyAction", "rotateAction", "mirrorAction", "zoomFitAction", "probeAction", "diodeAction",
    "textAction", "zoomInAction", "zoomOutAction", "controlPanelAction",
};

// A right click on the empty sheet.
const CommandLayout kSheetMenu = {
    "componentAction", "wireAction", "groundAction", "labelAction", "textAction", "directiveAction", kSeparator,
    "pasteAction", kSeparator, "undoAction", "redoAction", kSeparator, "zoomFitAction", "zoomInAction",
    "zoomOutAction",
};

} // namespace

// The callbacks capture the document, not the view, and read m_view when a command is triggered.
// The table therefore stays usable whatever view the document has at that moment; the window
// itself is needed only for the print row.
CommandTable SchematicDocument::CommandRows(QMainWindow& window) {
    // The inner lambda holds its own copy of the mode, since the parameter is gone by the time the
    // command runs.
    const auto mode = [this](SchematicMode chosen) { return [this, chosen] { m_view->SetMode(chosen); }; };
    // Only the pointer is kept, so the symbol name must outlive the command; the string literals
    // passed below do.
    const auto place = [this](const wchar_t* symbol) {
        return [this, symbol] {
            if (m_view) m_view->BeginPlaceComponent(symbol);
        };
    };
    // Run and Halt ask m_run whether they are available, and the other rows written out here use
    // kAlways. An empty shortcut, as on Resistor, leaves the command to menu or toolbar. The two
    // zoom factors are reciprocals, 1.25 * 0.8 = 1, so one step in and one step out cancel; change
    // them together.
    return {
        {"saveAction", "Save", QKeySequence::Save, kNoImage, kAlways, [this] { Save(); }},
        {"saveAsAction", "Save As...", "Ctrl+Shift+S", kNoImage, kAlways, [this] { AskSaveAs(); }},
        PrintCommand(window, *this, [this](const std::filesystem::path& path) { return PrintToPdf(path); }),
        {"undoAction", "Undo", QKeySequence::Undo, "UnDo", kAlways, [this] { m_view->Undo(); }},
        {"redoAction", "Redo", "Ctrl+Y", "ReDo", kAlways, [this] { m_view->Redo(); }},
        {"cutAction", "Cut", QKeySequence::Cut, kNoImage, kAlways, [this] { m_view->CutSelection(); }},
        {"copySelectionAction", "Copy", QKeySequence::Copy, kNoImage, kAlways, [this] { m_view->CopySelection(); }},
        {"pasteAction", "Paste", QKeySequence::Paste, kNoImage, kAlways, [this] { m_view->Paste(); }},
        {"deleteAction", "Delete", "F5", "Scissors", kAlways, mode(SchematicMode::Delete)},
        {"copyAction", "Duplicate", "F6", "Duplicate", kAlways, mode(SchematicMode::Copy)},
        {"moveAction", "Move", "F7", "Move", kAlways, mode(SchematicMode::Move)},
        {"dragAction", "Select / Drag", "F8", "Drag", kAlways, mode(SchematicMode::Select)},
        {"rotateAction", "Rotate", "Ctrl+R", "Rotate", kAlways, [this] { m_view->RotateOrMirror(false); }},
        {"mirrorAction", "Mirror", "Ctrl+E", "Mirror", kAlways, [this] { m_view->RotateOrMirror(true); }},
        {"componentAction", "Component...", "F2", "Component", kAlways, [this] { ChooseComponent(); }},
        {"wireAction", "Draw Wire", "F3", "Wire", kAlways, mode(SchematicMode::Wire)},
        {"labelAction", "Label Net...", "F4", "Label", kAlways, [this] { AskLabel(); }},
        {"groundAction", "Place Ground", "G", "Ground", kAlways, [this] { m_view->BeginPlaceFlag(L"0"); }},
        {"textAction", "Comment Text...", "T", "Text", kAlways, [this] { AskText(false); }},
        {"directiveAction", "SPICE Directive...", "S", "Directive", kAlways, [this] { AskText(true); }},
        {"resistorAction", "Resistor", {}, "Resistor", kAlways, place(L"res")},
        {"capacitorAction", "Capacitor", {}, "Capacitor", kAlways, place(L"cap")},
        {"diodeAction", "Diode", {}, "Diode", kAlways, place(L"diode")},
        {"zoomFitAction", "Zoom to Fit", "Space", "NoZoom", kAlways, [this] { m_view->ZoomToFit(); }},
        {"zoomInAction", "Zoom In", QKeySequence::ZoomIn, "ZoomIn", kAlways, [this] { m_view->ZoomBy(1.25); }},
        {"zoomOutAction", "Zoom Out", QKeySequence::ZoomOut, "ZoomOut", kAlways, [this] { m_view->ZoomBy(0.8); }},
        {"logAction", "SPICE Error Log", {}, kNoImage, kAlways, [this] { ShowErrorLog(); }},
        {"runAction", "Run", "F9", "Run", [this] { return m_run.CanStart(); }, [this] { RunSimulation(); }},
        {"haltAction", "Halt", "Shift+F9", "Stop", [this] { return m_run.CanHalt(); }, [this] { Halt(); }},
        {"probeAction", "Probe", "F10", "Probe", kAlways, mode(SchematicMode::Probe)},
    };
}

void SchematicDocument::AskSaveAs() {
    const QString chosen = QFileDialog::getSaveFileName(MainWindow(), QStringLiteral("Save Schematic As"),
                                                        QString::fromStdWString(platform::PathText(FilePath())),
                                                        QStringLiteral("Schematics (*.asc)"));
    // A cancelled dialog returns an empty string and nothing is written. SaveAs gets no error
    // pointer here, so it reports a failure in an alert itself.
    if (!chosen.isEmpty()) SaveAs(platform::PathFromText(chosen.toStdWString()));
}

void SchematicDocument::ShowErrorLog() {
    // A log of any length: a window that scrolls, one per schematic window.
    QWidget* owner = MainWindow();
    // The log window is looked up by object name among the owner's children rather than kept in a
    // member. The search and the constructor below must use the same name, or the open window
    // would not be found again.
    auto* log = dynamic_cast<TextWindow*>(owner->findChild<QWidget*>(QStringLiteral("spiceErrorLog")));
    if (!log) log = new TextWindow(owner, QStringLiteral("spiceErrorLog"));
    log->ShowText(QStringLiteral("SPICE Error Log"), QString::fromStdWString(m_logText));
}

// Builds the window in dependency order: the view first, then the commands, then the menus and
// toolbar that refer to them by name, and last the steps that need the finished window.
void SchematicDocument::MakeWindowControllers() {
    // A second call keeps the existing window and the pointers into it.
    if (MainWindow()) return;
    auto* window = new QMainWindow;
    window->setObjectName(QStringLiteral("schematicWindow"));
    m_view = new SchematicView(*this, window);
    // The view only reports what was picked; these three callbacks lead back to the document,
    // which opens the matching editor.
    m_view->editObject = [this](int kind, std::uint32_t index, bool withKeys) {
        EditObject(kind, index, withKeys);
    };
    m_view->editGraphic = [this](char kind, std::uint32_t index) { EditLineStyle(kind, index); };
    m_view->editAttribute = [this](std::uint32_t comp, std::uint32_t attribute) {
        EditAttributeText(comp, attribute);
    };
    window->setCentralWidget(m_view);
    // The rows must be in m_commands before the menus, the toolbar and the sheet menu ask for them
    // by name.
    m_commands.Add(CommandRows(*window));
    InstallWindowMenus(*window, m_commands, kSchematicMenus);
    // Captures the window alone and reaches the view as its central widget, so this redraw doesn't
    // depend on the document's m_view.
    RegisterWindowRedraw(RedrawKind::Schematic, window, [window] { window->centralWidget()->update(); });
    QToolBar* tools = m_commands.MakeToolBar(*window, "Schematic", "schematicToolbar", kSchematicToolbar);
    // The list is made each time the view asks for it, not once here.
    m_view->sheetCommands = [this] { return m_commands.Actions(kSheetMenu); };
    m_search = new QLineEdit(window);
    m_search->setObjectName(QStringLiteral("searchField"));
    m_search->setMaximumWidth(160);
    // Goes straight to the view: SetSearchString would also write the text back into the field it
    // has just come from.
    QObject::connect(m_search, &QLineEdit::returnPressed,
                     [this] { if (m_view) m_view->SetSearchText(m_search->text().toStdWString()); });
    tools->addWidget(m_search);

    m_status = new QLabel(window);
    m_status->setObjectName(QStringLiteral("schematicStatus"));
    // The stretch of 1 lets the label take the free width of the status bar.
    window->statusBar()->addWidget(m_status, 1);
    window->resize(1000, 720);
    // Before the document's own end: the window's end can take the document with it.
    QObject::connect(window, &QObject::destroyed, [this] {
        // These widgets end with the window. Null pointers make later calls such as SetStatusText,
        // SetSearchString and SheetEdited skip the widgets instead of reaching deleted ones.
        m_view = nullptr;
        m_status = nullptr;
        m_search = nullptr;
        m_openEditor = nullptr;
    });
    // Must come before UpdateTitle, which does nothing while MainWindow() is null.
    SetMainWindow(window);
    m_run.RunsChanged(true);
    UpdateTitle();
    // Comes after the resize and after the toolbar and status bar are in place, so that the fit
    // isn't asked for while the window is still being put together.
    m_view->ZoomToFit();
}

} // namespace tarvex

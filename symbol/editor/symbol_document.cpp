/*
 * Ties one symbol to its file, its window and the shell. Loading fills m_symbol, the window's view
 * edits that same object in place, and the menu commands call the view's editor. The editor's
 * change callback updates the edited mark, and a successful save clears it. Save, the save panel
 * and the opening of the schematic go through PathName, which names a new symbol on first use.
 * m_view is null until the window is made and again once it is destroyed, so code reaching the
 * editor tests it first. Two file-level pointers carry an offer of held items from a window losing
 * activation to the symbol window gaining it.
 */
#include "symbol/editor/symbol_document.h"

#include "frontend/base/start_up_state.h"
#include "platform/alerts.h"
#include "platform/document_controller.h"
#include "platform/file_panels.h"
#include "platform/path_text.h"
#include "platform/printing.h"
#include "schematic/model/symbol_table.h"
#include "shell/document_menus.h"
#include "shell/document_types.h"
#include "shell/shell_documents.h"
#include "symbol/editor/symbol_painter.h"
#include "symbol/editor/symbol_view.h"
#include "symbol/model/symbol_document_data.h"
#include "symbol/model/symbol_file_writer.h"
#include "symbol/model/symbol_editor.h"

#include <QApplication>
#include <QEvent>
#include <QKeySequence>
#include <QMainWindow>
#include <QMenu>
#include <QObject>
#include <QPainter>
#include <QPointer>
#include <QRect>
#include <QString>

#include <unistd.h>

#include <optional>
#include <system_error>
#include <vector>

namespace tarvex {

namespace {

// The symbol window whose held items the next active symbol window takes over.
QPointer<QObject> g_pendingPasteWindow;
// Valid only together with the window pointer above; read it through PendingPaste when its
// document is going to be used.
SymbolDocument* g_pendingPaste = nullptr;

// The QPointer turns null by itself when the offering window is destroyed, and the plain document
// pointer is then no longer handed out.
SymbolDocument* PendingPaste() { return g_pendingPasteWindow ? g_pendingPaste : nullptr; }

// The window's activation, for the hand-over of held items between symbol windows.
class SymbolWindowActivation : public QObject {
public:
    SymbolWindowActivation(QObject* parent, std::function<void()> became, std::function<void()> resigned)
        : QObject(parent), m_became(std::move(became)), m_resigned(std::move(resigned)) {}

protected:
    // Only listens: the base filter returns false, so the window still handles its own activation
    // events.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::WindowActivate) m_became();
        else if (event->type() == QEvent::WindowDeactivate) m_resigned();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_became, m_resigned;
};

constexpr const wchar_t* kTroubleWriting = L"Trouble writing schematic to path: ";

} // namespace

// A document without a file must already hold a complete, editable symbol, because the view is
// given the address of m_symbol whether or not anything was read.
SymbolDocument::SymbolDocument() : ShellDocument(kSymbolDocument) { InitNewSymbol(m_symbol); }

SymbolDocument::~SymbolDocument() {
    // An offer still standing from this document is withdrawn, or the next symbol window to become
    // active would paste from a destroyed editor.
    if (g_pendingPaste == this) {
        g_pendingPaste = nullptr;
        g_pendingPasteWindow = nullptr;
    }
    // The history is emptied while the symbol it belongs to still has its contents; these are
    // released only afterwards. When the window went first, m_view is already null and this step
    // is skipped.
    if (m_view) m_view->Editor().History().Clear();
    FreeSymbolContents(&m_symbol);
}

// A missing path or one that is not a regular file gives false with `error` left as it was; a
// failed read gives false with the reader's message.
bool SymbolDocument::ReadFromFile(const std::filesystem::path& path, std::wstring& error) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return false;
    const SymbolReadResult read = ReadSymbolDocument(platform::PathText(path), m_symbol, g_libSymPath);
    if (!read.ok) {
        error = read.message;
        return false;
    }
    // The document takes the path only after a successful read, so a failed one leaves it without
    // a new file name.
    SetFilePath(std::filesystem::absolute(path));
    m_path = ForceSymbolExtension(platform::PathText(FilePath()));
    return true;
}

namespace {

const std::vector<MenuLayout> kSymbolMenus = {
    {"&File", {"saveAction", "saveAsAction", "printAction"}},
    // The one-letter keys, Space, Escape and F9 go to the view, which hands them
    // to the editor as they come; the menus show them without taking them.
    {"&Edit",
     {"undoAction", "redoAction", kSeparator, "deleteAction", "duplicateAction", "moveAction", "dragAction",
      "rotateAction", "mirrorAction", kSeparator, "attributeTableAction", "pinTableAction", "quitModeAction"},
     MenuRules::WindowOnOpen},
    {"&View", {"zoomFitAction", "anchorsAction"}},
    {"&Draw", {"lineAction", "rectAction", "circleAction", "arcAction", "textAction", "pinAction"}},
    {"&Hierarchy", {"openSchematicAction"}},
};

// In the order the window's context menu always had.
const CommandLayout kSymbolContextMenu = {
    CopyOf("moveAction"),
    CopyOf("dragAction"),
    CopyOf("deleteAction"),
    CopyOf("duplicateAction"),
    kSeparator,
    Submenu("Zoom", {CopyOf("zoomFitAction")}),
    Submenu("Draw", {CopyOf("lineAction"), CopyOf("rectAction"), CopyOf("circleAction"), CopyOf("arcAction"),
                     CopyOf("textAction")}),
    CopyOf("undoAction"),
    CopyOf("redoAction"),
    Submenu("Hierarchy", {CopyOf("openSchematicAction")}),
};

} // namespace

// A second call returns at once, so a document has one window at a time. The order matters: the
// commands are added before the menus that refer to them by name, and the title comes last because
// it is written through MainWindow().
void SymbolDocument::MakeWindowControllers() {
    if (MainWindow()) return;
    auto* window = new QMainWindow;
    window->setObjectName(QStringLiteral("symbolWindow"));
    m_view = new SymbolView(&m_symbol, window);
    window->setCentralWidget(m_view);
    m_commands.Add(CommandRows(*window));
    InstallWindowMenus(*window, m_commands, kSymbolMenus);
    // Before the document's own end: the window's end can take the document with it.
    QObject::connect(window, &QObject::destroyed, [this] { m_view = nullptr, m_contextMenu = nullptr; });
    SetMainWindow(window);
    m_contextMenu = m_commands.MakeContextMenu(window, "symbolContextMenu", kSymbolContextMenu);
    // The command states are refreshed just before the menu pops up, so Undo and Redo show the
    // history as it is at that moment.
    m_view->onContextMenu = [this](QPoint at) {
        ConfigureMenu();
        if (m_contextMenu) m_contextMenu->popup(at);
    };
    m_view->onChanged = [this] { Changed(); };
    // The filter is a child of the window it watches and is deleted with it, so its callbacks do
    // not outlive the window.
    window->installEventFilter(new SymbolWindowActivation(window, [this] { OnBecomeKey(); }, [this] { OnResignKey(); }));
    window->resize(800, 640);
    m_view->setFocus();
    UpdateTitle();
}

CommandTable SymbolDocument::CommandRows(QMainWindow& window) {
    // Wraps an editor method as a menu action. The view is looked up when the action runs, not
    // when the table is built, so an action arriving after the window's end does nothing.
    const auto edit = [this](void (SymbolEditor::*command)()) {
        return [this, command] {
            if (m_view) (m_view->Editor().*command)();
        };
    };
    // Wraps CanUndo or CanRedo as a state query: no value without a view, otherwise the editor's
    // current answer.
    const auto history = [this](bool (SymbolEditor::*can)() const) {
        return [this, can]() -> std::optional<bool> {
            if (!m_view) return std::nullopt;
            return (m_view->Editor().*can)();
        };
    };
    return {
        {"saveAction", "Save", QKeySequence::Save, kNoImage, kAlways, [this] { Save(); }},
        {"saveAsAction", "Save As...", "Ctrl+Shift+S", kNoImage, kAlways, [this] { AskSaveAs(); }},
        PrintCommand(window, *this, [this](const std::filesystem::path& path) { return PrintToPdf(path); }),
        {"undoAction", "Undo", QKeySequence::Undo, "UnDo", history(&SymbolEditor::CanUndo),
         edit(&SymbolEditor::OnUndoStep)},
        {"redoAction", "Redo", QKeySequence::Redo, "ReDo", history(&SymbolEditor::CanRedo),
         edit(&SymbolEditor::OnRedoStep)},
        {"deleteAction", "Delete", "F5", "Scissors", kAlways, edit(&SymbolEditor::OnDeleteStuff)},
        {"duplicateAction", "Duplicate", "F6", "Duplicate", kAlways, edit(&SymbolEditor::OnCopyStuff)},
        {"moveAction", "Move", "F7", "Move", kAlways, edit(&SymbolEditor::OnMoveStuff)},
        {"dragAction", "Drag", "F8", "Drag", kAlways, edit(&SymbolEditor::OnDragStuff)},
        {"rotateAction", "Rotate", "Ctrl+R", kNoImage, kAlways, edit(&SymbolEditor::OnRotate)},
        {"mirrorAction", "Mirror", "Ctrl+E", kNoImage, kAlways, edit(&SymbolEditor::OnMirror)},
        {"attributeTableAction", "Attributes...", "F2", kNoImage, kAlways, edit(&SymbolEditor::OnAttrEditor)},
        {"pinTableAction", "Pin Table...", "F4", kNoImage, kAlways, edit(&SymbolEditor::OnPinTable)},
        {"quitModeAction", "End Mode", ShownKey("Esc"), kNoImage, kAlways, edit(&SymbolEditor::OnQuitMode)},
        {"zoomFitAction", "Zoom to Fit", ShownKey("Space"), "NoZoom", kAlways, edit(&SymbolEditor::OnZoomToFit)},
        {"anchorsAction", "Show Anchors", {}, kNoImage, kAlways, edit(&SymbolEditor::OnViewAnchor)},
        {"lineAction", "Line", ShownKey("L"), kNoImage, kAlways, edit(&SymbolEditor::OnDrawLines)},
        {"rectAction", "Rectangle", ShownKey("W"), kNoImage, kAlways, edit(&SymbolEditor::OnDrawRects)},
        {"circleAction", "Circle", ShownKey("C"), kNoImage, kAlways, edit(&SymbolEditor::OnDrawCircles)},
        {"arcAction", "Arc", ShownKey("A"), kNoImage, kAlways, edit(&SymbolEditor::OnDrawArcs)},
        {"textAction", "Text", ShownKey("T"), "Text", kAlways, edit(&SymbolEditor::OnPlaceText)},
        {"pinAction", "Pin", ShownKey("P"), kNoImage, kAlways, edit(&SymbolEditor::OnPlacePin)},
        {"openSchematicAction", "Open Schematic", {}, kNoImage, kAlways, [this] { OnOpenSchematic(); }},
    };
}

// Asking for the proposed path has a lasting effect on a new symbol: PathName gives the document
// its Symbol<n>.asy path before the panel opens.
void SymbolDocument::AskSaveAs() {
    platform::BeginSavePanel(MainWindow(), L"Save Symbol As", platform::PathFromText(PathName()), L"Symbol", "asy",
                             [this](const std::filesystem::path& path) { SaveAs(path); });
}

void SymbolDocument::ConfigureMenu() { m_commands.Refresh(); }

// Acts only when the editor's modified state differs from the document's mark. With both true, a
// further edit changes nothing; when the editor reports false again, the mark and the title's
// asterisk go.
void SymbolDocument::Changed() {
    if (!m_view) return;
    const bool modified = m_view->Editor().IsModified();
    if (modified != IsEdited()) {
        SetEdited(modified);
        UpdateTitle();
    }
}

void SymbolDocument::UpdateTitle() {
    if (QMainWindow* window = MainWindow())
        window->setWindowTitle(QString::fromStdWString(DisplayName() + (IsEdited() ? L" *" : L"")));
}

// The free name is looked for once: it is stored as the document's path, so later calls return the
// same name. m_path is worked out afresh on each call and carries the forced extension, while
// FilePath() keeps the path as it was set.
std::wstring SymbolDocument::PathName() {
    if (FilePath().empty()) {
        // A new symbol takes the first free Symbol<n>.asy in the documents folder.
        const std::wstring name = NewSymbolFileName(g_docFolder);
        const std::filesystem::path folder = platform::PathFromText(g_docFolder);
        // Without a documents folder the bare name is made absolute against the current working
        // directory.
        SetFilePath(std::filesystem::absolute(folder.empty() ? platform::PathFromText(name)
                                                             : folder / platform::PathFromText(name)));
    }
    m_path = ForceSymbolExtension(platform::PathText(FilePath()));
    return m_path;
}

bool SymbolDocument::Save() { return SaveAs(platform::PathFromText(PathName())); }

// The document's path, edited mark and title change only after the write succeeded; each failure
// returns before them. Save comes through here as well, with the path from PathName.
bool SymbolDocument::SaveAs(const std::filesystem::path& path) {
    const std::wstring target = ForceSymbolExtension(platform::PathText(path));
    const std::filesystem::path file = platform::PathFromText(target);
    // The user's write protection stands: a read-only file is not replaced.
    std::error_code ec;
    // The permission is asked only for a file that exists, so a new name passes. The question has
    // to be put explicitly because replacing a file by renaming another over it depends on the
    // folder's permissions, not on the file's own.
    if (target.empty() || (std::filesystem::exists(file, ec) && ::access(file.c_str(), W_OK) != 0)) {
        platform::ShowAlert(kTroubleWriting + target);
        return false;
    }
    // The symbol is written from the view's editor, so without a window there is nothing to save
    // from, and the call fails without an alert.
    if (!m_view) return false;
    // Written through a temporary file; the symbol stays marked as changed when that fails.
    const SymbolSaveResult saved = SaveSymbolDocument(target, m_view->Editor());
    if (!saved.ok) {
        // The writer's own message is preferred; the general text with the target path stands in
        // when it gave none.
        platform::ShowAlert(saved.message.empty() ? kTroubleWriting + target : saved.message);
        return false;
    }
    SetSavedFilePath(std::filesystem::absolute(file));
    m_path = target;
    SetEdited(false);
    UpdateTitle();
    // The open schematics take up the symbol read again.
    ShellDocuments::SymbolSaved(target);
    return true;
}

// Painting for the page refits the editor's mapping to the page size. The copy taken here is put
// back whether or not printing succeeded; otherwise pointer positions in the window would be
// converted with the page's scale until the next repaint.
bool SymbolDocument::PrintToPdf(const std::filesystem::path& path) {
    if (!m_view) return false;
    SymbolEditor& editor = m_view->Editor();
    // The page gets a mapping of its own; the window keeps the one its events use.
    const SymbolViewMapping screen = editor.Mapping();
    const bool printed = platform::PrintPageToPdf(path, platform::PageOrientation::Portrait,
                                                  [&editor](QPainter& painter, const QRect& page) {
        // The true marks the target as printing, which leaves out the background, the held items
        // and the selection box.
        PaintSymbolView(painter, editor, SymbolPaintTarget{QRectF(page), true});
    });
    editor.Mapping() = screen;
    return printed;
}

void SymbolDocument::OnOpenSchematic() {
    // Called for its effect on m_path, which the lookup below takes; a new symbol is named here if
    // it has no file yet.
    PathName();
    const BlockSchematicTarget target = SchematicOfBlockSymbol(m_symbol, m_path);
    if (!target.path.empty()) {
        ShellDocuments* shell = ShellDocuments::Shared();
        // Falls through to the message both when there is no shell and when the schematic could
        // not be opened.
        if (shell && shell->OpenOrShowDocument(platform::PathFromText(target.path), true)) return;
        if (m_view) m_view->ShowMessage(TroubleOpeningSchematicMessage(target.path));
        return;
    }
    // No path means no schematic to open; the reason is shown if one was given, otherwise nothing
    // happens.
    if (m_view && !target.message.empty()) m_view->ShowMessage(target.message);
}

// Offers this window's held items, or withdraws its own earlier offer when it holds none; an offer
// made by another document is left alone. The loop below then serves the case where the other
// window's activation came first and found nothing pending.
void SymbolDocument::OnResignKey() {
    if (!m_view) return;
    if (m_view->Editor().GotSomethingForADifferentSymbol()) {
        g_pendingPaste = this;
        g_pendingPasteWindow = MainWindow();
    } else if (g_pendingPaste == this) {
        g_pendingPaste = nullptr;
        g_pendingPasteWindow = nullptr;
    }
    // The toolkit may tell the window that became active before this one: it takes the items now.
    if (ShellDocuments* shell = ShellDocuments::Shared())
        for (platform::Document* document : shell->Controller().DocumentsOfType(kSymbolDocument))
            if (document != this && document->MainWindow() &&
                document->MainWindow() == QApplication::activeWindow())
                static_cast<SymbolDocument*>(document)->OnBecomeKey();
}

// Takes over the pending items, if there are any from another document whose view still exists.
// When the offering window itself becomes active again, the offer stays in place.
void SymbolDocument::OnBecomeKey() {
    SymbolDocument* source = PendingPaste();
    if (!m_view || !source || source == this || !source->m_view) return;
    // The offer is cleared before the paste, so a further activation during it cannot take the
    // same items twice.
    g_pendingPaste = nullptr;
    g_pendingPasteWindow = nullptr;
    m_view->Editor().PasteFromDifferentEditor(&source->m_view->Editor());
}

void RegisterSymbolDocuments() {
    // The factory needs no file: the constructor alone gives a valid new symbol.
    ShellDocuments::RegisterStartUpDocumentClass(kSymbolDocument,
                                                 [] { return std::make_unique<SymbolDocument>(); });
}

} // namespace tarvex

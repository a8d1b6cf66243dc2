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
#include "shell/toolbar_icons.h"
#include "symbol/editor/symbol_painter.h"
#include "symbol/editor/symbol_view.h"
#include "symbol/model/symbol_document_data.h"
#include "symbol/model/symbol_file_writer.h"
#include "symbol/model/symbol_editor.h"

#include <QAction>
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

#include <system_error>

namespace tarvex {

namespace {

// The symbol window whose held items the next active symbol window takes over.
QPointer<QObject> g_pendingPasteWindow;
SymbolDocument* g_pendingPaste = nullptr;

SymbolDocument* PendingPaste() { return g_pendingPasteWindow ? g_pendingPaste : nullptr; }

// The window's activation, for the hand-over of held items between symbol windows.
class SymbolWindowActivation : public QObject {
public:
    SymbolWindowActivation(QObject* parent, std::function<void()> became, std::function<void()> resigned)
        : QObject(parent), m_became(std::move(became)), m_resigned(std::move(resigned)) {}

protected:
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

SymbolDocument::SymbolDocument() : ShellDocument(kSymbolDocument) { InitNewSymbol(m_symbol); }

SymbolDocument::~SymbolDocument() {
    if (g_pendingPaste == this) {
        g_pendingPaste = nullptr;
        g_pendingPasteWindow = nullptr;
    }
    if (m_view) m_view->Editor().History().Clear();
    FreeSymbolContents(&m_symbol);
}

bool SymbolDocument::ReadFromFile(const std::filesystem::path& path, std::wstring& error) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return false;
    const SymbolReadResult read = ReadSymbolDocument(platform::PathText(path), m_symbol, g_libSymPath);
    if (!read.ok) {
        error = read.message;
        return false;
    }
    SetFilePath(std::filesystem::absolute(path));
    m_path = ForceSymbolExtension(platform::PathText(FilePath()));
    return true;
}

void SymbolDocument::MakeWindowControllers() {
    if (MainWindow()) return;
    auto* window = new QMainWindow;
    window->setObjectName(QStringLiteral("symbolWindow"));
    m_view = new SymbolView(&m_symbol, window);
    window->setCentralWidget(m_view);
    InstallDocumentMenus(*window);
    // Before the document's own end: the window's end can take the document with it.
    QObject::connect(window, &QObject::destroyed, [this] { m_view = nullptr, m_contextMenu = nullptr; });
    SetMainWindow(window);
    BuildMenus();
    BuildContextMenu();
    m_view->onContextMenu = [this](QPoint at) {
        ConfigureMenu();
        if (m_contextMenu) m_contextMenu->popup(at);
    };
    m_view->onChanged = [this] { Changed(); };
    window->installEventFilter(new SymbolWindowActivation(window, [this] { OnBecomeKey(); }, [this] { OnResignKey(); }));
    window->resize(800, 640);
    m_view->setFocus();
    UpdateTitle();
}

void SymbolDocument::BuildMenus() {
    QMainWindow* window = MainWindow();
    SymbolView* view = m_view;
    SymbolEditor& editor = view->Editor();
    QMenu* file = DocumentMenu(*window, QStringLiteral("&File"));
    QAction* save = AddMenuAction(file, "Save", "saveAction", QKeySequence::Save, [this] { Save(); });
    QAction* saveAs = AddMenuAction(file, "Save As...", "saveAsAction", QKeySequence(QStringLiteral("Ctrl+Shift+S")),
                                    [this] {
        platform::BeginSavePanel(MainWindow(), L"Save Symbol As", platform::PathFromText(PathName()), L"Symbol",
                                 "asy", [this](const std::filesystem::path& path) { SaveAs(path); });
    });
    PlaceFileCommands(*window, {save, saveAs});
    AddPrintCommand(*window, *this, [this](const std::filesystem::path& path) { return PrintToPdf(path); });

    // The one-letter keys, Space, Escape and F9 go to the view, which hands them
    // to the editor as they come; the menus show them without taking them.
    QMenu* edit = DocumentMenu(*window, QStringLiteral("&Edit"));
    m_undoAction = AddMenuAction(edit, "Undo", "undoAction", QKeySequence::Undo, [&editor] { editor.OnUndoStep(); });
    m_redoAction = AddMenuAction(edit, "Redo", "redoAction", QKeySequence::Redo, [&editor] { editor.OnRedoStep(); });
    edit->addSeparator();
    AddMenuAction(edit, "Delete", "deleteAction", QKeySequence(Qt::Key_F5), [&editor] { editor.OnDeleteStuff(); });
    AddMenuAction(edit, "Duplicate", "duplicateAction", QKeySequence(Qt::Key_F6), [&editor] { editor.OnCopyStuff(); });
    AddMenuAction(edit, "Move", "moveAction", QKeySequence(Qt::Key_F7), [&editor] { editor.OnMoveStuff(); });
    AddMenuAction(edit, "Drag", "dragAction", QKeySequence(Qt::Key_F8), [&editor] { editor.OnDragStuff(); });
    AddMenuAction(edit, "Rotate", "rotateAction", QKeySequence(QStringLiteral("Ctrl+R")), [&editor] { editor.OnRotate(); });
    AddMenuAction(edit, "Mirror", "mirrorAction", QKeySequence(QStringLiteral("Ctrl+E")), [&editor] { editor.OnMirror(); });
    edit->addSeparator();
    AddMenuAction(edit, "Attributes...", "attributeTableAction", QKeySequence(Qt::Key_F2), [&editor] { editor.OnAttrEditor(); });
    AddMenuAction(edit, "Pin Table...", "pinTableAction", QKeySequence(Qt::Key_F4), [&editor] { editor.OnPinTable(); });
    AddMenuAction(edit, "End Mode\tEsc", "quitModeAction", QKeySequence(), [&editor] { editor.OnQuitMode(); });

    QMenu* viewMenu = DocumentMenu(*window, QStringLiteral("&View"));
    AddMenuAction(viewMenu, "Zoom to Fit\tSpace", "zoomFitAction", QKeySequence(), [&editor] { editor.OnZoomToFit(); });
    AddMenuAction(viewMenu, "Show Anchors", "anchorsAction", QKeySequence(), [&editor] { editor.OnViewAnchor(); });

    QMenu* draw = DocumentMenu(*window, QStringLiteral("&Draw"));
    AddMenuAction(draw, "Line\tL", "lineAction", QKeySequence(), [&editor] { editor.OnDrawLines(); });
    AddMenuAction(draw, "Rectangle\tW", "rectAction", QKeySequence(), [&editor] { editor.OnDrawRects(); });
    AddMenuAction(draw, "Circle\tC", "circleAction", QKeySequence(), [&editor] { editor.OnDrawCircles(); });
    AddMenuAction(draw, "Arc\tA", "arcAction", QKeySequence(), [&editor] { editor.OnDrawArcs(); });
    AddMenuAction(draw, "Text\tT", "textAction", QKeySequence(), [&editor] { editor.OnPlaceText(); });
    AddMenuAction(draw, "Pin\tP", "pinAction", QKeySequence(), [&editor] { editor.OnPlacePin(); });

    QMenu* hierarchy = DocumentMenu(*window, QStringLiteral("&Hierarchy"));
    AddMenuAction(hierarchy, "Open Schematic", "openSchematicAction", QKeySequence(), [this] { OnOpenSchematic(); });
    QObject::connect(edit, &QMenu::aboutToShow, window, [this] { ConfigureMenu(); });
}

// Addressed by position as the window's context menu always was: 0 Move, 1 Drag,
// 2 Delete, 3 Duplicate, 5 Zoom (0: to fit), 6 Draw (line, rectangle, circle,
// arc, text), 7 Undo, 8 Redo, 9 Hierarchy (0: the schematic).
void SymbolDocument::BuildContextMenu() {
    QMainWindow* window = MainWindow();
    SymbolEditor& editor = m_view->Editor();
    m_contextMenu = new QMenu(window);
    m_contextMenu->setObjectName(QStringLiteral("symbolContextMenu"));
    auto item = [](QMenu* menu, const char* title, const char* image, std::function<void()> command) {
        QAction* action = menu->addAction(QString::fromLatin1(title));
        if (image) SetItemImageFromBundle(action, QString::fromLatin1(image), QString::fromLatin1(title));
        QObject::connect(action, &QAction::triggered, action, std::move(command));
        return action;
    };
    item(m_contextMenu, "Move", "Move", [&editor] { editor.OnMoveStuff(); });
    item(m_contextMenu, "Drag", "Drag", [&editor] { editor.OnDragStuff(); });
    item(m_contextMenu, "Delete", "Scissors", [&editor] { editor.OnDeleteStuff(); });
    item(m_contextMenu, "Duplicate", "Duplicate", [&editor] { editor.OnCopyStuff(); });
    m_contextMenu->addSeparator();
    QMenu* zoom = m_contextMenu->addMenu(QStringLiteral("Zoom"));
    item(zoom, "Zoom to Fit", "NoZoom", [&editor] { editor.OnZoomToFit(); });
    QMenu* draw = m_contextMenu->addMenu(QStringLiteral("Draw"));
    item(draw, "Line", nullptr, [&editor] { editor.OnDrawLines(); });
    item(draw, "Rectangle", nullptr, [&editor] { editor.OnDrawRects(); });
    item(draw, "Circle", nullptr, [&editor] { editor.OnDrawCircles(); });
    item(draw, "Arc", nullptr, [&editor] { editor.OnDrawArcs(); });
    item(draw, "Text", "Text", [&editor] { editor.OnPlaceText(); });
    item(m_contextMenu, "Undo", "UnDo", [&editor] { editor.OnUndoStep(); });
    item(m_contextMenu, "Redo", "ReDo", [&editor] { editor.OnRedoStep(); });
    QMenu* hierarchy = m_contextMenu->addMenu(QStringLiteral("Hierarchy"));
    item(hierarchy, "Open Schematic", nullptr, [this] { OnOpenSchematic(); });
}

void SymbolDocument::ConfigureMenu() {
    if (!m_view) return;
    const SymbolEditor& editor = m_view->Editor();
    if (m_contextMenu) {
        const QList<QAction*> items = m_contextMenu->actions();
        if (items.size() > 8) {
            items[7]->setEnabled(editor.CanUndo());
            items[8]->setEnabled(editor.CanRedo());
        }
    }
    if (m_undoAction) m_undoAction->setEnabled(editor.CanUndo());
    if (m_redoAction) m_redoAction->setEnabled(editor.CanRedo());
}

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

std::wstring SymbolDocument::PathName() {
    if (FilePath().empty()) {
        // A new symbol takes the first free Symbol<n>.asy in the documents folder.
        const std::wstring name = NewSymbolFileName(g_docFolder);
        const std::filesystem::path folder = platform::PathFromText(g_docFolder);
        SetFilePath(std::filesystem::absolute(folder.empty() ? platform::PathFromText(name)
                                                             : folder / platform::PathFromText(name)));
    }
    m_path = ForceSymbolExtension(platform::PathText(FilePath()));
    return m_path;
}

bool SymbolDocument::Save() { return SaveAs(platform::PathFromText(PathName())); }

bool SymbolDocument::SaveAs(const std::filesystem::path& path) {
    const std::wstring target = ForceSymbolExtension(platform::PathText(path));
    const std::filesystem::path file = platform::PathFromText(target);
    // The user's write protection stands: a read-only file is not replaced.
    std::error_code ec;
    if (target.empty() || (std::filesystem::exists(file, ec) && ::access(file.c_str(), W_OK) != 0)) {
        platform::ShowAlert(kTroubleWriting + target);
        return false;
    }
    if (!m_view) return false;
    // Written through a temporary file; the symbol stays marked as changed when that fails.
    const SymbolSaveResult saved = SaveSymbolDocument(target, m_view->Editor());
    if (!saved.ok) {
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

bool SymbolDocument::PrintToPdf(const std::filesystem::path& path) {
    if (!m_view) return false;
    SymbolEditor& editor = m_view->Editor();
    // The page gets a mapping of its own; the window keeps the one its events use.
    const SymbolViewMapping screen = editor.Mapping();
    const bool printed = platform::PrintPageToPdf(path, platform::PageOrientation::Portrait,
                                                  [&editor](QPainter& painter, const QRect& page) {
        PaintSymbolView(painter, editor, SymbolPaintTarget{QRectF(page), true});
    });
    editor.Mapping() = screen;
    return printed;
}

void SymbolDocument::OnOpenSchematic() {
    PathName();
    const BlockSchematicTarget target = SchematicOfBlockSymbol(m_symbol, m_path);
    if (!target.path.empty()) {
        ShellDocuments* shell = ShellDocuments::Shared();
        if (shell && shell->OpenOrShowDocument(platform::PathFromText(target.path), true)) return;
        if (m_view) m_view->ShowMessage(TroubleOpeningSchematicMessage(target.path));
        return;
    }
    if (m_view && !target.message.empty()) m_view->ShowMessage(target.message);
}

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
            if (document != this && document->MainWindow() && document->MainWindow() == QApplication::activeWindow())
                static_cast<SymbolDocument*>(document)->OnBecomeKey();
}

void SymbolDocument::OnBecomeKey() {
    SymbolDocument* source = PendingPaste();
    if (!m_view || !source || source == this || !source->m_view) return;
    g_pendingPaste = nullptr;
    g_pendingPasteWindow = nullptr;
    m_view->Editor().PasteFromDifferentEditor(&source->m_view->Editor());
}

void RegisterSymbolDocuments() {
    ShellDocuments::RegisterStartUpDocumentClass(kSymbolDocument, [] { return std::make_unique<SymbolDocument>(); });
}

} // namespace tarvex

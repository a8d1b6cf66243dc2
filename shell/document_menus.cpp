/*
 * Builds a document window's menu bar and carries out the commands that such windows share.
 * InstallWindowMenus adds the shared commands to the window's CommandSet, places them in menus by
 * name, then lays the window's own layouts over the same bar. DocumentMenu finds or makes each
 * menu, so both steps meet in one File or Tools menu. The recent files and window lists are
 * rebuilt from the controller of the shared ShellDocuments when their menus are about to show.
 * ShellDocuments::Shared() may be null, and the handlers here test for it.
 */
#include "shell/document_menus.h"

#include "platform/alerts.h"
#include "platform/document.h"
#include "platform/document_controller.h"
#include "platform/file_panels.h"
#include "platform/gui_application.h"
#include "platform/key_table.h"
#include "platform/path_text.h"
#include "platform/printing.h"
#include "shell/application_windows.h"
#include "shell/shell_documents.h"

#include <QAction>
#include <QKeySequence>
#include <QLatin1String>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <filesystem>
#include <functional>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace tarvex {

namespace {

// Takes the title by value because remove() edits in place; the caller's string keeps its
// mnemonic.
QString PlainTitle(QString title) { return title.remove(QLatin1Char('&')); }

// A menu's place in the bar; the document's own menus (Schematic, Netlist,
// Plot, ...) stand between View and Simulate.
int MenuRank(const QString& title) {
    // The index is the rank, so "&Tools" gives 5. The null at index 3 keeps the place of the
    // document's own menus, and the final return must stay equal to that index: "Plot" matches
    // nothing and gets 3.
    static const char* const kOrder[] = {"File", "Edit", "View", nullptr, "Simulate", "Tools", "Window", "Help"};
    const QString plain = PlainTitle(title);
    for (int rank = 0; rank < static_cast<int>(std::size(kOrder)); ++rank)
        if (kOrder[rank] && plain == QLatin1String(kOrder[rank])) return rank;
    return 3;
}

const QLatin1String kFileCommandsMark("documentFileCommands");

// Dynamic property that marks a menu as a list of documents; on a menu without it, IsDocumentList
// reads an invalid QVariant, which converts to false.
const char* const kDocumentList = "documentList";

// A command's keys: Ctrl (the Command key of the platform's table) with the key.
CommandKeys CommandKey(const char* key) {
    CommandKeys keys;
    keys.shortcuts << QKeySequence(QString::fromStdString(platform::ShortcutText(platform::kCommandKey, key)));
    return keys;
}

// Opens a document chosen in the open panel or the recent files.
void OpenChosenDocument(const std::filesystem::path& path) {
    ShellDocuments* docs = ShellDocuments::Shared();
    std::wstring error;
    // With no shared ShellDocuments the open is not attempted, and the failure is shown with an
    // empty error text.
    if (!docs || !docs->OpenOrShowDocument(path, true, &error)) ShellDocuments::ShowOpenFailure(path, error);
}

// A title shown as it is: an '&' of a file or window name is no mnemonic.
QString Literal(QString text) { return text.replace(QLatin1Char('&'), QLatin1String("&&")); }

// The File menu's list of the recent documents (the document controller's,
// also the start window's), made anew each time the File menu opens.
void FillRecentFiles(QMenu* recent) {
    recent->clear();
    ShellDocuments* docs = ShellDocuments::Shared();
    const std::vector<std::filesystem::path> paths =
        docs ? docs->Controller().RecentDocuments() : std::vector<std::filesystem::path>{};
    int number = 0;
    for (const std::filesystem::path& path : paths) {
        const QString shown = Literal(QString::fromStdWString(platform::PathText(path)));
        // Both values go into one arg() call, so a "%1" or "%2" inside a path is not taken for a
        // placeholder. A first file "/a/b&c.asc" becomes "&1 /a/b&&c.asc".
        const QString title = QStringLiteral("&%1 %2").arg(QString::number(++number), shown);
        // The path is captured by value, since the vector is gone when the entry is chosen.
        QObject::connect(recent->addAction(title), &QAction::triggered, recent,
                         [path] { OpenChosenDocument(path); });
    }
    recent->menuAction()->setEnabled(!paths.empty());
}

// The Window menu: every open document's window, the one it belongs to
// checked; choosing one brings it to the front.
void FillWindowList(QMenu* list, QMainWindow* own) {
    list->clear();
    ShellDocuments* docs = ShellDocuments::Shared();
    if (!docs) return;
    int number = 0;
    for (platform::Document* document : docs->Controller().Documents()) {
        QMainWindow* window = document->MainWindow();
        // A document without a window is skipped before the number advances, so the numbering has
        // no gaps.
        if (!window) continue;
        QString title = window->windowTitle();
        // Qt's windowTitle() still contains the "[*]" placeholder of the modified mark, which only
        // a title bar replaces.
        title.remove(QLatin1String("[*]"));
        QAction* entry = list->addAction(QStringLiteral("&%1 %2").arg(QString::number(++number), Literal(title)));
        entry->setCheckable(true);
        entry->setChecked(window == own);
        // The list is refreshed only when the menu opens, so an entry can outlive its window; the
        // QPointer then reads null and the entry does nothing.
        QObject::connect(entry, &QAction::triggered, list, [target = QPointer<QMainWindow>(window)] {
            if (!target) return;
            // A minimized window needs showNormal() to come back; calling it on the others would
            // undo a maximized state.
            if (target->isMinimized()) target->showNormal();
            else target->show();
            target->raise();
            target->activateWindow();
        });
    }
}

// The Control Panel opens on the tab that suits the window's document.
void OpenControlPanel(QMainWindow* window) {
    // Stays empty when no document owns the window; the panel is still asked to open, with that
    // empty type.
    std::string type;
    if (ShellDocuments* docs = ShellDocuments::Shared())
        for (platform::Document* document : docs->Controller().Documents())
            if (document->MainWindow() == window) type = document->TypeName();
    if (const auto& open = InstalledApplicationWindows().openControlPanel) open(window, type);
}

void ShowAbout() {
    if (const auto& show = InstalledApplicationWindows().showAbout) show();
}

// A false result from ReviewEditedDocuments keeps the application running; without shared
// documents there is nothing to review and it quits at once.
void QuitAfterReview() {
    ShellDocuments* docs = ShellDocuments::Shared();
    if (!docs || docs->Controller().ReviewEditedDocuments()) platform::QuitApplication(0);
}

// The commands of every document window.
CommandTable ShellCommands(QMainWindow& window) {
    QMainWindow* w = &window;
    // Wraps a ShellDocuments method as a handler that looks up the shared object when the command
    // is triggered, not when the table is built.
    const auto shell = [](void (ShellDocuments::*make)()) {
        return [make] {
            if (ShellDocuments* docs = ShellDocuments::Shared()) (docs->*make)();
        };
    };
    return {
        {"newSchematicAction", "New Schematic", CommandKey("N"), kNoImage, kAlways, shell(&ShellDocuments::NewDocument)},
        {"newNetlistAction", "New Netlist", {}, kNoImage, kAlways, shell(&ShellDocuments::NewDeck)},
        {"newSymbolAction", "New Symbol", {}, kNoImage, kAlways, shell(&ShellDocuments::NewSymbol)},
        {"openAction", "Open...", CommandKey("O"), kNoImage, kAlways,
         [w] { platform::BeginOpenPanel(w, L"Open", {}, &OpenChosenDocument); }},
        {"closeAction", "Close", CommandKey("W"), kNoImage, kAlways, [w] { w->close(); }},
        {"quitAction", "Quit", CommandKey("Q"), kNoImage, kAlways, &QuitAfterReview},
        {"controlPanelAction", "Control Panel", {}, "Tools", kAlways, [w] { OpenControlPanel(w); }},
        {"aboutAction", "About Tarvex", {}, kNoImage, kAlways, &ShowAbout},
    };
}

} // namespace

// Returns the menu whose plain title matches, or inserts a new one before the first menu of higher
// rank. With File, View and Simulate in the bar, "Plot" (rank 3) goes before Simulate (rank 4).
// Menus of equal rank are passed over, so the document's own menus keep the order in which they
// were made. When no rank is higher, the null position appends.
QMenu* DocumentMenu(QMainWindow& window, const QString& title) {
    QMenuBar* bar = window.menuBar();
    const int rank = MenuRank(title);
    QAction* before = nullptr;
    for (QAction* entry : bar->actions()) {
        if (!entry->menu()) continue;
        if (PlainTitle(entry->text()) == PlainTitle(title)) return entry->menu();
        if (!before && MenuRank(entry->text()) > rank) before = entry;
    }
    auto* menu = new QMenu(title, bar);
    bar->insertMenu(before, menu);
    return menu;
}

bool IsDocumentList(const QMenu& menu) { return menu.property(kDocumentList).toBool(); }

void InstallWindowMenus(QMainWindow& window, CommandSet& commands, const std::vector<MenuLayout>& menus) {
    commands.Add(ShellCommands(window));
    QMenu* file = DocumentMenu(window, QStringLiteral("&File"));
    commands.Fill(file, {"newSchematicAction", "newNetlistAction", "newSymbolAction", "openAction"});
    QMenu* recent = file->addMenu(QStringLiteral("Recent Files"));
    recent->setObjectName(QStringLiteral("recentFilesMenu"));
    recent->setProperty(kDocumentList, true);
    // Hooked to File rather than to the submenu: the entry's enabled state must be right when File
    // appears, and a disabled submenu could not be opened to refresh itself.
    QObject::connect(file, &QMenu::aboutToShow, recent, [recent] { FillRecentFiles(recent); });
    FillRecentFiles(recent);
    file->addSeparator();
    // The document's own file commands go here, between Open and Close.
    QAction* fileCommands = file->addSeparator();
    // This separator is also the insertion point that the loop below passes to Fill for the
    // window's own File commands.
    fileCommands->setObjectName(kFileCommandsMark);
    commands.Fill(file, {"closeAction", "quitAction"});
    commands.Fill(DocumentMenu(window, QStringLiteral("&Tools")), {"controlPanelAction"});
    QMenu* windows = DocumentMenu(window, QStringLiteral("&Window"));
    windows->setObjectName(QStringLiteral("windowMenu"));
    windows->setProperty(kDocumentList, true);
    QObject::connect(windows, &QMenu::aboutToShow, windows, [windows, w = &window] { FillWindowList(windows, w); });
    // The application's own about window stands where the desktop's about panel would.
    commands.Fill(DocumentMenu(window, QStringLiteral("&Help")), {"aboutAction"});
    for (const MenuLayout& layout : menus) {
        QMenu* menu = DocumentMenu(window, QString::fromUtf8(layout.title));
        commands.Fill(menu, layout.places, menu == file ? fileCommands : nullptr);
        commands.AskRules(menu, layout.rules);
    }
}

void BeginPrintDocument(QMainWindow& window, const platform::Document& document,
                        std::function<bool(const std::filesystem::path& path)> print) {
    // The PDF goes beside the document's file, named after it.
    std::filesystem::path suggested = document.FilePath();
    // An unsaved document has no path, so its display name is used. "amp.asc" becomes "amp.pdf"; a
    // name without an extension gains ".pdf".
    if (suggested.empty()) suggested = platform::PathFromText(document.DisplayName());
    suggested.replace_extension(".pdf");
    platform::BeginPrintToPdf(&window, suggested, std::move(print));
}

Command PrintCommand(QMainWindow& window, const platform::Document& document,
                     std::function<bool(const std::filesystem::path& path)> print) {
    // The handler keeps the addresses of window and document, so both must outlive the command. It
    // passes on a copy of print each time, so the command can be used repeatedly.
    return {"printAction", "Print to PDF", QKeySequence::Print, "Print", kAlways,
            [w = &window, d = &document, print = std::move(print)] { BeginPrintDocument(*w, *d, print); }};
}

} // namespace tarvex

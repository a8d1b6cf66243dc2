#include "shell/document_menus.h"

#include "platform/alerts.h"
#include "platform/document.h"
#include "platform/document_controller.h"
#include "platform/file_panels.h"
#include "platform/gui_application.h"
#include "platform/key_table.h"
#include "shell/application_windows.h"
#include "shell/shell_documents.h"

#include <QAction>
#include <QKeySequence>
#include <QLatin1String>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QString>

#include <functional>
#include <iterator>
#include <string>
#include <utility>

namespace tarvex {

namespace {

void AddCommand(QMenu* menu, const char* title, unsigned keys, const char* key, std::function<void()> command) {
    QAction* action = menu->addAction(QString::fromUtf8(title));
    if (key) action->setShortcut(QKeySequence(QString::fromStdString(platform::ShortcutText(keys, key))));
    QObject::connect(action, &QAction::triggered, action, [command = std::move(command)] { command(); });
}

QString PlainTitle(QString title) { return title.remove(QLatin1Char('&')); }

// A menu's place in the bar; the document's own menus (Schematic, Netlist,
// Plot, ...) stand between View and Simulate.
int MenuRank(const QString& title) {
    static const char* const kOrder[] = {"File", "Edit", "View", nullptr, "Simulate", "Tools", "Window", "Help"};
    const QString plain = PlainTitle(title);
    for (int rank = 0; rank < static_cast<int>(std::size(kOrder)); ++rank)
        if (kOrder[rank] && plain == QLatin1String(kOrder[rank])) return rank;
    return 3;
}

const QLatin1String kFileCommandsMark("documentFileCommands");

} // namespace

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

void PlaceFileCommands(QMainWindow& window, const QList<QAction*>& commands) {
    QMenu* file = DocumentMenu(window, QStringLiteral("&File"));
    QAction* mark = nullptr;
    for (QAction* entry : file->actions())
        if (entry->objectName() == kFileCommandsMark) mark = entry;
    for (QAction* command : commands) file->insertAction(mark, command);
}

void InstallDocumentMenus(QMainWindow& window) {
    QMenu* file = DocumentMenu(window, QStringLiteral("&File"));
    using platform::kCommandKey;
    AddCommand(file, "New Schematic", kCommandKey, "N", [] {
        if (ShellDocuments* docs = ShellDocuments::Shared()) docs->NewDocument();
    });
    AddCommand(file, "New Netlist", 0, nullptr, [] {
        if (ShellDocuments* docs = ShellDocuments::Shared()) docs->NewDeck();
    });
    AddCommand(file, "New Symbol", 0, nullptr, [] {
        if (ShellDocuments* docs = ShellDocuments::Shared()) docs->NewSymbol();
    });
    AddCommand(file, "Open...", kCommandKey, "O", [w = &window] {
        platform::BeginOpenPanel(w, L"Open", {}, [](const std::filesystem::path& path) {
            ShellDocuments* docs = ShellDocuments::Shared();
            std::wstring error;
            if (!docs || !docs->OpenOrShowDocument(path, true, &error))
                ShellDocuments::ShowOpenFailure(path, error);
        });
    });
    file->addSeparator();
    // The document's own file commands go here, between Open and Close.
    file->addSeparator()->setObjectName(kFileCommandsMark);
    AddCommand(file, "Close", kCommandKey, "W", [w = &window] { w->close(); });
    AddCommand(file, "Quit", kCommandKey, "Q", [] { platform::QuitApplication(0); });
    // The Control Panel opens on the tab that suits the window's document.
    QMenu* tools = DocumentMenu(window, QStringLiteral("&Tools"));
    AddCommand(tools, "Control Panel", 0, nullptr, [w = &window] {
        std::string type;
        if (ShellDocuments* docs = ShellDocuments::Shared())
            for (platform::Document* document : docs->Controller().Documents())
                if (document->MainWindow() == w) type = document->TypeName();
        if (const auto& open = InstalledApplicationWindows().openControlPanel) open(w, type);
    });
    // The application's own about window stands where the desktop's about panel would.
    QMenu* help = DocumentMenu(window, QStringLiteral("&Help"));
    AddCommand(help, "About Tarvex", 0, nullptr, [] {
        if (const auto& show = InstalledApplicationWindows().showAbout) show();
    });
}

QAction* AddMenuAction(QMenu* menu, const QString& title, const QString& objectName, const QKeySequence& keys,
                       std::function<void()> command) {
    QAction* action = menu->addAction(title);
    action->setObjectName(objectName);
    if (!keys.isEmpty()) action->setShortcut(keys);
    action->setShortcutContext(Qt::WindowShortcut);
    QObject::connect(action, &QAction::triggered, action, std::move(command));
    return action;
}

} // namespace tarvex

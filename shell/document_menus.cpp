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
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QString>

#include <functional>
#include <string>

namespace tarvex {

namespace {

void AddCommand(QMenu* menu, const char* title, unsigned keys, const char* key, std::function<void()> command) {
    QAction* action = menu->addAction(QString::fromUtf8(title));
    if (key) action->setShortcut(QKeySequence(QString::fromStdString(platform::ShortcutText(keys, key))));
    QObject::connect(action, &QAction::triggered, action, [command = std::move(command)] { command(); });
}

} // namespace

void InstallDocumentMenus(QMainWindow& window) {
    QMenu* file = window.menuBar()->addMenu(QStringLiteral("&File"));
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
    AddCommand(file, "Close", kCommandKey, "W", [w = &window] { w->close(); });
    AddCommand(file, "Quit", kCommandKey, "Q", [] { platform::QuitApplication(0); });
    // The Control Panel opens on the tab that suits the window's document.
    QMenu* tools = window.menuBar()->addMenu(QStringLiteral("&Tools"));
    AddCommand(tools, "Control Panel", 0, nullptr, [w = &window] {
        std::string type;
        if (ShellDocuments* docs = ShellDocuments::Shared())
            for (platform::Document* document : docs->Controller().Documents())
                if (document->MainWindow() == w) type = document->TypeName();
        if (const auto& open = InstalledApplicationWindows().openControlPanel) open(w, type);
    });
    // The application's own about window stands where the desktop's about panel would.
    QMenu* help = window.menuBar()->addMenu(QStringLiteral("&Help"));
    AddCommand(help, "About Tarvex", 0, nullptr, [] {
        if (const auto& show = InstalledApplicationWindows().showAbout) show();
    });
}

} // namespace tarvex

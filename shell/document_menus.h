// The menus of a document window: New Schematic, New Netlist, New Symbol, Open,
// Recent Files, Close and Quit, with Linux shortcuts from the platform's key
// table; the Window menu listing the open documents' windows; Control Panel and
// About Tarvex open the application's windows through the entries it installed
// (shell/application_windows.h).
//
// Every window's bar keeps the desktop's order: File, Edit, View, the
// document's own menus, Simulate, Tools, Window, Help. A window asks for its
// menus through DocumentMenu, which finds or places them in that order.
#pragma once

#include <QList>

#include <filesystem>
#include <functional>

class QAction;
class QKeySequence;
class QMainWindow;
class QMenu;
class QString;

namespace tarvex {

namespace platform {
class Document;
} // namespace platform

void InstallDocumentMenus(QMainWindow& window);

// The window's menu of this title (mnemonic '&' ignored), made and placed in
// the bar's order when the window has none yet.
QMenu* DocumentMenu(QMainWindow& window, const QString& title);

// Moves a document's own file commands (Save, Save As, ...), added at the end
// of the File menu, to their place after Open and before Close and Quit.
void PlaceFileCommands(QMainWindow& window, const QList<QAction*>& commands);

// Printing the document: the print panel offers its file's name with ".pdf";
// `print` writes the file chosen.
void BeginPrintDocument(QMainWindow& window, const platform::Document& document,
                        std::function<bool(const std::filesystem::path& path)> print);
// File > Print to PDF (Ctrl+P), BeginPrintDocument, among the document's file commands.
QAction* AddPrintCommand(QMainWindow& window, const platform::Document& document,
                         std::function<bool(const std::filesystem::path& path)> print);

// A command of a window's menu: its title, the object name tests and toolbars find
// it by, its keys (none when empty, active while its window is) and what it does.
QAction* AddMenuAction(QMenu* menu, const QString& title, const QString& objectName, const QKeySequence& keys,
                       std::function<void()> command);

} // namespace tarvex

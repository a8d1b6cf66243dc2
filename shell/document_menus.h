// The menus of a document window: the shell's commands every window has (New
// Schematic, New Netlist, New Symbol, Open, Close and Quit with Linux shortcuts
// from the platform's key table; Control Panel and About Tarvex, which open the
// application's windows through the entries it installed, shell/application_windows.h),
// the lists of Recent Files and of the open documents' windows (Window), and the
// window's own menus laid out from its command table.
//
// Every window's bar keeps the desktop's order: File, Edit, View, the
// document's own menus, Simulate, Tools, Window, Help. A window's own File
// commands (Save, Save As, ...) stand after Open and before Close and Quit.
#pragma once

#include "shell/command_table.h"

#include <QList>

#include <filesystem>
#include <functional>
#include <vector>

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

// Moves a document's own file commands (Save, Save As, ...), added at the end
// of the File menu, to their place after Open and before Close and Quit.
void PlaceFileCommands(QMainWindow& window, const QList<QAction*>& commands);
// File > Print to PDF (Ctrl+P), BeginPrintDocument, among the document's file commands.
QAction* AddPrintCommand(QMainWindow& window, const platform::Document& document,
                         std::function<bool(const std::filesystem::path& path)> print);
// A command of a window's menu: its title, the object name tests and toolbars find
// it by, its keys (none when empty, active while its window is) and what it does.
QAction* AddMenuAction(QMenu* menu, const QString& title, const QString& objectName, const QKeySequence& keys,
                       std::function<void()> command);

// The shell's commands and lists, then the window's own menus, into the window's bar.
void InstallWindowMenus(QMainWindow& window, CommandSet& commands, const std::vector<MenuLayout>& menus = {});

// The window's menu of this title (mnemonic '&' ignored), made and placed in
// the bar's order when the window has none yet.
QMenu* DocumentMenu(QMainWindow& window, const QString& title);

// Whether the menu lists documents (Recent Files, Window) rather than holding commands.
bool IsDocumentList(const QMenu& menu);

// Printing the document: the print panel offers its file's name with ".pdf";
// `print` writes the file chosen.
void BeginPrintDocument(QMainWindow& window, const platform::Document& document,
                        std::function<bool(const std::filesystem::path& path)> print);
// The command "Print to PDF" (Ctrl+P, "printAction"): BeginPrintDocument, its image "Print".
Command PrintCommand(QMainWindow& window, const platform::Document& document,
                     std::function<bool(const std::filesystem::path& path)> print);

} // namespace tarvex

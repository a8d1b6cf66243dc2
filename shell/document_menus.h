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

#include <filesystem>
#include <functional>
#include <vector>

class QMainWindow;
class QMenu;
class QString;

namespace tarvex {

namespace platform {
class Document;
} // namespace platform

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

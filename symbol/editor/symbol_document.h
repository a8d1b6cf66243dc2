// The document of a symbol window (type "ASYdocument"): one symbol read from a
// .asy file (or a new, empty one), edited in place by the window's view and its
// undo history, saved through a temporary file with the extension ".asy"
// (a new symbol is named Symbol1.asy, Symbol2.asy, ... in the documents folder),
// printed on one page, and the schematic behind a hierarchical block symbol
// opened. A save reloads the loaded symbols of that name, and every open
// schematic redraws with them. Items held by the pointer in one symbol window
// are dropped into the next symbol window that becomes active.
#pragma once

#include "schematic/model/schematic_records.h"
#include "shell/command_table.h"
#include "shell/placeholder_document.h"

#include <filesystem>
#include <string>

class QMainWindow;
class QMenu;

namespace tarvex {

class SymbolView;

class SymbolDocument : public ShellDocument {
public:
    SymbolDocument();
    ~SymbolDocument() override;

    bool ReadFromFile(const std::filesystem::path& path, std::wstring& error) override;
    void MakeWindowControllers() override;
    // A symbol has nothing to run.
    void RunSimulation() override {}

    // Saves to the document's file, naming a new symbol first (PathName); false
    // with the alert "Trouble writing schematic to path: ..." when it fails, the
    // symbol staying marked as changed.
    bool Save() override;
    // Saves to the path given its ".asy" extension; the document takes that file.
    bool SaveAs(const std::filesystem::path& path);
    // The panel of Save As.
    void AskSaveAs();
    // The path a save writes: the document's file with ".asy", or a new symbol's name.
    std::wstring PathName();
    // The symbol on one portrait page of PDF; false when the file cannot be written.
    bool PrintToPdf(const std::filesystem::path& path);
    // The schematic of a hierarchical block symbol, opened or brought forward.
    void OnOpenSchematic();

    sSymbol& Symbol() { return m_symbol; }
    SymbolView* View() const { return m_view; }
    QMenu* ContextMenu() const { return m_contextMenu; }
    // Undo and Redo, in the Edit menu and the context menu, follow the history.
    void ConfigureMenu();
    // The window's commands, made from its table when the window is.
    CommandSet& Commands() { return m_commands; }

private:
    // The window's commands, one row each.
    CommandTable CommandRows(QMainWindow& window);
    void Changed();
    void UpdateTitle();
    void OnBecomeKey();
    void OnResignKey();

    sSymbol m_symbol{};
    SymbolView* m_view = nullptr;
    QMenu* m_contextMenu = nullptr;
    CommandSet m_commands;
    std::wstring m_path;
};

// Makes symbol windows serve "ASYdocument" in every shell made from now on.
void RegisterSymbolDocuments();

} // namespace tarvex

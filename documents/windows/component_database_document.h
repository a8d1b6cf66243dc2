// The documents of the part databases (standard.cap; .ind and .bead; .res): the
// records as a table with one column per field and an empty row at the end
// where a new record is typed. Cells are edited in place (a refused value
// beeps), rows are cut, copied, pasted and deleted as tab-separated lines, a
// header click sorts by that column (again: reversed), and Sort & Unique keeps
// one record per part. Saving writes the rows in the table's order; what was
// not edited is written back exactly as it was read. The model lists
// (.bjt, .dio, .jft, .mos) open as netlist text that does not run.
#pragma once

#include "documents/data/component_archive.h"
#include "platform/document.h"
#include "shell/command_table.h"

#include <filesystem>
#include <string>
#include <vector>

class QMainWindow;
class QTableView;

namespace tarvex {

class ComponentTableModel;

class ComponentDatabaseDocument : public platform::Document {
public:
    ComponentDatabaseDocument(std::string typeName, ComponentKind kind);
    ~ComponentDatabaseDocument() override;

    // A part database of the kind; one of no records opens too, so that an
    // emptied database can be filled again.
    bool ReadFromFile(const std::filesystem::path& path, std::wstring& error) override;
    void MakeWindowControllers() override;
    bool Save() override;
    bool SaveAs(const std::filesystem::path& target);

    void Delete();
    void Copy();
    void Cut();
    void Paste();
    void SortAndUniqueAction();
    void SortByColumn(int column);
    // The selected rows, ascending (the empty row included when selected).
    std::vector<std::size_t> SelectedRows() const;
    // What the last Sort & Unique reported ("" when it removed nothing).
    const std::wstring& LastReport() const { return m_lastReport; }

    ComponentKind Kind() const { return m_kind; }
    const ComponentRows& Rows() const { return m_db; }
    QTableView* Table() const { return m_tableView; }
    void RowsChanged(bool edited);
    // The window's commands, made from its table when the window is.
    CommandSet& Commands() { return m_commands; }

private:
    // The window's commands, one row each.
    CommandTable CommandRows(QMainWindow& window);
    // The panel of Save As.
    void AskSaveAs();
    // Whether a record is selected (the empty row alone is none).
    bool HasSelectedRecord() const;
    // Whether the clipboard holds rows of the database's kind.
    bool ClipboardHasRows() const;
    bool PrintToPdf(const std::filesystem::path& path);
    void LayOutColumns();

    ComponentKind m_kind;
    ComponentRows m_db;
    std::vector<unsigned char> m_fileData;
    QTableView* m_tableView = nullptr;
    ComponentTableModel* m_model = nullptr;
    std::wstring m_lastReport;
    CommandSet m_commands;
};

// The classes that serve the part databases and the model lists in the application.
void RegisterComponentDatabaseDocuments();

} // namespace tarvex

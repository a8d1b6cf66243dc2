// The start window that launch shows when no file was named: recent files, a new
// schematic, an existing schematic, the examples, and more choices (any file, a
// new netlist or symbol). The user's choice is a code, as shell/application_windows.h
// lists them; InstallApplicationWindows (app/gui/application_start.h) gives the
// document registry this window.
#pragma once

#include "shell/application_windows.h"

#include <QDialog>

#include <filesystem>
#include <string>
#include <vector>

class QListWidget;
class QPushButton;
class QTableWidget;

namespace tarvex {

namespace platform {
class Document;
}
class ShellDocuments;
class StartWindow;

// The recent-files sheet: ends with the chosen row + 1, or 0.
class SelectRecentFile : public QDialog {
public:
    SelectRecentFile(ShellDocuments& documents, QWidget* parent);
    void UpdateGUIfromData();
    void OnOK();
    void OnCancel();

private:
    ShellDocuments& m_documents;
    QTableWidget* m_tableView = nullptr;
};

// The more-choices sheet: 4 open any file, 6 new netlist, 7 new symbol,
// 8 back to the previous choices, 1 cancel.
class MoreStartChoices : public QDialog {
public:
    explicit MoreStartChoices(StartWindow* owner);

private:
    StartWindow* m_owner;
};

class StartWindow : public QDialog, public StartChooser {
public:
    explicit StartWindow(ShellDocuments& documents);
    ~StartWindow() override;

    // Before each showing: no choice yet, the recent button enabled only when
    // there are recent files, the examples listed anew.
    void WindowDidLoad() override;
    // Keeps the size; centred across, its top at 0.3 of the free height.
    void PlaceOnScreen() override;
    // Shows the window modally until a choice ends it.
    void RunModal() override;

    int Code() const override { return m_code; }
    platform::Document* OpenedDocument() const override { return m_id; }
    void SetChoice(int code, platform::Document* document) override;

    // The example files (below the examples folder), in name order.
    static std::vector<std::filesystem::path> ExampleFiles();

    void OnOpenSchematic();
    void TryToOpen();
    void OnNewSchematic();
    void OnNewDeck();
    void OnNewSymbol();
    void OnCancel();
    void OnRecentFile();
    void EndSelectRecentFile(int code);
    void OnMoreChoices();
    void EndMoreStartChoices(int code);
    void OnOpenExample();
    void OverAndOut();

    void reject() override { OnCancel(); }

private:
    ShellDocuments& m_documents;
    QPushButton* m_recentButton = nullptr;
    QListWidget* m_examplesList = nullptr;
    SelectRecentFile* m_theSelectRecentFile = nullptr;
    MoreStartChoices* m_theMoreStartChoices = nullptr;
    std::wstring m_File;
    platform::Document* m_id = nullptr;
    int m_code = 2;
};

} // namespace tarvex

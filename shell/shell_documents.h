// The application's document controller as the shell drives it: the type of the
// next new document, the start window at launch, the file of the "-Run" option,
// and the calls with which the front end opens, finds and shows documents. Types
// whose document class has not been registered open as placeholders.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace tarvex {

namespace platform {
class Document;
class DocumentController;
class Settings;
} // namespace platform

class StartChooser;

class ShellDocuments {
public:
    using DocumentClass = std::function<std::unique_ptr<platform::Document>()>;

    explicit ShellDocuments(platform::Settings& settings);
    ~ShellDocuments();
    ShellDocuments(const ShellDocuments&) = delete;
    ShellDocuments& operator=(const ShellDocuments&) = delete;

    // The one of the running application (null when there is none).
    static ShellDocuments* Shared();

    platform::DocumentController& Controller() { return *m_controller; }
    // The preferences' store, where a change of settings is written.
    platform::Settings& UserSettings() { return m_settings; }
    // The class that serves a type from now on.
    void RegisterDocumentClass(const std::string& typeName, DocumentClass make);
    // A class that every ShellDocuments made later serves: the document windows
    // above the shell register theirs before the application starts.
    static void RegisterStartUpDocumentClass(const std::string& typeName, DocumentClass make);
    // What a saved symbol file asks of the other windows (the schematics take up
    // the symbol read again): the schematic windows register it, the symbol
    // window calls it after each save with the file's path.
    using SymbolSavedSlot = std::function<void(const std::wstring& path)>;
    static void SetSymbolSavedSlot(SymbolSavedSlot slot);
    static void SymbolSaved(const std::wstring& path);

    // The type of the next untitled document, taken once; else a schematic.
    std::string DefaultType();
    // The New commands: an untitled schematic, symbol or netlist, without the start window.
    void NewDocument();
    void NewSymbol();
    void NewDeck();

    // What launch and the New commands ask for: the "-Run" file (opened, and run
    // for .asc, .cir, .net and .sp), an untitled document for a New command or
    // after a software update, otherwise the start window's choice. Null when the
    // start window was cancelled.
    platform::Document* OpenUntitledDocumentAndDisplay();

    // The start window, made on first use and kept; null when the application
    // installed none (shell/application_windows.h).
    StartChooser* StartDialog();

    // Makes a document of the type from the file and shows it; null when it
    // cannot be read (the reader's message in `error` when it gave one). With
    // addToRecent the file enters the recent list.
    platform::Document* OpenDocumentAs(const std::filesystem::path& path, const std::string& typeName,
                                       bool addToRecent, std::wstring* error = nullptr);
    // The open document of the file, its window shown with `show`; null when none.
    platform::Document* DocumentForPath(const std::filesystem::path& path, bool show);
    // The open document of the file, shown; else the file opened by the type of
    // the text after its path's last '.'.
    platform::Document* OpenOrShowDocument(const std::filesystem::path& path, bool addToRecent,
                                           std::wstring* error = nullptr);
    // Before a run: every open schematic and netlist with unsaved edits is saved
    // to its file, since the run may read it. Untitled ones have no file a run
    // could read and are left alone.
    void SaveEditedDocumentsBeforeRun();
    // What a failed open of the file shows: the file's name and why it did not
    // open (it is missing, a folder, unreadable or empty, else the reader's
    // message, else that its contents are not a form Tarvex reads).
    static void ShowOpenFailure(const std::filesystem::path& path, const std::wstring& error);
    static std::wstring OpenFailureText(const std::filesystem::path& path, const std::wstring& error);
    // Only the reason, as a clause ("the file does not exist.").
    static std::wstring OpenFailureReason(const std::filesystem::path& path, const std::wstring& error);

private:
    platform::Document* MakeUntitledAndShow(const std::string& typeName);

    platform::Settings& m_settings;
    std::unique_ptr<platform::DocumentController> m_controller;
    std::map<std::string, DocumentClass> m_classes;
    std::unique_ptr<StartChooser> m_dialog;
    bool m_doingNewDocument = false;
    std::string m_newDocType;
};

} // namespace tarvex

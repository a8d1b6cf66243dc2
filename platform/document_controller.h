// The application's document controller: which type a file is read as, the open
// documents in the order they were opened, finding one by its file, new untitled
// documents, and the list of recent files (kept in the settings). Which class
// serves a type is the factory's choice, given by the views above this floor.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tarvex::platform {

class Document;
class Settings;

class DocumentController {
public:
    using TypeOfFile = std::function<std::string(const std::filesystem::path& path)>;
    using Factory = std::function<std::unique_ptr<Document>(const std::string& typeName)>;

    static constexpr std::size_t kMaxRecentDocuments = 10;
    static constexpr const char* kRecentDocumentsKey = "RecentDocuments";

    DocumentController(Settings& settings, TypeOfFile typeOfFile, Factory factory);
    ~DocumentController();
    DocumentController(const DocumentController&) = delete;
    DocumentController& operator=(const DocumentController&) = delete;

    std::string TypeForFile(const std::filesystem::path& path) const { return m_typeOfFile(path); }

    // A new document of the type read from the file, added to the open
    // documents (not shown); null with the reader's message when it cannot be read.
    Document* MakeDocumentWithContents(const std::filesystem::path& path, const std::string& typeName,
                                       std::wstring* error = nullptr);
    // A new untitled document of the type ("Untitled", "Untitled 2", ...), added, not shown.
    Document* MakeUntitledDocument(const std::string& typeName);

    // The open document of that file (the same file by any path to it); null when none.
    Document* DocumentForPath(const std::filesystem::path& path) const;
    std::vector<Document*> Documents() const;
    std::vector<Document*> DocumentsOfType(const std::string& typeName) const;
    // Before a quit: each document with unsaved edits, in the order they were
    // opened, is brought to the front and asked whether to save them. False at
    // the first that must stay open (Cancel, or a save that did not happen): the
    // quit is off, every document stays open with its edits.
    bool ReviewEditedDocuments();
    // Closes the document and its window (without asking).
    void CloseDocument(Document* document);
    void CloseAllDocuments();

    // The recent files, the latest first; each note writes the settings at once.
    std::vector<std::filesystem::path> RecentDocuments() const;
    void NoteNewRecentDocument(const std::filesystem::path& path);

    // Called when a document's window went away.
    void DocumentClosed(Document* document);

    // Called after a document was added or closed.
    std::function<void()> onDocumentsChanged;

private:
    Document* Adopt(std::unique_ptr<Document> document);

    Settings& m_settings;
    TypeOfFile m_typeOfFile;
    Factory m_factory;
    std::vector<std::unique_ptr<Document>> m_documents;
    int m_untitledCount = 0;
};

} // namespace tarvex::platform

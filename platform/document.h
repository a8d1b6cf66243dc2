// One open document: a file (or an untitled one) of a document type, and the
// window that shows it. The document controller owns every document; closing its
// window closes the document, after asking whether to save unsaved edits.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

class QMainWindow;

namespace tarvex::platform {

class DocumentController;

// The answers to "Save changes to ... before closing?".
enum class CloseAnswer { Save, DontSave, Cancel };

// Asks the question in a message box (Save, Don't Save, Cancel; Save the default)
// unless a function was set in its place, as tests do; an empty function brings
// the box back. Returns the function it replaces.
using CloseQuestion = std::function<CloseAnswer(const std::wstring& text)>;
CloseQuestion SetCloseQuestion(CloseQuestion question);

class Document {
public:
    explicit Document(std::string typeName);
    virtual ~Document();
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    // The type, which is also the name of the document's kind ("ASCdocument" ...).
    const std::string& TypeName() const { return m_typeName; }
    // The file; empty while the document is untitled.
    const std::filesystem::path& FilePath() const { return m_filePath; }
    // The file's name, or the untitled name the controller gave.
    std::wstring DisplayName() const;

    // Reads the file into the document; false with a message when it cannot.
    // The controller calls it once, before the windows are made.
    virtual bool ReadFromFile(const std::filesystem::path& path, std::wstring& error) = 0;
    // Makes the document's window (once).
    virtual void MakeWindowControllers() = 0;

    // Shows the window, made first when needed, and brings it to the front.
    void ShowWindows();
    QMainWindow* MainWindow() const { return m_window; }

    bool IsEdited() const { return m_edited; }
    void SetEdited(bool edited) { m_edited = edited; }

    // Saves to the document's file; false when not saved (a failed save, or an
    // untitled document whose name was not given). A document that cannot be
    // edited has nothing to save.
    virtual bool Save() { return true; }
    // Before the window closes or the application quits: with unsaved edits,
    // asks whether to save them first. False when the window must stay open (the
    // user cancelled, or the save did not happen).
    bool MayClose();

protected:
    // A Save As gives the document its new file.
    void SetFilePath(const std::filesystem::path& path) { m_filePath = path; }
    // After the document was written to the file (a Save or Save As): the file is
    // the document's, and the latest of the recent files.
    void SetSavedFilePath(const std::filesystem::path& path);
    // The document's window: the document closes when the window goes away.
    void SetMainWindow(QMainWindow* window);

private:
    friend class DocumentController;

    std::string m_typeName;
    std::filesystem::path m_filePath;
    std::wstring m_untitledName;
    QMainWindow* m_window = nullptr; // cleared when the window is destroyed
    DocumentController* m_controller = nullptr;
    bool m_edited = false;
};

} // namespace tarvex::platform

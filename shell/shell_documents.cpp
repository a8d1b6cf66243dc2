/*
 * Decides which document opens, and as what type, at launch, for the New commands and for files
 * given by path. The platform controller makes the documents and finds the open ones; it calls
 * back here for the class of a type name. The New commands only note a type and a flag, which
 * OpenUntitledDocumentAndDisplay and DefaultType then use up. One instance is published for the
 * rest of the program, and a failed open is turned into a sentence for an alert.
 */
#include "shell/shell_documents.h"

#include "frontend/base/start_up_state.h"
#include "platform/alerts.h"
#include "platform/document.h"
#include "platform/document_controller.h"
#include "platform/path_text.h"
#include "shell/application_windows.h"
#include "shell/document_types.h"
#include "shell/placeholder_document.h"

#include <cerrno>
#include <cstdio>
#include <string_view>
#include <system_error>
#include <utility>


namespace tarvex {

namespace {

ShellDocuments* g_shellDocuments = nullptr;

// Built on the first call, so a class can be registered from another source file's static
// initializer, whatever order those run in.
std::map<std::string, ShellDocuments::DocumentClass>& StartUpClasses() {
    static std::map<std::string, ShellDocuments::DocumentClass> classes;
    return classes;
}

ShellDocuments::SymbolSavedSlot& SymbolSavedHandler() {
    static ShellDocuments::SymbolSavedSlot slot;
    return slot;
}

// Ignores ASCII case by lowering `extension` alone, so `wanted` must be given in lower case. The
// terminating zeros are compared too: "ASC" matches "asc", while "as" and "asci" do not.
bool ExtensionIs(const wchar_t* extension, const wchar_t* wanted) {
    if (!extension) return false;
    for (;; ++extension, ++wanted) {
        const wchar_t c = (*extension >= L'A' && *extension <= L'Z') ? *extension + 32 : *extension;
        if (c != *wanted) return false;
        if (!c) return true;
    }
}

} // namespace

ShellDocuments::ShellDocuments(platform::Settings& settings) : m_settings(settings) {
    // The class is looked up when a document is made, not now, so the map may be filled after the
    // controller exists and later registrations count as well.
    m_controller = std::make_unique<platform::DocumentController>(
        settings, [](const std::filesystem::path& path) { return DocumentTypeForFile(path); },
        [this](const std::string& typeName) -> std::unique_ptr<platform::Document> {
            const auto found = m_classes.find(typeName);
            if (found != m_classes.end()) return found->second();
            return std::make_unique<PlaceholderDocument>(typeName);
        });
    // A copy: start-up classes registered after this point do not reach this instance.
    m_classes = StartUpClasses();
    g_shellDocuments = this;
}

void ShellDocuments::RegisterStartUpDocumentClass(const std::string& typeName, DocumentClass make) {
    StartUpClasses()[typeName] = std::move(make);
}

void ShellDocuments::SetSymbolSavedSlot(SymbolSavedSlot slot) { SymbolSavedHandler() = std::move(slot); }

void ShellDocuments::SymbolSaved(const std::wstring& path) {
    if (SymbolSavedHandler()) SymbolSavedHandler()(path);
}

// Looks at the disk anew after the failed open, and what it finds there goes before the reader's
// message. That message counts only for a file that exists, is no folder, can be opened and is not
// empty.
std::wstring ShellDocuments::OpenFailureReason(const std::filesystem::path& path, const std::wstring& error) {
    std::error_code ec;
    const std::filesystem::file_status status = std::filesystem::status(path, ec);
    if (!std::filesystem::exists(status)) return L"the file does not exist.";
    if (std::filesystem::is_directory(status)) return L"it is a folder, not a file.";
    if (std::FILE* file = std::fopen(path.string().c_str(), "rb")) {
        std::fclose(file);
    } else {
        return errno == EACCES ? L"you have no permission to read it." : L"it cannot be read.";
    }
    if (std::filesystem::is_regular_file(status) && std::filesystem::file_size(path, ec) == 0 && !ec)
        return L"the file is empty.";
    // The readers' general message, or one that goes on to say why.
    constexpr std::wstring_view kGeneral = L"Trouble opening that file";
    // "Trouble opening that file: bad header" gives "bad header". The general text alone, or with
    // nothing after the colon, says no more than the caller's own sentence and falls through to
    // the last line.
    if (error.compare(0, kGeneral.size(), kGeneral) == 0) {
        const std::wstring rest = error.substr(kGeneral.size());
        if (rest.size() > 2 && rest.compare(0, 2, L": ") == 0) return rest.substr(2);
    } else if (!error.empty()) {
        return error;
    }
    return L"its contents are not in a form Tarvex reads.";
}

std::wstring ShellDocuments::OpenFailureText(const std::filesystem::path& path, const std::wstring& error) {
    return L"Trouble opening \"" + platform::PathText(path) + L"\": " + OpenFailureReason(path, error);
}

void ShellDocuments::ShowOpenFailure(const std::filesystem::path& path, const std::wstring& error) {
    platform::ShowAlert(OpenFailureText(path, error));
}

ShellDocuments::~ShellDocuments() {
    // The documents close while the controller, the class map and Shared() still work, so code
    // that runs on closing can use them.
    m_dialog.reset();
    m_controller->CloseAllDocuments();
    // A newer instance may have taken the pointer over, and its entry must stay.
    if (g_shellDocuments == this) g_shellDocuments = nullptr;
}

ShellDocuments* ShellDocuments::Shared() { return g_shellDocuments; }

void ShellDocuments::RegisterDocumentClass(const std::string& typeName, DocumentClass make) {
    m_classes[typeName] = std::move(make);
}

std::string ShellDocuments::DefaultType() {
    // The exchange empties the noted type, so it serves one document: after NewSymbol the first
    // call gives a symbol, the next a schematic.
    if (!m_newDocType.empty()) return std::exchange(m_newDocType, std::string());
    return kSchematicDocument;
}

void ShellDocuments::NewDocument() {
    m_doingNewDocument = true;
    OpenUntitledDocumentAndDisplay();
}

void ShellDocuments::NewSymbol() {
    m_newDocType = kSymbolDocument;
    NewDocument();
}

void ShellDocuments::NewDeck() {
    m_newDocType = kNetlistDocument;
    NewDocument();
}

platform::Document* ShellDocuments::MakeUntitledAndShow(const std::string& typeName) {
    platform::Document* document = m_controller->MakeUntitledDocument(typeName);
    if (document) document->ShowWindows();
    return document;
}

StartChooser* ShellDocuments::StartDialog() {
    // With no maker installed the pointer stays null, and the next call looks again.
    if (!m_dialog)
        if (const auto& make = InstalledApplicationWindows().makeStartWindow) m_dialog = make(*this);
    return m_dialog.get();
}

platform::Document* ShellDocuments::OpenUntitledDocumentAndDisplay() {
    if (g_runAtStart) {
        // Cleared before the open, so the file is taken once and a later call goes on to the cases
        // below. A failed open returns null from this branch, with no untitled document in its
        // place.
        g_runAtStart = false;
        const wchar_t* extension = TextAfterLastDot(g_runAtStartPath);
        // Any other extension, or none, opens as a netlist but is not run: "a.cir" runs, "a.txt"
        // is only shown.
        std::string type = kNetlistDocument;
        bool run = false;
        if (ExtensionIs(extension, L"asc")) {
            type = kSchematicDocument;
            run = true;
        } else if (ExtensionIs(extension, L"asy")) {
            type = kSymbolDocument;
        } else {
            run = ExtensionIs(extension, L"cir") || ExtensionIs(extension, L"net") || ExtensionIs(extension, L"sp");
        }
        std::wstring error;
        const std::filesystem::path path = platform::PathFromText(g_runAtStartPath);
        platform::Document* document = OpenDocumentAs(path, type, true, &error);
        if (!document) ShowOpenFailure(path, error);
        // The cast gives null for a failed open and for a document that is not a ShellDocument, so
        // neither is run.
        if (run)
            if (auto* runnable = dynamic_cast<ShellDocument*>(document)) runnable->RunSimulation();
        return document;
    }
    if (m_doingNewDocument || g_softwareUpdated) {
        m_doingNewDocument = false;
        return MakeUntitledAndShow(DefaultType());
    }

    StartChooser* start = StartDialog();
    if (!start) return MakeUntitledAndShow(DefaultType());
    start->WindowDidLoad();
    start->PlaceOnScreen();
    if (g_authorRelease) start->SetChoice(1, nullptr);
    else start->RunModal();

    platform::Document* document = start->OpenedDocument();
    // The code sets the type for an untitled document, which is made only when the start window
    // opened no document itself. Code 5 drops whatever was opened, so it ends in an untitled
    // schematic; 3 and 4 forget a noted type, which leaves DefaultType its schematic.
    switch (start->Code()) {
    case 1:
        return nullptr;
    case 3:
    case 4:
        m_newDocType.clear();
        break;
    case 5:
        m_newDocType = kSchematicDocument;
        document = nullptr;
        break;
    case 6:
        m_newDocType = kNetlistDocument;
        break;
    case 7:
        m_newDocType = kSymbolDocument;
        break;
    default:
        break;
    }
    if (document) return document;
    return MakeUntitledAndShow(DefaultType());
}

platform::Document* ShellDocuments::OpenDocumentAs(const std::filesystem::path& path, const std::string& typeName,
                                                   bool addToRecent, std::wstring* error) {
    platform::Document* document = m_controller->MakeDocumentWithContents(path, typeName, error);
    if (!document) return nullptr;
    // The path noted is the one the document reports, not the argument, and a failed open never
    // gets this far.
    if (addToRecent) m_controller->NoteNewRecentDocument(document->FilePath());
    document->ShowWindows();
    return document;
}

platform::Document* ShellDocuments::DocumentForPath(const std::filesystem::path& path, bool show) {
    platform::Document* document = m_controller->DocumentForPath(path);
    if (document && show) document->ShowWindows();
    return document;
}

void ShellDocuments::SaveEditedDocumentsBeforeRun() {
    for (platform::Document* document : m_controller->Documents())
        if (document->IsEdited() && !document->FilePath().empty())
            if (auto* shell = dynamic_cast<ShellDocument*>(document)) shell->Save();
}

platform::Document* ShellDocuments::OpenOrShowDocument(const std::filesystem::path& path, bool addToRecent,
                                                       std::wstring* error) {
    // For a file already open, its type is not worked out again, the recent list is not touched
    // and `error` is not written.
    if (platform::Document* open = DocumentForPath(path, true)) return open;
    const std::wstring text = platform::PathText(path);
    return OpenDocumentAs(path, DocumentTypeForExtension(TextAfterLastDot(text)), addToRecent, error);
}

} // namespace tarvex

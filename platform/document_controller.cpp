/*
 * Owns the open documents and hands out plain pointers to them. Both ways of making a document end
 * in Adopt, which links it to this controller, appends it and reports the change; closing ends in
 * DocumentClosed, which unlinks and destroys it. Paths go through ComparablePath before they are
 * stored or looked up. The recent files are not cached: each call reads them from the settings.
 */
#include "platform/document_controller.h"

#include "platform/document.h"
#include "platform/path_text.h"
#include "platform/settings.h"

#include <algorithm>
#include <system_error>

namespace tarvex::platform {

namespace {

std::filesystem::path ComparablePath(const std::filesystem::path& path) {
    std::error_code error;
    // Links are resolved in the part of the path that exists and the rest is normalised, so a file
    // not yet on disk has a comparable form too. On an error the absolute path, tidied by text
    // alone, stands in.
    std::filesystem::path canonical = std::filesystem::weakly_canonical(path, error);
    return error ? std::filesystem::absolute(path, error).lexically_normal() : canonical;
}

// Compares addresses only and never looks into `document`, so it may be asked about one that has
// already been destroyed.
std::vector<std::unique_ptr<Document>>::iterator FindDocument(std::vector<std::unique_ptr<Document>>& documents,
                                                              const Document* document) {
    return std::find_if(documents.begin(), documents.end(),
                        [document](const std::unique_ptr<Document>& d) { return d.get() == document; });
}

} // namespace

DocumentController::DocumentController(Settings& settings, TypeOfFile typeOfFile, Factory factory)
    : m_settings(settings), m_typeOfFile(std::move(typeOfFile)), m_factory(std::move(factory)) {}

// onDocumentsChanged, when set, still runs for each document closed here, so whatever it captures
// must outlive the controller.
DocumentController::~DocumentController() { CloseAllDocuments(); }

Document* DocumentController::Adopt(std::unique_ptr<Document> document) {
    document->m_controller = this;
    m_documents.push_back(std::move(document));
    if (onDocumentsChanged) onDocumentsChanged();
    return m_documents.back().get();
}

Document* DocumentController::MakeDocumentWithContents(const std::filesystem::path& path, const std::string& typeName,
                                                       std::wstring* error) {
    std::unique_ptr<Document> document = m_factory(typeName);
    if (!document) return nullptr;
    const std::filesystem::path file = ComparablePath(path);
    std::wstring message;
    if (!document->ReadFromFile(file, message)) {
        if (error) *error = message;
        return nullptr;
    }
    // Set only after a successful read. On failure the unique_ptr destroys the document and Adopt
    // is not reached, so neither the list nor onDocumentsChanged is touched.
    document->m_filePath = file;
    return Adopt(std::move(document));
}

Document* DocumentController::MakeUntitledDocument(const std::string& typeName) {
    std::unique_ptr<Document> document = m_factory(typeName);
    if (!document) return nullptr;
    // Counted only once the factory has delivered, and never lowered: after "Untitled 2" is closed
    // the next one is "Untitled 3".
    ++m_untitledCount;
    document->m_untitledName = m_untitledCount == 1 ? L"Untitled" : L"Untitled " + std::to_wstring(m_untitledCount);
    return Adopt(std::move(document));
}

Document* DocumentController::DocumentForPath(const std::filesystem::path& path) const {
    const std::filesystem::path wanted = ComparablePath(path);
    for (const auto& document : m_documents)
        if (!document->FilePath().empty() && document->FilePath() == wanted) return document.get();
    return nullptr;
}

std::vector<Document*> DocumentController::Documents() const {
    std::vector<Document*> out;
    for (const auto& document : m_documents) out.push_back(document.get());
    return out;
}

std::vector<Document*> DocumentController::DocumentsOfType(const std::string& typeName) const {
    std::vector<Document*> out;
    for (const auto& document : m_documents)
        if (document->TypeName() == typeName) out.push_back(document.get());
    return out;
}

void DocumentController::DocumentClosed(Document* document) {
    const auto found = FindDocument(m_documents, document);
    if (found == m_documents.end()) return;
    // Ownership leaves the list before the document is destroyed, so a nested call for the same
    // document finds nothing and returns instead of deleting it twice.
    std::unique_ptr<Document> closing = std::move(*found);
    m_documents.erase(found);
    closing->m_controller = nullptr;
    closing.reset();
    if (onDocumentsChanged) onDocumentsChanged();
}

bool DocumentController::ReviewEditedDocuments() {
    // Walks a copy of the list, because a document closed during a question would invalidate
    // iterators into m_documents.
    for (Document* document : Documents()) {
        // An earlier answer may have closed it (a question's own events run meanwhile).
        if (FindDocument(m_documents, document) == m_documents.end() || !document->IsEdited()) continue;
        document->ShowWindows();
        if (!document->MayClose()) return false;
    }
    return true;
}

void DocumentController::CloseDocument(Document* document) { DocumentClosed(document); }

void DocumentController::CloseAllDocuments() {
    while (!m_documents.empty()) DocumentClosed(m_documents.back().get());
}

std::vector<std::filesystem::path> DocumentController::RecentDocuments() const {
    std::vector<std::filesystem::path> out;
    for (const std::wstring& entry : m_settings.StringList(kRecentDocumentsKey))
        if (!entry.empty()) out.push_back(PathFromText(entry));
    return out;
}

void DocumentController::NoteNewRecentDocument(const std::filesystem::path& path) {
    const std::filesystem::path file = ComparablePath(path);
    std::vector<std::wstring> entries = {PathText(file)};
    // The new file is already the first entry, so at most nine old ones follow: with ten stored
    // and none equal to it, the oldest drops out. Skipping an equal entry moves a known file to
    // the front.
    for (const std::filesystem::path& old : RecentDocuments())
        if (old != file && entries.size() < kMaxRecentDocuments) entries.push_back(PathText(old));
    m_settings.SetStringList(kRecentDocumentsKey, entries);
}

} // namespace tarvex::platform

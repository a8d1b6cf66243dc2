/*
 * Ties the life of a document to that of its window, in both directions. SetMainWindow installs a
 * filter that puts close events to MayClose, and an accepted close deletes the window, which
 * clears the pointer and notifies the controller. Destroying the document first deletes the window
 * without that notification. The close question goes through one process-wide hook, with a message
 * box as the fallback.
 */
#include "platform/document.h"

#include "platform/document_controller.h"
#include "platform/path_text.h"

#include <QEvent>
#include <QMainWindow>
#include <QMessageBox>
#include <QObject>

#include <utility>

namespace tarvex::platform {

namespace {

CloseQuestion& CloseQuestionHook() {
    static CloseQuestion question;
    return question;
}

CloseAnswer AskCloseQuestion(QWidget* parent, const std::wstring& text) {
    if (const CloseQuestion& hook = CloseQuestionHook()) return hook(text);
    const auto answer = QMessageBox::question(parent, QStringLiteral("Tarvex"), QString::fromStdWString(text),
                                              QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel,
                                              QMessageBox::Save);
    return answer == QMessageBox::Save      ? CloseAnswer::Save
           : answer == QMessageBox::Discard ? CloseAnswer::DontSave
                                            : CloseAnswer::Cancel;
}

// Holds back a close of the document's window (its close button, File > Close)
// until the document agrees, so that no unsaved edit goes without a word.
class CloseGuard : public QObject {
public:
    CloseGuard(Document& document, QObject* window) : QObject(window), m_document(document) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Returning true keeps the event from the window, so it stays open and WA_DeleteOnClose
        // does not act.
        if (event->type() == QEvent::Close && !m_document.MayClose()) {
            event->ignore();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    Document& m_document;
};

} // namespace

CloseQuestion SetCloseQuestion(CloseQuestion question) {
    return std::exchange(CloseQuestionHook(), std::move(question));
}

Document::Document(std::string typeName) : m_typeName(std::move(typeName)) {}

Document::~Document() {
    if (QMainWindow* window = m_window) {
        // The destroyed handler captures this document, so it is disconnected before the delete;
        // otherwise it would report a document already in destruction to the controller.
        m_window = nullptr;
        QObject::disconnect(window, nullptr, nullptr, nullptr);
        delete window;
    }
}

std::wstring Document::DisplayName() const {
    if (m_filePath.empty()) return m_untitledName;
    return PathText(m_filePath.filename());
}

void Document::SetSavedFilePath(const std::filesystem::path& path) {
    m_filePath = path;
    if (m_controller) m_controller->NoteNewRecentDocument(path);
}

void Document::ShowWindows() {
    if (!m_window) MakeWindowControllers();
    // Still null if MakeWindowControllers did not call SetMainWindow.
    if (!m_window) return;
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

bool Document::MayClose() {
    if (!m_edited) return true;
    switch (AskCloseQuestion(m_window, L"Save changes to \"" + DisplayName() + L"\" before closing?")) {
    case CloseAnswer::Save: return Save();
    case CloseAnswer::DontSave: return true;
    case CloseAnswer::Cancel: break;
    }
    return false;
}

void Document::SetMainWindow(QMainWindow* window) {
    m_window = window;
    window->setAttribute(Qt::WA_DeleteOnClose);
    // The guard is a child of the window and is deleted with it.
    window->installEventFilter(new CloseGuard(*this, window));
    window->setWindowTitle(QString::fromStdWString(DisplayName()));
    QObject::connect(window, &QObject::destroyed, [this] {
        // Cleared before the controller is told: if the controller deletes the document in
        // response, the destructor finds no window to delete a second time. Nothing may touch the
        // document after that call.
        m_window = nullptr;
        if (m_controller) m_controller->DocumentClosed(this);
    });
}

} // namespace tarvex::platform

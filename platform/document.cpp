#include "platform/document.h"

#include "platform/document_controller.h"
#include "platform/path_text.h"

#include <QMainWindow>
#include <QObject>

namespace tarvex::platform {

Document::Document(std::string typeName) : m_typeName(std::move(typeName)) {}

Document::~Document() {
    if (QMainWindow* window = m_window) {
        m_window = nullptr;
        QObject::disconnect(window, nullptr, nullptr, nullptr);
        delete window;
    }
}

std::wstring Document::DisplayName() const {
    if (m_filePath.empty()) return m_untitledName;
    return PathText(m_filePath.filename());
}

void Document::ShowWindows() {
    if (!m_window) MakeWindowControllers();
    if (!m_window) return;
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

void Document::SetMainWindow(QMainWindow* window) {
    m_window = window;
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowTitle(QString::fromStdWString(DisplayName()));
    QObject::connect(window, &QObject::destroyed, [this] {
        m_window = nullptr;
        if (m_controller) m_controller->DocumentClosed(this);
    });
}

} // namespace tarvex::platform

/*
 * Stands in for a document view with a window that holds one centred text label. Message()
 * composes the text from the type, the file and the run flag, and both window creation and
 * RunSimulation show its result.
 */
#include "shell/placeholder_document.h"

#include "platform/path_text.h"
#include "shell/document_menus.h"
#include "shell/document_types.h"

#include <QLabel>
#include <QMainWindow>
#include <QString>

#include <fstream>

namespace tarvex {

PlaceholderDocument::PlaceholderDocument(std::string typeName) : ShellDocument(std::move(typeName)) {}

// A file that cannot be read leaves no message of its own: the shell says it
// could not open it.
bool PlaceholderDocument::ReadFromFile(const std::filesystem::path& path, std::wstring&) {
    std::ifstream file(path, std::ios::binary);
    std::error_code ignored;
    // On Linux a directory can be opened as a stream, so it is ruled out separately; the
    // error_code overload keeps that test from throwing.
    return file && !std::filesystem::is_directory(path, ignored);
}

std::wstring PlaceholderDocument::Message() const {
    std::wstring text = L"This version of Tarvex cannot show " + DocumentKindName(TypeName()) + L" documents yet.\n\n";
    text += FilePath().empty() ? DisplayName() : platform::PathText(FilePath());
    if (m_runRequested) text += L"\n\nThis version cannot run it yet.";
    return text;
}

void PlaceholderDocument::MakeWindowControllers() {
    // A repeated call keeps the existing window.
    if (MainWindow()) return;
    auto* window = new QMainWindow;
    window->setObjectName(QStringLiteral("placeholderWindow"));
    auto* label = new QLabel(QString::fromStdWString(Message()), window);
    label->setObjectName(QStringLiteral("placeholderText"));
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setMargin(24);
    window->setCentralWidget(label);
    window->resize(560, 240);
    SetMainWindow(window);
    InstallWindowMenus(*window, m_commands);
}

void PlaceholderDocument::RunSimulation() {
    // Set before Message() is asked for the new text. Without a window the flag is kept, and a
    // window made later shows the run notice from the start.
    m_runRequested = true;
    if (QMainWindow* window = MainWindow())
        if (auto* label = window->findChild<QLabel*>(QStringLiteral("placeholderText")))
            label->setText(QString::fromStdWString(Message()));
}

} // namespace tarvex

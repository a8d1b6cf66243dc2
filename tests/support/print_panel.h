// What the print tests share: the Print command given from the keyboard and its
// panel answered with a file, and the text of the PDF written, as pdftotext
// (Debian package poppler-utils) reads it, each page ending in a form feed.
#pragma once

#include "platform/printing.h"
#include "tests/support/file_panel_answer.h"
#include "tests/support/window_test_helpers.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QString>
#include <QWidget>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace tarvex::test_support {

inline bool PdfTextAvailable() { return std::system("command -v pdftotext >/dev/null 2>&1") == 0; }

inline std::string PdfText(const std::filesystem::path& pdf) {
    const std::filesystem::path text = pdf.string() + ".txt";
    const std::string command = "pdftotext '" + pdf.string() + "' '" + text.string() + "'";
    return std::system(command.c_str()) == 0 ? ReadFileBytes(text) : std::string();
}

// Ctrl+P on the widget (its window made active first), then the file chosen in
// the print panel; the name the panel offered, empty when no panel came.
inline QString PrintFromKeys(QWidget* widget, const std::filesystem::path& pdf) {
    if (!KeyOnActiveWindow(widget, Qt::Key_P, Qt::ControlModifier)) return {};
    QFileDialog* panel = ShownFilePanel(widget->window(), platform::kPrintPanelName);
    if (!panel) return {};
    const QString offered = QFileInfo(panel->selectedFiles().value(0)).fileName();
    AnswerFilePanel(panel, pdf);
    return offered;
}

} // namespace tarvex::test_support

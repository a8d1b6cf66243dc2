/*
 * Puts a question of the engine to the user as a two-button sheet and passes the answer back
 * through the message that asked it.
 */
#include "app/shell/engine_question_sheet.h"

#include "platform/sheets.h"

#include <QMessageBox>
#include <QPushButton>
#include <QString>

#include <cstdint>

namespace tarvex {

void AskEngineQuestion(QWidget* window, WindowsMessage& message, const std::wstring& text) {
    if (!window) {
        AnswerEngineQuestion(&message, kAnswerNo);
        return;
    }
    auto* box = new QMessageBox(QMessageBox::Question, QStringLiteral("Tarvex"), QString::fromStdWString(text),
                                QMessageBox::Ok | QMessageBox::Cancel, window);
    box->setObjectName(QStringLiteral("engineQuestion"));
    box->button(QMessageBox::Ok)->setText(QStringLiteral("Continue"));
    box->button(QMessageBox::Cancel)->setText(QStringLiteral("Stop"));
    WindowsMessage* pending = &message;
    platform::BeginSheet(box, window, [pending, box](int code) {
        // The code may be the pressed button's value or the dialog's own accepted result; both
        // mean Continue, and everything else answers no.
        AnswerEngineQuestion(pending, code == QMessageBox::Ok || code == QDialog::Accepted ? 1 : kAnswerNo);
        // Deletion is deferred because the box may still be handling its own close.
        box->deleteLater();
    });
}

std::wstring MissingModelQuestionText(const WindowsMessage& message) {
    const auto* model = reinterpret_cast<const wchar_t*>(static_cast<std::intptr_t>(message.WPARAM));
    const auto* text = reinterpret_cast<const wchar_t*>(static_cast<std::intptr_t>(message.LPARAM));
    // A null or empty model name falls back to the text, and a null text to an empty string.
    return model && model[0] ? std::wstring(model) : std::wstring(text ? text : L"");
}

} // namespace tarvex

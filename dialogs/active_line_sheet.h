// What the editors of one directive line share: the owner whose active line
// they edit, the command field (a line feed of the text shows as U+2028 there
// and reads back as a line feed), the selection of the token a check found
// fault with, the "keep anyway" question, and the close: OK writes the field's
// trimmed text into the owner's line and ends with 1, Cancel ends with 0.
#pragma once

#include "dialogs/line_editors.h"

#include <QDialog>
#include <QPointer>

#include <cstdint>
#include <string>

class QLineEdit;
class QMessageBox;

namespace tarvex {

struct CommandCheck;

class ActiveLineSheet : public QDialog {
public:
    explicit ActiveLineSheet(QWidget* ownerWindow);

    void SetOwner(ActiveLineOwner* owner) { m_owner = owner; }
    // The owner's line trimmed in place and shown; null when there is none.
    DString* ShowActiveLine();
    std::wstring CommandText() const;
    void ShowCommandText(const std::wstring& text);
    // Stores the range unless either number is -1, then selects the stored range.
    void SetCaret(int location, int length);
    // Selects the token the check found fault with and asks whether to keep
    // the text; false when it did (the question is up).
    bool AcceptCheck(const CommandCheck& check);
    void OnCancel();
    virtual void ClearFields() = 0;

    QLineEdit* m_textStatement = nullptr;
    QPointer<QMessageBox> m_keepQuestion;
    std::uint64_t m_CaretErrorLocation = 0;
    std::uint64_t m_CaretErrorLength = 0;

protected:
    // The field's text, trimmed, into the owner's line; then the sheet ends with 1.
    void WriteBackAndEnd();
    void reject() override;

private:
    ActiveLineOwner* m_owner = nullptr;
};

} // namespace tarvex

/*
 * Carries one directive line from its owner into a single-line field and back. A derived sheet
 * fills the field through ShowActiveLine and reads it with CommandText. AcceptCheck then either
 * lets the caller go on or puts up a question whose answer arrives later. The sheet closes through
 * WriteBackAndEnd or OnCancel, and both empty the fields first.
 */
#include "dialogs/active_line_sheet.h"

#include "documents/data/command_check.h"
#include "documents/data/command_text.h"
#include "platform/sheets.h"

#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QString>

#include <algorithm>

namespace tarvex {

namespace {

// Both conversions must use this one character. A U+2028 already in a line comes back as a line
// feed.
constexpr wchar_t kFieldLineBreak = 0x2028;

} // namespace

ActiveLineSheet::ActiveLineSheet(QWidget* ownerWindow) : QDialog(ownerWindow) {
    m_textStatement = new QLineEdit(this);
    m_textStatement->setObjectName(QStringLiteral("commandText"));
}

// The trimming changes the owner's own string, so it stays even if the sheet is cancelled. Without
// a line the field keeps its text.
DString* ActiveLineSheet::ShowActiveLine() {
    DString* line = m_owner ? m_owner->TheActiveLine() : nullptr;
    if (line) {
        line->TrimRight();
        line->TrimLeft();
        ShowCommandText(line->m_str ? line->m_str : L"");
    }
    return line;
}

std::wstring ActiveLineSheet::CommandText() const {
    std::wstring text = m_textStatement->text().toStdWString();
    for (wchar_t& c : text)
        if (c == kFieldLineBreak) c = L'\n';
    return text;
}

void ActiveLineSheet::ShowCommandText(const std::wstring& text) {
    std::wstring shown = text;
    for (wchar_t& c : shown)
        if (c == L'\n') c = kFieldLineBreak;
    m_textStatement->setText(QString::fromStdWString(shown));
}

void ActiveLineSheet::SetCaret(int location, int length) {
    if (location != -1 && length != -1) {
        m_CaretErrorLocation = static_cast<std::uint64_t>(location);
        m_CaretErrorLength = static_cast<std::uint64_t>(length);
    }
    // A range the text no longer reaches (the field was emptied) selects nothing.
    const auto size = static_cast<std::uint64_t>(m_textStatement->text().size());
    if (m_CaretErrorLocation > size) return;
    // The length is cut to the text: location 5 and length 10 in a text of 8 select the last 3
    // characters.
    const std::uint64_t shown = std::min(m_CaretErrorLength, size - m_CaretErrorLocation);
    m_textStatement->setSelection(static_cast<int>(m_CaretErrorLocation), static_cast<int>(shown));
}

// False means only that no answer has come yet. The caller must leave the sheet open, since YES
// closes it from the callback below.
bool ActiveLineSheet::AcceptCheck(const CommandCheck& check) {
    if (check.ok) return true;
    SetCaret(static_cast<int>(check.caretStart), static_cast<int>(check.caretLength));
    auto* box = new QMessageBox(QMessageBox::Information, QStringLiteral("Tarvex"),
                                QString::fromStdWString(check.message), QMessageBox::NoButton, this);
    box->setObjectName(QStringLiteral("keepCommandQuestion"));
    box->setInformativeText(QString::fromWCharArray(kKeepCommandAnyway));
    QPushButton* no = box->addButton(QStringLiteral("NO"), QMessageBox::NoRole);
    QPushButton* yes = box->addButton(QStringLiteral("YES"), QMessageBox::YesRole);
    box->setDefaultButton(no);
    m_keepQuestion = box;
    platform::BeginSheet(box, this, [this, box, yes](int) {
        // Closing the question in another way than by YES counts as NO.
        const bool keep = box->clickedButton() == yes;
        box->deleteLater();
        if (keep) WriteBackAndEnd();
        SetCaret(-1, -1);
    });
    return false;
}

// The text must be read before ClearFields empties the field. With no owner or no line nothing is
// written, yet the sheet still ends with 1.
void ActiveLineSheet::WriteBackAndEnd() {
    if (DString* line = m_owner ? m_owner->TheActiveLine() : nullptr)
        line->Set(TrimmedBoth(CommandText()).c_str());
    ClearFields();
    platform::EndSheet(this, 1);
}

void ActiveLineSheet::OnCancel() {
    ClearFields();
    platform::EndSheet(this, 0);
}

// Qt calls this for Escape and for closing the dialog, so those ways out also clear the fields and
// end with 0.
void ActiveLineSheet::reject() { OnCancel(); }

} // namespace tarvex

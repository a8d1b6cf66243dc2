/*
 * Translates between the ohm sign on screen and the spelled unit in the text.
 */
#include "waveform/viewer/ohm_field_text.h"

#include <QLineEdit>
#include <QString>

#include <cwctype>

namespace tarvex {

std::wstring OhmFieldText(const QLineEdit* field) {
    std::wstring out;
    for (wchar_t c : field->text().toStdWString()) {
        // Omega and the ohm sign are separate code points that look alike.
        if (c == L'\u03A9' || c == L'\u2126')
            out += L"Ohm";
        else
            out.push_back(c);
    }
    return out;
}

void SetFieldTextWithOhm(QLineEdit* field, const std::wstring& text) {
    std::wstring shown;
    for (std::size_t k = 0; k < text.size(); ++k) {
        if (k + 2 < text.size() && std::towlower(text[k]) == L'o' && std::towlower(text[k + 1]) == L'h' &&
            std::towlower(text[k + 2]) == L'm') {
            shown.push_back(L'\u03A9');
            k += 2;
            continue;
        }
        shown.push_back(text[k]);
    }
    const QString value = QString::fromStdWString(shown);
    // Unchanged text is not set again, since setText moves the cursor.
    if (field->text() != value) field->setText(value);
}

} // namespace tarvex

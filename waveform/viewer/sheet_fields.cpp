/*
 * Converts texts between the sheets' fields and the values behind them. "Ohm" turns into a single
 * sign on the way into a field and back into three letters on the way out, so code that reads a
 * field should go through OhmFieldText. The palette function fills colour pop-ups.
 */
#include "waveform/viewer/sheet_fields.h"

#include "platform/platform_painting.h"
#include "shell/colour_palette.h"

#include <QComboBox>
#include <QIcon>
#include <QLineEdit>
#include <QPixmap>
#include <QRegularExpression>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cwctype>

namespace tarvex {

std::wstring OhmFieldText(const QLineEdit* field) {
    std::wstring out;
    for (wchar_t c : field->text().toStdWString()) {
        // Two characters look alike here, the Greek capital omega and the separate ohm sign; a
        // user may type or paste either.
        if (c == L'\u03A9' || c == L'\u2126')
            out += L"Ohm";
        else
            out.push_back(c);
    }
    return out;
}

void ShowOhmSign(QLineEdit* field) {
    static const QRegularExpression ohm(QStringLiteral("ohm"), QRegularExpression::CaseInsensitiveOption);
    QString text = field->text();
    if (!text.contains(ohm)) return;
    // The caret keeps its place counted from the end: each "ohm" shrinks to one sign.
    const int fromEnd = static_cast<int>(text.size()) - field->cursorPosition();
    // With "5ohm V" and the caret after "ohm", two characters follow it. The new text has 4
    // characters, so the caret goes to 4 - 2 = 2, right behind the sign.
    text.replace(ohm, QStringLiteral("\u03A9"));
    field->setText(text);
    field->setCursorPosition(static_cast<int>(text.size()) - fromEnd);
}

void SetFieldTextWithOhm(QLineEdit* field, const std::wstring& text) {
    std::wstring shown;
    for (std::size_t k = 0; k < text.size(); ++k) {
        if (k + 2 < text.size() && std::towlower(text[k]) == L'o' && std::towlower(text[k + 1]) == L'h' &&
            std::towlower(text[k + 2]) == L'm') {
            shown.push_back(L'\u03A9');
            // Together with the loop's own step this passes all three letters.
            k += 2;
            continue;
        }
        shown.push_back(text[k]);
    }
    const QString value = QString::fromStdWString(shown);
    if (field->text() != value) field->setText(value);
}

std::wstring TrimmedText(std::wstring text) {
    const auto blank = [](wchar_t c) { return c == L' ' || c == L'\t' || c == L'\n' || c == L'\r'; };
    while (!text.empty() && blank(text.back()))
        text.pop_back();
    std::size_t start = 0;
    while (start < text.size() && blank(text[start]))
        ++start;
    return text.substr(start);
}

void AddPaletteSwatches(QComboBox* popUp, int first) {
    const WavePalette colours = ScreenWavePalette();
    for (int entry = first; entry <= 13; ++entry) {
        QPixmap swatch(64, 12);
        swatch.fill(ColorFromRGB(static_cast<std::int32_t>(colours.wave[static_cast<std::size_t>(entry)])));
        // The items carry no text, so item n of the pop-up stands for palette entry first + n.
        popUp->addItem(QIcon(swatch), QString());
    }
    popUp->setIconSize(QSize(64, 12));
}

} // namespace tarvex

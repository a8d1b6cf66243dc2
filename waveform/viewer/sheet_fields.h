// The fields of the waveform window's sheets: unit texts holding "Ohm" are
// shown with the ohm sign and read back as "Ohm"; typed texts are taken without
// the blanks around them; colour pop-ups show swatches of the trace palette.
#pragma once

#include <string>

class QComboBox;
class QLineEdit;

namespace tarvex {

// The field's text with the ohm sign read as "Ohm".
std::wstring OhmFieldText(const QLineEdit* field);
// After an edit: a field whose text holds "ohm" in any case shows the sign instead.
void ShowOhmSign(QLineEdit* field);
// Sets the text with each "ohm" (any case) shown as the ohm sign; the cursor
// stays at the end.
void SetFieldTextWithOhm(QLineEdit* field, const std::wstring& text);
// The text without leading and trailing blanks, tabs and line ends.
std::wstring TrimmedText(std::wstring text);
// Adds to a colour pop-up one swatch for each of the trace palette's entries from `first` to 13.
void AddPaletteSwatches(QComboBox* popUp, int first);

} // namespace tarvex

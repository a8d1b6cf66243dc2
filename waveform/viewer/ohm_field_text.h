// Edit fields that hold values with units: the ohm sign is shown for "ohm"
// typed in any case, and read back as "Ohm", which the number and expression
// readers know.
#pragma once

#include <string>

class QLineEdit;

namespace tarvex {

std::wstring OhmFieldText(const QLineEdit* field);
// Sets the text with each "ohm" (any case) shown as the ohm sign; the cursor
// stays at the end.
void SetFieldTextWithOhm(QLineEdit* field, const std::wstring& text);

} // namespace tarvex

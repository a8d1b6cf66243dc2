// The modal alert of the editors and document windows whose message is a format
// with one text in it ("Trouble opening file %ls").
#pragma once

#include <string>

namespace tarvex {

void ShowAlertWithText(const wchar_t* format, const std::wstring& text);

} // namespace tarvex

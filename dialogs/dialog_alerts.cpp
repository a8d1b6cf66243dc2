/*
 * Formats the text into a temporary string and shows it as an alert, empty if formatting left
 * none.
 */
#include "dialogs/dialog_alerts.h"

#include "engine/core/dstring.h"
#include "platform/alerts.h"

namespace tarvex {

void ShowAlertWithText(const wchar_t* format, const std::wstring& text) {
    DString message;
    message.Format(format, text.c_str());
    platform::ShowAlert(message.m_str ? message.m_str : L"");
    message.Set(nullptr);
}

} // namespace tarvex

// Plain alerts: a text and an OK button in an application-modal box. Raised on
// another thread (an engine message, a download), the alert is carried to the
// GUI thread and the caller waits until it is dismissed. Without an application
// (a batch run) the text goes to the standard error stream.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace tarvex::platform {

// Shows the text and returns once it is dismissed; nothing for an empty text.
void ShowAlert(std::wstring_view text);

// Replaces the modal box by a function (called on the GUI thread, or on the
// caller's thread without an application), for tests and headless runs; an
// empty function brings the box back. Returns the sink it replaces.
using AlertSink = std::function<void(const std::wstring& text)>;
AlertSink SetAlertSink(AlertSink sink);

} // namespace tarvex::platform

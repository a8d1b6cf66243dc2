// Calls carried onto the GUI thread (the thread of the application object). A
// simulation thread waits in RunOnMainThread until the call is done there; on the
// GUI thread itself the call is made at once, never queued to wait for itself.
#pragma once

#include <functional>

namespace tarvex::platform {

// True on the GUI thread, and on any thread while no application exists.
bool IsMainThread();

// Runs fn on the GUI thread and returns when it has run.
void RunOnMainThread(const std::function<void()>& fn);

// Queues fn for the GUI thread's event loop and returns at once.
void PostToMainThread(std::function<void()> fn);

} // namespace tarvex::platform

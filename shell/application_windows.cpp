/*
 * Keeps one process-wide set of window openers, made on first use; setting replaces it whole, so
 * references obtained earlier see the new entries.
 */
#include "shell/application_windows.h"

#include <utility>

namespace tarvex {

StartChooser::~StartChooser() = default;

namespace {

ApplicationWindows& Installed() {
    static ApplicationWindows windows;
    return windows;
}

} // namespace

void SetApplicationWindows(ApplicationWindows windows) { Installed() = std::move(windows); }

const ApplicationWindows& InstalledApplicationWindows() { return Installed(); }

} // namespace tarvex

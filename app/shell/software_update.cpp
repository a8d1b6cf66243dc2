#include "app/shell/software_update.h"

namespace tarvex {

// Until the update exists, each command reports that it did nothing.
bool StartLibraryUpdate(UpdateCallbacks callbacks) {
    if (callbacks.status) callbacks.status(L"The library update is not available in this build.");
    if (callbacks.finished) callbacks.finished(false);
    return true;
}

bool StartSoftwareCheck(UpdateCallbacks callbacks) {
    if (callbacks.status) callbacks.status(L"The software check is not available in this build.");
    if (callbacks.finished) callbacks.finished(false);
    return true;
}

void CancelUpdate() {}

bool UpdateIsRunning() { return false; }

} // namespace tarvex

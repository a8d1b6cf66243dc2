// The Operation tab's two update commands: the software check and the library
// update. Each runs on a thread of its own; its status texts and its end are
// delivered on the GUI thread.
#pragma once

#include <functional>
#include <string>

namespace tarvex {

struct UpdateCallbacks {
    std::function<void(const std::wstring& text)> status; // each new status text
    std::function<void(bool succeeded)> finished;          // once, at the end
};

// False (and nothing starts) while an update or check already runs.
bool StartLibraryUpdate(UpdateCallbacks callbacks);
bool StartSoftwareCheck(UpdateCallbacks callbacks);
// Asks a running update or check to stop at its next check.
void CancelUpdate();
bool UpdateIsRunning();

// The settings both commands read when they start (each a one-entry string
// list): the server's https:// address (empty: no request is made), a PEM file
// of the certificate authorities to trust instead of the system's, and the
// Ed25519 public key (64 hex digits) that signs the release record.
inline constexpr const char* kUpdateServerSetting = "UpdateServer";
inline constexpr const char* kUpdateCertificatesSetting = "UpdateCertificateFile";
inline constexpr const char* kUpdateKeySetting = "UpdateReleaseKey";

} // namespace tarvex

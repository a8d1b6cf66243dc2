// The two update commands, without windows: the software check (is a newer
// version of the program out?) and the library update (fetch the server's
// signed release record, compare every library file and the example
// applications with it, download what differs and install it). Nothing is
// requested while the server setting is empty. A record older (by its serial)
// than the one installed last is refused. Every downloaded file must match its
// record's size, checksums and SHA-256 before it is used, and all of them are
// downloaded, checked and staged before the first one replaces a file; they are
// put in place together with the record's serial (StagedInstall), so an update
// that fails, is cancelled or dies on the way leaves the library as it was, or,
// once the switch has begun, the next start finishes it. An entry whose name is
// not a plain "./..." one, or that the update would use but that leaves its
// folder or meets a link on the way, makes the whole record refused. A file the
// server does not send is passed over, and the end names it.
#pragma once

#include "frontend/install/update_transfer.h"

#include <atomic>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace tarvex {

// Paths on the update server: the version record of the program, the release
// record (gzip) with its detached signature (hex text), and the folder below
// which a record path "./x" is found as <folder>/x (+ ".gz" when compressed).
inline constexpr std::string_view kSoftwareVersionResource = "/software/Tarvex.json";
inline constexpr std::string_view kSoftwareVersionKey = "Tarvex_Mac";
inline constexpr std::string_view kReleaseRecordResource = "/fieldsync_17_1/release.log.gz";
inline constexpr std::string_view kReleaseSignatureResource = "/fieldsync_17_1/release.log.gz.sig";
inline constexpr std::string_view kReleaseFilesResource = "/fieldsync_17_1";

// kIncomplete: the library update installed all but the files the server did not send.
enum class UpdateEnd { kSucceeded, kIncomplete, kFailed, kCancelled };

struct UpdateReporter {
    std::function<void(const std::wstring& text)> status;
    // A file that could not be downloaded and was passed over: its record path and the reason.
    std::function<void(const std::wstring& path, const std::wstring& reason)> downloadFailed;
    const std::atomic<bool>* cancel = nullptr; // checked between files and while a transfer runs
};

struct LibraryUpdateRequest {
    UpdateServerSettings server;
    std::filesystem::path dataDir; // holds lib/ and examples/, and the work folder update/ while an update runs
    bool authorRelease = false;    // every example, not only the applications
};

// Ends with the status "Models successfully updated." when it succeeds, and
// with one that names the files passed over when it is incomplete.
UpdateEnd RunLibraryUpdate(const LibraryUpdateRequest& request, const UpdateReporter& reporter);

struct SoftwareCheckRequest {
    UpdateServerSettings server;
    std::string installedVersion; // of this program
    std::string webSite;          // named in the answer
};

UpdateEnd RunSoftwareCheck(const SoftwareCheckRequest& request, const UpdateReporter& reporter);

} // namespace tarvex

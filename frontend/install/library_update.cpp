#include "frontend/install/library_update.h"

#include "engine/core/tarvex_error.h"
#include "frontend/base/file_layer.h"
#include "frontend/install/file_fingerprint.h"
#include "frontend/install/library_installer.h"
#include "frontend/install/release_record.h"
#include "frontend/install/update_security.h"
#include "frontend/install/version_record.h"

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <system_error>
#include <vector>

namespace tarvex {

namespace fs = std::filesystem;

namespace {

constexpr std::uint64_t kMaxReleaseRecord = std::uint64_t{64} << 20;
constexpr std::uint64_t kMaxUpdateFile = std::uint64_t{256} << 20;
constexpr std::uint64_t kMaxSignature = 4096;
constexpr std::uint64_t kMaxVersionRecord = 65536;
constexpr const char* kNoServerText = "No update server is set: nothing was requested.";

std::wstring Wide(std::string_view text) { return Utf8ToWide(text); }
std::wstring Counted(int n, std::wstring_view text) { return std::to_wstring(n) + L"] " + std::wstring(text); }

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        const char a = text[i] >= 'A' && text[i] <= 'Z' ? static_cast<char>(text[i] + 32) : text[i];
        const char b = prefix[i] >= 'A' && prefix[i] <= 'Z' ? static_cast<char>(prefix[i] + 32) : prefix[i];
        if (a != b) return false;
    }
    return true;
}

bool IsDatabaseFile(const std::string& path) {
    const std::size_t dot = path.rfind('.');
    if (dot == std::string::npos) return false;
    std::string extension = path.substr(dot + 1);
    for (char& c : extension) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    for (const char* kind : {"dio", "mos", "bjt", "jft", "cap", "ind", "bead", "res"})
        if (extension == kind) return true;
    return false;
}

std::uint64_t CompressedLimit(std::uint64_t size) {
    const std::uint64_t limit = size + size / 2 + 65536;
    return limit < kMaxUpdateFile ? limit : kMaxUpdateFile;
}

// One verified download waiting in the work folder for the install step.
struct StagedFile {
    int n = 0;
    std::string recordPath;
    fs::path staged;
    fs::path target;
};

class LibraryUpdateRun {
public:
    LibraryUpdateRun(const LibraryUpdateRequest& request, const UpdateReporter& reporter)
        : m_request(request), m_reporter(reporter), m_work(request.dataDir / "update") {}

    ~LibraryUpdateRun() { RemoveWorkFolder(); }

    UpdateEnd Run() {
        const UpdateServerSettings& server = m_request.server;
        if (server.server.empty()) return Fail(Wide(kNoServerText));
        if (!IsHttpsServerAddress(server.server)) return Fail(L"The update server must be an https:// address.");
        if (!IsReleaseKeyText(server.publicKeyHex))
            return Fail(L"No key for checking the release record is set: nothing was requested.");

        std::optional<std::string> record;
        if (const UpdateEnd end = FetchRecord(record); end != UpdateEnd::kSucceeded) return end;
        const std::vector<ReleaseEntry> entries = ParseReleaseRecord(*record);
        if (const UpdateEnd end = CheckEntries(entries); end != UpdateEnd::kSucceeded) return end;

        int quiet = 0;
        int n = 0;
        for (const ReleaseEntry& entry : entries) {
            ++n;
            if (Cancelled()) return Cancel();
            if (quiet == 0) Status(Counted(n, L"Checking " + Wide(entry.path)));
            if (!Considered(entry)) continue;
            const fs::path target = *UpdateTargetPath(m_request.dataDir, entry.path);
            const std::optional<FileFingerprint> local = FingerprintOfFile(target);
            if (local && *local == entry.fingerprint) {
                quiet = 0;
                continue;
            }
            quiet = quiet > 4 ? 0 : quiet + 1;
            if (const UpdateEnd end = Download(n, entry, target); end != UpdateEnd::kSucceeded) return end;
        }
        if (Cancelled()) return Cancel();
        if (const UpdateEnd end = InstallStaged(); end != UpdateEnd::kSucceeded) return end;
        Status(L"Models successfully updated.");
        return UpdateEnd::kSucceeded;
    }

private:
    void Status(const std::wstring& text) const {
        if (m_reporter.status) m_reporter.status(text);
    }
    UpdateEnd Fail(const std::wstring& text) const {
        Status(text);
        return UpdateEnd::kFailed;
    }
    bool Cancelled() const { return m_reporter.cancel && m_reporter.cancel->load(); }
    UpdateEnd Cancel() const {
        Status(L"Model update cancelled");
        return UpdateEnd::kCancelled;
    }

    bool Considered(const ReleaseEntry& entry) const {
        if (StartsWithNoCase(entry.path, "./lib/")) return true;
        return StartsWithNoCase(entry.path, m_request.authorRelease ? "./examples/" : "./examples/Applications");
    }

    // The release record, its signature checked before it is decompressed or read.
    UpdateEnd FetchRecord(std::optional<std::string>& record) {
        Status(L"Downloading " + Wide(m_request.server.server) + Wide(kReleaseRecordResource));
        TransferResult data = FetchFromUpdateServer(m_request.server, kReleaseRecordResource, kMaxReleaseRecord,
                                                    m_reporter.cancel);
        if (data.cancelled || Cancelled()) return Cancel();
        if (!data.ok) return Fail(L"Error downloading release.log.gz\n" + Wide(data.error));
        if (data.body.empty()) return Fail(L"Trouble downloading release.log file.");
        const TransferResult signature =
            FetchFromUpdateServer(m_request.server, kReleaseSignatureResource, kMaxSignature, m_reporter.cancel);
        if (signature.cancelled || Cancelled()) return Cancel();
        if (!signature.ok) return Fail(L"Error downloading release.log.gz.sig\n" + Wide(signature.error));
        if (!VerifyReleaseSignature(m_request.server.publicKeyHex, data.body, signature.body))
            return Fail(L"The release record is not signed by the update key: nothing was installed.");
        std::string error;
        if (!IsGzipData(data.body)) return Fail(L"Trouble downloading release.log file.");
        record = GunzipBounded(data.body, kMaxReleaseRecord, error);
        if (!record) return Fail(L"release.log: " + Wide(error));
        return UpdateEnd::kSucceeded;
    }

    // Every entry the update would use must name a file below its folder and
    // carry a digest; one that does not makes the whole record unusable.
    UpdateEnd CheckEntries(const std::vector<ReleaseEntry>& entries) const {
        int n = 0;
        for (const ReleaseEntry& entry : entries) {
            ++n;
            if (!Considered(entry)) continue;
            if (!UpdateTargetPath(m_request.dataDir, entry.path))
                return Fail(Counted(n, L"Refused " + Wide(entry.path) +
                                           L": the name leaves the library folder. Nothing was installed."));
            if (entry.sha256.empty() || entry.fingerprint.size > kMaxUpdateFile)
                return Fail(Counted(n, L"Refused " + Wide(entry.path) +
                                           L": the release record gives no SHA-256 for it. Nothing was installed."));
        }
        return UpdateEnd::kSucceeded;
    }

    UpdateEnd Download(int n, const ReleaseEntry& entry, const fs::path& target) {
        const std::string remote = std::string(kReleaseFilesResource) + entry.path.substr(1) + (entry.compressed ? ".gz" : "");
        Status(Counted(n, L"Downloading https://.." + Wide(entry.path.substr(1))));
        // The size in the record is that of the content (restored, for a protected
        // library), so the transfer is bounded a little above it and checked after.
        TransferResult data =
            FetchFromUpdateServer(m_request.server, remote, CompressedLimit(entry.fingerprint.size), m_reporter.cancel);
        if (data.cancelled || Cancelled()) return Cancel();
        if (!data.ok) {
            Status(Counted(n, L"Error downloading " + Wide(entry.path) + L"\n" + Wide(data.error)));
            if (m_reporter.downloadFailed) m_reporter.downloadFailed(Wide(entry.path), Wide(data.error));
            return UpdateEnd::kSucceeded;
        }
        if (data.body.empty() && entry.fingerprint.size != 0)
            return Fail(Counted(n, L"Trouble downloading update file " + Wide(entry.path) + L" size=0"));
        std::string bytes = std::move(data.body);
        // A file stored compressed may have been compressed twice.
        for (int pass = 0; entry.compressed && pass < 2 && (pass == 0 || IsGzipData(bytes)); ++pass) {
            std::string error;
            std::optional<std::string> plain = GunzipBounded(bytes, kMaxUpdateFile, error);
            if (!plain) return Fail(Counted(n, L"Trouble uncompressing " + Wide(entry.path) + L": " + Wide(error)));
            bytes = std::move(*plain);
        }
        std::error_code ec;
        fs::create_directories(m_work, ec);
        const fs::path staged = m_work / (std::to_string(n) + "-" + target.filename().string());
        if (!ReplaceFileAtomically(staged, bytes, 0644))
            return Fail(Counted(n, L"Trouble writing local file: " + Wide(staged.string())));
        const std::optional<FileFingerprint> print = FingerprintOfFile(staged);
        if (!print || !(*print == entry.fingerprint) || Sha256Hex(bytes) != entry.sha256) {
            fs::remove(staged, ec);
            return Fail(Counted(n, L"The downloaded " + Wide(entry.path) +
                                       L" does not match the release record: nothing was installed."));
        }
        m_staged.push_back({n, entry.path, staged, target});
        return UpdateEnd::kSucceeded;
    }

    UpdateEnd InstallStaged() {
        for (const StagedFile& file : m_staged) {
            // The way to the file is looked at again: it may have changed while the downloads ran.
            if (!UpdateTargetPath(m_request.dataDir, file.recordPath))
                return Fail(Counted(file.n, L"Refused " + Wide(file.recordPath) + L": the name leaves the library folder."));
            std::error_code ec;
            fs::create_directories(file.target.parent_path(), ec);
            const bool library = StartsWithNoCase(file.recordPath, "./lib/");
            if (library && IsDatabaseFile(file.recordPath) && fs::is_regular_file(file.target, ec)) {
                const std::optional<fs::path> backup = LibraryBackupPath(file.target);
                if (!backup || !fs::copy_file(file.target, *backup, ec) || ec)
                    return Fail(L"Error downloading database " + Wide(file.target.string()) + L" with usr location.");
                Status(L"Downloading " + Wide(file.target.filename().string()));
            }
            if (::rename(file.staged.c_str(), file.target.c_str()) == 0) continue;
            const std::wstring failed = library ? L"Error copying file " : L"Error copying moving file ";
            std::ifstream in(file.staged, std::ios::binary);
            const std::string bytes{std::istreambuf_iterator<char>(in), {}};
            if (!in || !ReplaceFileAtomically(file.target, bytes, 0644))
                return Fail(Counted(file.n, failed + Wide(file.target.string()) + L" to usr location."));
        }
        return UpdateEnd::kSucceeded;
    }

    void RemoveWorkFolder() {
        std::error_code ec;
        for (const StagedFile& file : m_staged) fs::remove(file.staged, ec);
        fs::remove(m_work, ec); // only when it is empty
    }

    const LibraryUpdateRequest& m_request;
    const UpdateReporter& m_reporter;
    const fs::path m_work;
    std::vector<StagedFile> m_staged;
};

} // namespace

UpdateEnd RunLibraryUpdate(const LibraryUpdateRequest& request, const UpdateReporter& reporter) {
    return LibraryUpdateRun(request, reporter).Run();
}

UpdateEnd RunSoftwareCheck(const SoftwareCheckRequest& request, const UpdateReporter& reporter) {
    const auto status = [&](const std::wstring& text) {
        if (reporter.status) reporter.status(text);
    };
    if (request.server.server.empty()) {
        status(Wide(kNoServerText));
        return UpdateEnd::kFailed;
    }
    const std::wstring unreachable =
        L"Tarvex can not access the required information from " + Wide(request.webSite) + L".";
    const TransferResult data =
        FetchFromUpdateServer(request.server, kSoftwareVersionResource, kMaxVersionRecord, reporter.cancel);
    if (data.cancelled || (reporter.cancel && reporter.cancel->load())) {
        status(L"Software update cancelled.");
        return UpdateEnd::kCancelled;
    }
    const std::optional<std::string> latest = data.ok ? JsonObjectValue(data.body, kSoftwareVersionKey) : std::nullopt;
    if (!latest) {
        status(unreachable);
        return UpdateEnd::kFailed;
    }
    if (CompareVersionTexts(request.installedVersion, *latest) < 0)
        status(L"There is a new version available. Please quit Tarvex and install the updated version from " +
               Wide(request.webSite) + L".");
    else
        status(L"You have the latest version.");
    return UpdateEnd::kSucceeded;
}

} // namespace tarvex

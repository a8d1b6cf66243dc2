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
// The serial of the release record installed last, below the data folder.
constexpr const char* kInstalledRecordName = "release.json";
constexpr const char* kInstalledRecordKey = "serial";
// Files the server did not send are named in the final status up to this many.
constexpr std::size_t kMaxNamedSkips = 10;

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

// A file the install step put in place, with where the file it replaced went,
// so that a failure later on can put everything back.
struct Replacement {
    fs::path target;
    fs::path aside;         // the replaced file; empty when there was none
    bool keepAside = false; // a database's dated backup stays after the update
    bool placed = false;
};

std::uint64_t InstalledSerial(const fs::path& dataDir) {
    const std::optional<std::string> text = ReadVersionRecord(dataDir / kInstalledRecordName, kInstalledRecordKey);
    return text ? ReleaseRecordSerial("#serial " + *text) : 0;
}

std::wstring SkippedText(const std::vector<std::string>& skipped) {
    std::wstring names;
    for (std::size_t i = 0; i < skipped.size() && i < kMaxNamedSkips; ++i) names += (i ? L", " : L"") + Wide(skipped[i]);
    if (skipped.size() > kMaxNamedSkips) names += L" and " + std::to_wstring(skipped.size() - kMaxNamedSkips) + L" more";
    return L"Models updated, except " + std::to_wstring(skipped.size()) +
           (skipped.size() == 1 ? L" file" : L" files") + L" that the server did not send: " + names + L".";
}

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
        m_serial = ReleaseRecordSerial(*record);
        if (const std::uint64_t installed = InstalledSerial(m_request.dataDir); m_serial < installed)
            return Fail(L"The release record (serial " + std::to_wstring(m_serial) + L") is older than the one installed (serial " +
                        std::to_wstring(installed) + L"): nothing was installed.");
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
        if (!m_skipped.empty()) {
            Status(SkippedText(m_skipped));
            return UpdateEnd::kIncomplete;
        }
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
            m_skipped.push_back(entry.path);
            return UpdateEnd::kSucceeded;
        }
        // A page the server sends for a file it cannot give is not the file, whatever the status said.
        if ((data.body.empty() && entry.fingerprint.size != 0) || IsHtmlErrorPage(data.body))
            return Fail(Counted(n, L"Trouble downloading update file " + Wide(entry.path) +
                                       L" size=" + std::to_wstring(data.body.size())));
        std::string bytes = std::move(data.body);
        // A file stored compressed may have been compressed twice.
        for (int pass = 0; entry.compressed && pass < 2 && (pass == 0 || IsGzipData(bytes)); ++pass) {
            std::string error;
            std::optional<std::string> plain = GunzipBounded(bytes, kMaxUpdateFile, error);
            if (!plain) return Fail(Counted(n, L"Trouble uncompressing " + Wide(entry.path) + L": " + Wide(error)));
            bytes = std::move(*plain);
        }
        if (const std::string refusal = DataPathRefusal(m_request.dataDir, m_work.filename().string()); !refusal.empty())
            return Fail(Counted(n, L"Trouble writing local file: " + Wide(refusal)));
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

    // Puts every staged file in place, and at last the record's serial; when any
    // step fails, what was done is undone, so the library is all new or as it was.
    UpdateEnd InstallStaged() {
        for (const StagedFile& file : m_staged)
            if (const std::wstring trouble = Place(file); !trouble.empty()) return Abort(trouble);
        const fs::path serial = m_request.dataDir / kInstalledRecordName;
        if (!ReplaceFileAtomically(serial, "{\"" + std::string(kInstalledRecordKey) + "\": \"" +
                                               std::to_string(m_serial) + "\"}\n", 0644))
            return Abort(L"Trouble writing local file: " + Wide(serial.string()));
        std::error_code ec;
        for (const Replacement& done : m_replaced)
            if (!done.keepAside && !done.aside.empty()) fs::remove(done.aside, ec);
        m_replaced.clear();
        return UpdateEnd::kSucceeded;
    }

    // One staged file moved into place, the file there moved aside first; the
    // trouble when it cannot be.
    std::wstring Place(const StagedFile& file) {
        // The way to the file is looked at again: it may have changed while the downloads ran.
        if (!UpdateTargetPath(m_request.dataDir, file.recordPath))
            return Counted(file.n, L"Refused " + Wide(file.recordPath) + L": the name leaves the library folder.");
        const bool library = StartsWithNoCase(file.recordPath, "./lib/");
        const std::wstring failed = Counted(file.n, (library ? L"Error copying file " : L"Error copying moving file ") +
                                                        Wide(file.target.string()) + L" to usr location");
        std::error_code ec;
        if (!MakeFolders(file.target.parent_path(), ec)) return failed + L": " + Wide(ec.message());
        const fs::file_status status = fs::symlink_status(file.target, ec);
        if (ec && status.type() != fs::file_type::not_found) return failed + L": " + Wide(ec.message());
        if (fs::is_directory(status)) return failed + L": a folder of that name is in the way.";
        Replacement& replacement = m_replaced.emplace_back(Replacement{file.target, {}, false, false});
        if (status.type() != fs::file_type::not_found) {
            if (library && IsDatabaseFile(file.recordPath)) {
                // The database replaced stays beside the new one under a dated name.
                const std::optional<fs::path> backup = LibraryBackupPath(file.target);
                if (!backup) return L"Error downloading database " + Wide(file.target.string()) + L" with usr location.";
                replacement.aside = *backup;
                replacement.keepAside = true;
                Status(L"Downloading " + Wide(file.target.filename().string()));
            } else {
                replacement.aside = file.target.string() + ".replaced-by-update";
            }
            if (::rename(file.target.c_str(), replacement.aside.c_str()) != 0) {
                replacement.aside.clear();
                return failed + L".";
            }
        }
        if (::rename(file.staged.c_str(), file.target.c_str()) != 0) {
            // Another file system: the bytes are copied, still replacing the file at once.
            std::ifstream in(file.staged, std::ios::binary);
            const std::string bytes{std::istreambuf_iterator<char>(in), {}};
            if (!in || !ReplaceFileAtomically(file.target, bytes, 0644)) return failed + L".";
        }
        replacement.placed = true;
        return {};
    }

    // The folders of the way below the data folder that are not there yet,
    // each remembered so that an undo removes it again.
    bool MakeFolders(const fs::path& folder, std::error_code& ec) {
        fs::path way = m_request.dataDir;
        for (const fs::path& part : folder.lexically_relative(m_request.dataDir)) {
            way /= part;
            if (fs::is_directory(way, ec)) continue;
            if (!fs::create_directory(way, ec)) {
                if (!ec) ec = std::make_error_code(std::errc::not_a_directory);
                return false;
            }
            m_madeFolders.push_back(way);
        }
        return true;
    }

    // Takes back every file placed and every folder made, newest first, then fails with the trouble.
    UpdateEnd Abort(const std::wstring& trouble) {
        std::wstring text = trouble;
        std::error_code ec;
        for (auto it = m_replaced.rbegin(); it != m_replaced.rend(); ++it) {
            if (it->placed) fs::remove(it->target, ec);
            if (!it->aside.empty() && ::rename(it->aside.c_str(), it->target.c_str()) != 0)
                text += L"\nCould not put back " + Wide(it->target.string()) + L"; it is kept as " +
                        Wide(it->aside.string()) + L".";
        }
        m_replaced.clear();
        for (auto it = m_madeFolders.rbegin(); it != m_madeFolders.rend(); ++it) fs::remove(*it, ec);
        m_madeFolders.clear();
        return Fail(text + L"\nNothing was installed.");
    }

    void RemoveWorkFolder() {
        std::error_code ec;
        for (const StagedFile& file : m_staged) fs::remove(file.staged, ec);
        // Only when it is an empty folder: a link of that name is the user's.
        if (fs::is_directory(fs::symlink_status(m_work, ec))) fs::remove(m_work, ec);
    }

    const LibraryUpdateRequest& m_request;
    const UpdateReporter& m_reporter;
    const fs::path m_work;
    std::vector<StagedFile> m_staged;
    std::vector<Replacement> m_replaced;
    std::vector<fs::path> m_madeFolders;
    std::vector<std::string> m_skipped; // record paths of files the server did not send
    std::uint64_t m_serial = 0;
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

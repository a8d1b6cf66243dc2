/*
 * Runs the library update as one pass of LibraryUpdateRun and the software check as a single
 * request. The record is fetched and verified, its serial compared, and its entries checked before
 * any file is downloaded. Run then walks the entries and hands each file that differs to Download,
 * which unpacks, stages and verifies it. InstallStaged adds the new serial last and commits the
 * set. Steps return kSucceeded to mean "go on"; another result ends the run and has already been
 * reported through Status. Cancellation is polled around transfers and between entries, but not
 * once the commit begins.
 */
#include "frontend/install/library_update.h"

#include "engine/core/tarvex_error.h"
#include "frontend/install/file_fingerprint.h"
#include "frontend/install/library_installer.h"
#include "frontend/install/release_record.h"
#include "frontend/install/staged_install.h"
#include "frontend/install/update_security.h"
#include "frontend/install/version_record.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <system_error>
#include <vector>

namespace tarvex {

namespace fs = std::filesystem;

namespace {

// These bound what is held in memory. The record limit applies twice, to the compressed transfer
// and to the unpacked text; the file limit caps the transfer, each unpacking pass and the size an
// entry may state.
constexpr std::uint64_t kMaxReleaseRecord = std::uint64_t{64} << 20;
constexpr std::uint64_t kMaxUpdateFile = std::uint64_t{256} << 20;
constexpr std::uint64_t kMaxSignature = 4096;
constexpr std::uint64_t kMaxVersionRecord = 65536;
constexpr const char* kNoServerText = "No update server is set: nothing was requested.";
// The serial of the release record installed last, below the data folder.
constexpr const char* kInstalledRecordName = "release.json";
// InstallStaged writes this key and InstalledSerial reads it back. If the two differed, the stored
// serial would read as 0 and an older record would be accepted.
constexpr const char* kInstalledRecordKey = "serial";
// Files the server did not send are named in the final status up to this many.
constexpr std::size_t kMaxNamedSkips = 10;

std::wstring Wide(std::string_view text) { return Utf8ToWide(text); }
// Puts the entry's number before a message: Counted(3, L"Checking ./lib/a") gives "3] Checking
// ./lib/a".
std::wstring Counted(int n, std::wstring_view text) { return std::to_wstring(n) + L"] " + std::wstring(text); }

// Folds ASCII letters only, without the locale, so "./Lib/x" matches the prefix "./lib/". A text
// shorter than the prefix never matches.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        const char a = text[i] >= 'A' && text[i] <= 'Z' ? static_cast<char>(text[i] + 32) : text[i];
        const char b = prefix[i] >= 'A' && prefix[i] <= 'Z' ? static_cast<char>(prefix[i] + 32) : prefix[i];
        if (a != b) return false;
    }
    return true;
}

// Decides by what follows the last dot, in either case: "./lib/cmp/standard.DIO" is a database.
// For a name without an extension the dot found is the leading one of "./", and the remainder
// "/lib/..." matches no kind.
bool IsDatabaseFile(const std::string& path) {
    const std::size_t dot = path.rfind('.');
    if (dot == std::string::npos) return false;
    std::string extension = path.substr(dot + 1);
    for (char& c : extension) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    for (const char* kind : {"dio", "mos", "bjt", "jft", "cap", "ind", "bead", "res"})
        if (extension == kind) return true;
    return false;
}

// Compression can enlarge data that does not shrink, so the transfer may exceed the stated size by
// half plus 64 KiB: 1000 bytes allow 67036. A 200 MiB file would get over 300 MiB and is cut to
// the 256 MiB cap. The sum cannot overflow because CheckEntries has already refused sizes above
// kMaxUpdateFile.
std::uint64_t CompressedLimit(std::uint64_t size) {
    const std::uint64_t limit = size + size / 2 + 65536;
    return limit < kMaxUpdateFile ? limit : kMaxUpdateFile;
}

// One verified download in the staging folder, waiting for the switch.
struct StagedFile {
    // Position of the entry in the parsed record, counted from 1, kept so that a failure during
    // the commit can be reported under the same number as the download.
    int n = 0;
    std::string recordPath;
    fs::path target;
};

// The stored value is put back into the form of a "#serial" line so that one parser judges both
// sides of the comparison. No stored record, or a malformed value, gives 0, and then no fetched
// record counts as older.
std::uint64_t InstalledSerial(const fs::path& dataDir) {
    const std::optional<std::string> text = ReadVersionRecord(dataDir / kInstalledRecordName, kInstalledRecordKey);
    return text ? ReleaseRecordSerial("#serial " + *text) : 0;
}

// An entry that makes the whole record refused, and why.
std::wstring RefusedText(int n, const std::string& path, const std::string& why) {
    return Counted(n, L"Refused " + Wide(path) + L": " + Wide(why) + L". Nothing was installed.");
}

// Builds both endings of a run with missing files. With 12 skipped files, ten are named and " and
// 2 more" follows.
std::wstring SkippedText(const std::vector<std::string>& skipped, bool anyInstalled) {
    std::wstring names;
    for (std::size_t i = 0; i < skipped.size() && i < kMaxNamedSkips; ++i) names += (i ? L", " : L"") + Wide(skipped[i]);
    if (skipped.size() > kMaxNamedSkips) names += L" and " + std::to_wstring(skipped.size() - kMaxNamedSkips) + L" more";
    const std::wstring files = std::to_wstring(skipped.size()) + (skipped.size() == 1 ? L" file" : L" files");
    if (!anyInstalled) return L"No models were updated: the server did not send " + files + L": " + names + L".";
    return L"Models updated, except " + files + L" that the server did not send: " + names + L".";
}

// Holds the state of a single run: the lists grow as entries are handled and are not reset, so
// each update needs a new object.
class LibraryUpdateRun {
public:
    LibraryUpdateRun(const LibraryUpdateRequest& request, const UpdateReporter& reporter)
        : m_request(request), m_reporter(reporter) {}

    UpdateEnd Run() {
        const UpdateServerSettings& server = m_request.server;
        // The settings are checked before the first request, so a missing server, a plain http
        // address or an unusable key ends the run without network traffic.
        if (server.server.empty()) return Fail(Wide(kNoServerText));
        if (!IsHttpsServerAddress(server.server)) return Fail(L"The update server must be an https:// address.");
        if (!IsReleaseKeyText(server.publicKeyHex))
            return Fail(L"No key for checking the release record is set: nothing was requested.");

        std::optional<std::string> record;
        if (const UpdateEnd end = FetchRecord(record); end != UpdateEnd::kSucceeded) return end;
        m_serial = ReleaseRecordSerial(*record);
        // An equal serial passes, so the same release can be run again to restore files that were
        // deleted or changed since. With serial 7 installed, 6 is refused while 7 and 8 go on.
        if (const std::uint64_t installed = InstalledSerial(m_request.dataDir); m_serial < installed)
            return Fail(L"The release record (serial " + std::to_wstring(m_serial) + L") is older than the one installed (serial " +
                        std::to_wstring(installed) + L"): nothing was installed.");
        const std::vector<ReleaseEntry> entries = ParseReleaseRecord(*record);
        // Validates the full list before staging starts, so a bad entry at the end is found before
        // the first file is downloaded.
        if (const UpdateEnd end = CheckEntries(entries); end != UpdateEnd::kSucceeded) return end;

        // Downloads are staged and put in place together at the end: an update
        // that stops or dies on the way leaves the library as it was.
        std::vector<std::string> recovered;
        std::string trouble;
        // Begin may also report on work left by an earlier run; those messages are shown even when
        // it returns nothing and the update has to stop.
        m_staged = StagedInstall::Begin(m_request.dataDir, recovered, trouble);
        for (const std::string& message : recovered) Status(Wide(message));
        if (!m_staged) return Fail(Wide(trouble) + L" Nothing was installed.");

        // Thins out the "Checking" messages while files are being downloaded. Each differing file
        // moves the count 0, 1, 2, 3, 4, 5 and back to 0, and the message appears only at 0; a
        // file that is already current sets it to 0 at once.
        int quiet = 0;
        int n = 0;
        for (const ReleaseEntry& entry : entries) {
            // Counts entries outside the considered folders too, which keeps the numbers equal to
            // those CheckEntries uses in its refusals.
            ++n;
            if (Cancelled()) return Cancel();
            if (quiet == 0) Status(Counted(n, L"Checking " + Wide(entry.path)));
            if (!Considered(entry)) continue;
            std::string why;
            // The path is worked out again rather than kept from CheckEntries: downloads take
            // time, and a link may have appeared in the data folder meanwhile.
            const std::optional<fs::path> way = UpdateTargetPath(m_request.dataDir, entry.path, &why);
            if (!way) return Fail(RefusedText(n, entry.path, why));
            const fs::path& target = *way;
            // Recorded before the comparison, so that leftovers beside files that are already
            // current are cleaned up as well.
            m_targets.push_back(target);
            // A file that gives no fingerprint is treated like one that differs and is downloaded.
            const std::optional<FileFingerprint> local = FingerprintOfFile(target);
            if (local && *local == entry.fingerprint) {
                quiet = 0;
                continue;
            }
            quiet = quiet > 4 ? 0 : quiet + 1;
            if (const UpdateEnd end = Download(n, entry, target); end != UpdateEnd::kSucceeded) return end;
        }
        // Last point at which a cancel is honoured; from here on the staged set is committed or
        // fails as a whole.
        if (Cancelled()) return Cancel();
        // If none of the differing files arrived, the run ends before InstallStaged, so the stored
        // serial stays as it was. When no file differed, both lists are empty and InstallStaged
        // still runs to store the serial.
        if (!m_skipped.empty() && m_files.empty()) return Fail(SkippedText(m_skipped, false));
        if (const UpdateEnd end = InstallStaged(); end != UpdateEnd::kSucceeded) return end;
        if (!m_skipped.empty()) {
            Status(SkippedText(m_skipped, true));
            return UpdateEnd::kIncomplete;
        }
        Status(L"Models successfully updated.");
        return UpdateEnd::kSucceeded;
    }

private:
    void Status(const std::wstring& text) const {
        if (m_reporter.status) m_reporter.status(text);
    }
    // Reports and returns the result in one step, so a caller can write "return Fail(...)" and no
    // failure ends without a message.
    UpdateEnd Fail(const std::wstring& text) const {
        Status(text);
        return UpdateEnd::kFailed;
    }
    // A null cancel pointer means that the run cannot be cancelled.
    bool Cancelled() const { return m_reporter.cancel && m_reporter.cancel->load(); }
    UpdateEnd Cancel() const {
        Status(L"Model update cancelled");
        return UpdateEnd::kCancelled;
    }

    // Selects the entries the update acts on; the rest are ignored apart from the check of their
    // names. "./examples/Other/x" counts only for an author release, "./examples/Applications/x"
    // always. CheckEntries and Run must share this test, since Download relies on the digest and
    // size checks made there.
    bool Considered(const ReleaseEntry& entry) const {
        if (StartsWithNoCase(entry.path, "./lib/")) return true;
        return StartsWithNoCase(entry.path, m_request.authorRelease ? "./examples/" : "./examples/Applications");
    }

    // The release record, its signature checked before it is decompressed or read.
    UpdateEnd FetchRecord(std::optional<std::string>& record) {
        Status(L"Downloading " + Wide(m_request.server.server) + Wide(kReleaseRecordResource));
        TransferResult data = FetchFromUpdateServer(m_request.server, kReleaseRecordResource, kMaxReleaseRecord,
                                                    m_reporter.cancel);
        // Cancellation is tested before ok, here and after the other transfers, so that a transfer
        // the user stopped is reported as cancelled and not as a download error.
        if (data.cancelled || Cancelled()) return Cancel();
        if (!data.ok) return Fail(L"Error downloading release.log.gz\n" + Wide(data.error));
        if (data.body.empty()) return Fail(L"Trouble downloading release.log file.");
        const TransferResult signature =
            FetchFromUpdateServer(m_request.server, kReleaseSignatureResource, kMaxSignature, m_reporter.cancel);
        if (signature.cancelled || Cancelled()) return Cancel();
        if (!signature.ok) return Fail(L"Error downloading release.log.gz.sig\n" + Wide(signature.error));
        // The signature covers the compressed bytes as received, so they must be passed here
        // unchanged; a signature of the unpacked text would not match.
        if (!VerifyReleaseSignature(m_request.server.publicKeyHex, data.body, signature.body))
            return Fail(L"The release record is not signed by the update key: nothing was installed.");
        std::string error;
        if (!IsGzipData(data.body)) return Fail(L"Trouble downloading release.log file.");
        record = GunzipBounded(data.body, kMaxReleaseRecord, error);
        if (!record) return Fail(L"release.log: " + Wide(error));
        return UpdateEnd::kSucceeded;
    }

    // Every entry must have a plain relative name; every one the update would
    // use must name a file below its folder, reached through no link, and carry
    // a digest. One that does not makes the whole record unusable.
    UpdateEnd CheckEntries(const std::vector<ReleaseEntry>& entries) const {
        int n = 0;
        const auto refused = [&](const std::string& path, const std::string& why) {
            return Fail(RefusedText(n, path, why));
        };
        for (const ReleaseEntry& entry : entries) {
            ++n;
            // Applies to ignored entries as well: one bad name anywhere in the list stops the
            // update.
            if (const std::string why = RecordPathRefusal(entry.path); !why.empty()) return refused(entry.path, why);
            if (!Considered(entry)) continue;
            std::string why;
            if (!UpdateTargetPath(m_request.dataDir, entry.path, &why)) return refused(entry.path, why);
            // Without a digest Download could not verify the content. The size limit is what
            // CompressedLimit relies on.
            if (entry.sha256.empty() || entry.fingerprint.size > kMaxUpdateFile)
                return refused(entry.path, "the release record gives no SHA-256 for it");
        }
        return UpdateEnd::kSucceeded;
    }

    // Gets one file as far as the staging folder. kSucceeded is also returned when the transfer
    // failed and the file was put in m_skipped, which lets the loop go on; content that arrives
    // but is wrong ends the whole update instead.
    UpdateEnd Download(int n, const ReleaseEntry& entry, const fs::path& target) {
        // Dropping the leading dot joins the path to the server folder: a compressed "./lib/a.asy"
        // is requested as "/fieldsync_17_1/lib/a.asy.gz".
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
            // The first pass always runs for a compressed entry, so a body that is not gzip is an
            // error. The second runs only if the result again looks like gzip.
            std::string error;
            std::optional<std::string> plain = GunzipBounded(bytes, kMaxUpdateFile, error);
            if (!plain) return Fail(Counted(n, L"Trouble uncompressing " + Wide(entry.path) + L": " + Wide(error)));
            bytes = std::move(*plain);
        }
        // The database replaced stays beside the new one under a dated name.
        fs::path keep;
        // A status that cannot be read is not not_found, so that case also asks for a backup name
        // instead of passing for a missing file. A database the user does not have yet needs no
        // backup, and keep stays empty.
        std::error_code ec;
        if (StartsWithNoCase(entry.path, "./lib/") && IsDatabaseFile(entry.path) &&
            fs::symlink_status(target, ec).type() != fs::file_type::not_found) {
            const std::optional<fs::path> backup = LibraryBackupPath(target);
            if (!backup) return Fail(L"Error downloading database " + Wide(target.string()) + L" with usr location.");
            keep = *backup;
            Status(L"Downloading " + Wide(target.filename().string()));
        }
        std::string trouble;
        // Stage is given the path relative to the data folder, such as "lib/cmp/standard.dio".
        const std::optional<fs::path> staged = m_staged->Stage(
            target.lexically_relative(m_request.dataDir).string(), bytes, 0644, keep, trouble);
        if (!staged) return Fail(Counted(n, L"Trouble writing local file: " + Wide(trouble)));
        // The fingerprint is taken from the file just written, so a bad write shows up as well as
        // a bad download; the SHA-256 is taken from the bytes in memory.
        const std::optional<FileFingerprint> print = FingerprintOfFile(*staged);
        if (!print || !(*print == entry.fingerprint) || Sha256Hex(bytes) != entry.sha256)
            return Fail(Counted(n, L"The downloaded " + Wide(entry.path) +
                                       L" does not match the release record: nothing was installed."));
        // The order must follow the Stage calls, because InstallStaged uses the index of a failed
        // file to look it up here. It holds because a staged file is either added or ends the run.
        m_files.push_back({n, entry.path, target});
        return UpdateEnd::kSucceeded;
    }

    // Puts every staged file in place together with the record's serial, which
    // is thus raised only when the whole library is new.
    UpdateEnd InstallStaged() {
        std::string trouble;
        // For serial 12 the content is {"serial": "12"}; the number is stored as text, which
        // InstalledSerial parses again.
        const std::string serial = "{\"" + std::string(kInstalledRecordKey) + "\": \"" + std::to_string(m_serial) + "\"}\n";
        if (!m_staged->Stage(kInstalledRecordName, serial, 0644, {}, trouble))
            return Fail(L"Trouble writing local file: " + Wide(trouble));
        const SwitchResult result = m_staged->Commit();
        if (!result.ok) {
            // Default text for a failure at the index just past m_files, which is the serial
            // record, staged last. A lower index names a library or example file, and no index at
            // all leaves just the trouble text.
            std::wstring text = L"Trouble writing local file: " + Wide((m_request.dataDir / kInstalledRecordName).string());
            if (!result.failed) {
                text = Wide(result.trouble);
            } else if (*result.failed < m_files.size()) {
                const StagedFile& file = m_files[*result.failed];
                const bool library = StartsWithNoCase(file.recordPath, "./lib/");
                text = Counted(file.n, (library ? L"Error copying file " : L"Error copying moving file ") +
                                           Wide(file.target.string()) + L" to usr location: " + Wide(result.trouble));
            }
            return Fail(text + (result.pending ? L"\nThe next start puts the library back as it was."
                                               : L"\nNothing was installed."));
        }
        RemoveLeftoversOfOlderUpdates();
        return UpdateEnd::kSucceeded;
    }

    // Updates before the staged switch moved a replaced file aside as
    // "<name>.replaced-by-update" and left it there when they died: beside a
    // file that now is the record's, it is of no use.
    void RemoveLeftoversOfOlderUpdates() const {
        for (const fs::path& target : m_targets) {
            const fs::path leftover = target.string() + ".replaced-by-update";
            std::error_code ec;
            // Both must be regular files themselves, not links. If the target is missing, the
            // leftover may be the last copy and is kept. An error while removing is ignored, since
            // the update has already succeeded.
            if (fs::is_regular_file(fs::symlink_status(leftover, ec)) && fs::is_regular_file(fs::symlink_status(target, ec)))
                fs::remove(leftover, ec);
        }
    }

    // References, not copies: the request and the reporter must outlive the run. RunLibraryUpdate
    // ensures this by finishing the run within its own call.
    const LibraryUpdateRequest& m_request;
    const UpdateReporter& m_reporter;
    // Empty until Run has checked the entries; Download and InstallStaged use it without a test,
    // so they must not be called earlier.
    std::unique_ptr<StagedInstall> m_staged;
    std::vector<StagedFile> m_files;
    std::vector<fs::path> m_targets;    // of every entry considered
    std::vector<std::string> m_skipped; // record paths of files the server did not send
    std::uint64_t m_serial = 0;
};

} // namespace

UpdateEnd RunLibraryUpdate(const LibraryUpdateRequest& request, const UpdateReporter& reporter) {
    return LibraryUpdateRun(request, reporter).Run();
}

// Only compares versions and reports; nothing is downloaded for installation. A failed transfer
// and an answer without the expected key give the same message, and an installed version equal to
// or newer than the server's counts as the latest.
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

#include "frontend/install/library_installer.h"

#include "frontend/base/file_layer.h"
#include "frontend/install/staged_install.h"
#include "frontend/install/version_record.h"
#include "frontend/install/zip_archive.h"

#include <zlib.h>

#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <system_error>

namespace tarvex {

namespace fs = std::filesystem;

namespace {

struct BundledArchive {
    const char* archive;   // file name in the bundle folder
    const char* top;       // the archive's top folder, below the data folder
    const char* bundleKey; // key of its version in Tarvex.json
    const char* recordKey; // key of its version in top/top.json
};

constexpr BundledArchive kBundledLibrary{"lib.zip", "lib", "Lib", "lib"};
constexpr BundledArchive kBundledExamples{"examples.zip", "examples", "Examples", "examples"};
constexpr const char* kManifestName = ".installed";
// Entries of one archive that fail are named up to this many; the rest are counted.
constexpr int kMaxEntryMessages = 5;
// Backup names tried in all before the file is left as it is.
constexpr int kMaxBackupSerial = 1000;
// What all file entries of one archive may hold together.
constexpr std::uint64_t kMaxArchiveContent = std::uint64_t{1} << 30;

struct InstalledFile {
    std::uint32_t crc32 = 0;
    std::uint64_t size = 0;
    bool operator==(const InstalledFile&) const = default;
};
// Entry name (as in the archive) -> fingerprint of the file as it was installed.
using InstallManifest = std::map<std::string, InstalledFile>;

InstalledFile Fingerprint(const std::string& bytes) {
    const uLong crc = crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(bytes.data()),
                            static_cast<uInt>(bytes.size()));
    return {static_cast<std::uint32_t>(crc), bytes.size()};
}

InstallManifest ReadManifest(const fs::path& path) {
    InstallManifest manifest;
    std::ifstream in(path, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string crc;
        std::uint64_t size = 0;
        std::string name;
        if (!(fields >> crc >> size) || !std::getline(fields >> std::ws, name) || name.empty()) continue;
        manifest[name] = {static_cast<std::uint32_t>(std::strtoul(crc.c_str(), nullptr, 16)), size};
    }
    return manifest;
}

std::string ManifestText(const InstallManifest& manifest) {
    std::string text;
    char crc[16];
    for (const auto& [name, file] : manifest) {
        std::snprintf(crc, sizeof crc, "%08x", static_cast<unsigned>(file.crc32));
        text += crc;
        text += ' ' + std::to_string(file.size) + ' ' + name + '\n';
    }
    return text;
}

// Why an entry may not be unpacked; empty when it may.
std::string EntryRefusal(const ZipEntry& entry, const std::string& top) {
    if (entry.isSymlink) return "is a link";
    if (entry.encrypted) return "is encrypted";
    const mode_t type = entry.unixMode & S_IFMT;
    if (entry.madeOnUnix && type != 0 && type != S_IFREG && type != S_IFDIR) return "is not a file or folder";
    if (!IsSafeArchiveEntryName(entry.name, top)) return "has a name outside the " + top + " folder";
    if (entry.name == top + "/" + kManifestName) return "has a name the installer keeps for itself";
    return {};
}

mode_t InstalledMode(const ZipEntry& entry) {
    return entry.madeOnUnix && (entry.unixMode & 0111) != 0 ? 0755 : 0644;
}

class ArchiveInstaller {
public:
    ArchiveInstaller(const BundledArchive& spec, const fs::path& dataDir, InstallOutcome& outcome)
        : m_spec(spec), m_dataDir(dataDir), m_outcome(outcome) {}

    void Install(const fs::path& archivePath) {
        std::string error;
        std::optional<ZipArchive> archive = ZipArchive::Open(archivePath, error);
        if (!archive) return Fail("The bundled " + std::string(m_spec.archive) + " " + error + ".");
        if (const std::string refusal = DataPathRefusal(m_dataDir, m_spec.top); !refusal.empty())
            return Fail(NotInstalled() + refusal + ".");
        if (!ReadContents(*archive)) return;

        // Every file goes to the staging folder first and all of them are put in
        // place together, so that a start that dies half-way leaves the old library
        // (or the next start finishes the new one).
        bool busy = false;
        m_staged = StagedInstall::Begin(m_dataDir, m_outcome.messages, error, &busy);
        // Another start is installing the same bundle right now: this one goes on
        // once that one has put its files in place, as if it had installed them.
        if (busy) {
            WaitWhileAnotherInstalls(m_dataDir, 120);
            return;
        }
        if (!m_staged) return Fail(NotInstalled() + error);

        const std::string manifestName = std::string(m_spec.top) + "/" + kManifestName;
        InstallManifest manifest = ReadManifest(m_dataDir / manifestName);
        const std::string recordName = std::string(m_spec.top) + "/" + m_spec.top + ".json";
        StageFolders();
        bool complete = true;
        const Unpacked* record = nullptr;
        for (const Unpacked& file : m_files) {
            // Without every file, the version record stays out: the next start tries again.
            if (file.entry->name == recordName) record = &file;
            else complete = StageFile(file, manifest) && complete;
        }
        if (record && complete) complete = StageFile(*record, manifest);
        if (!m_staged->Stage(manifestName, ManifestText(manifest), 0644, {}, error))
            return Fail(NotInstalled() + error);

        const SwitchResult result = m_staged->Commit();
        if (!result.ok) {
            const std::string which = result.failed ? m_stagedNames[*result.failed] + ": " : std::string();
            return Fail(NotInstalled() + which + result.trouble + (result.trouble.ends_with(".") ? "" : "."));
        }
        m_outcome.messages.insert(m_outcome.messages.end(), m_backups.begin(), m_backups.end());
        if (m_entryFailures > kMaxEntryMessages)
            m_outcome.messages.push_back(std::to_string(m_entryFailures - kMaxEntryMessages) + " more files of the bundled " +
                                         m_spec.archive + " were not installed.");
        if (!complete) m_outcome.ok = false;
    }

private:
    struct Unpacked {
        const ZipEntry* entry;
        std::string bytes;
    };

    std::string NotInstalled() const { return "The bundled " + std::string(m_spec.archive) + " was not installed: "; }

    void Fail(const std::string& message) {
        m_outcome.ok = false;
        m_outcome.messages.push_back(message);
    }

    // One entry is not installed; the others still are. Always false.
    bool FailEntry(const std::string& message) {
        m_outcome.ok = false;
        if (++m_entryFailures <= kMaxEntryMessages) m_outcome.messages.push_back(message);
        return false;
    }

    // Checks every entry and unpacks every file in memory; false (nothing
    // written) when any entry is refused or cannot be unpacked.
    bool ReadContents(const ZipArchive& archive) {
        const std::string prefix = NotInstalled() + "entry \"";
        std::uint64_t total = 0;
        for (const ZipEntry& entry : archive.entries()) {
            const std::string refusal = EntryRefusal(entry, m_spec.top);
            if (!refusal.empty()) {
                Fail(prefix + entry.name + "\" " + refusal + ".");
                return false;
            }
            if (entry.isDirectory) {
                m_folders.push_back(&entry);
                continue;
            }
            total += entry.size;
            std::string bytes;
            std::string error;
            if (total > kMaxArchiveContent) error = "is too large";
            else archive.Extract(entry, bytes, error);
            if (!error.empty()) {
                Fail(prefix + entry.name + "\" " + error + ".");
                return false;
            }
            m_files.push_back({&entry, std::move(bytes)});
        }
        return true;
    }

    void StageFolders() {
        for (const ZipEntry* folder : m_folders) {
            std::string name = folder->name;
            if (name.back() == '/') name.pop_back();
            if (const std::string refusal = DataPathRefusal(m_dataDir, name); !refusal.empty())
                FailEntry("Could not make the folder " + (m_dataDir / name).string() + ": " + refusal + ".");
            else
                m_staged->StageFolder(name);
        }
    }

    bool StageFile(const Unpacked& file, InstallManifest& manifest) {
        const fs::path target = m_dataDir / file.entry->name;
        const InstalledFile fresh = Fingerprint(file.bytes);
        const std::string cannot = "Could not install " + target.string() + ": ";
        if (const std::string refusal = DataPathRefusal(m_dataDir, file.entry->name); !refusal.empty())
            return FailEntry(cannot + refusal + ".");
        std::error_code ec;
        const fs::file_status status = fs::symlink_status(target, ec);
        if (ec && status.type() != fs::file_type::not_found) return FailEntry(cannot + ec.message() + ".");
        if (fs::is_directory(status)) return FailEntry(cannot + "a folder of that name is in the way.");
        fs::path keep;
        if (status.type() != fs::file_type::not_found) {
            const std::optional<std::string> current =
                fs::is_regular_file(status) ? ReadFileContent(target) : std::optional<std::string>();
            if (current && Fingerprint(*current) == fresh) {
                manifest[file.entry->name] = fresh;
                return true;
            }
            // The user's version of a file stays beside the new one under a backup name.
            const auto installed = manifest.find(file.entry->name);
            const bool untouched = current && installed != manifest.end() && installed->second == Fingerprint(*current);
            if (!untouched) {
                const std::optional<fs::path> backup = LibraryBackupPath(target);
                if (!backup) return FailEntry("Could not keep a backup of " + target.string() + "; it was not updated.");
                keep = *backup;
            }
        }
        std::string trouble;
        if (!m_staged->Stage(file.entry->name, file.bytes, InstalledMode(*file.entry), keep, trouble))
            return FailEntry("Could not write " + target.string() + ": " + trouble);
        m_stagedNames.push_back(target.string());
        if (!keep.empty())
            m_backups.push_back("Your changed " + target.string() + " was kept as " + keep.string() + ".");
        manifest[file.entry->name] = fresh;
        return true;
    }

    const BundledArchive& m_spec;
    const fs::path& m_dataDir;
    InstallOutcome& m_outcome;
    std::vector<const ZipEntry*> m_folders;
    std::vector<Unpacked> m_files;
    std::unique_ptr<StagedInstall> m_staged;
    std::vector<std::string> m_stagedNames; // the target of each staged file, in order
    std::vector<std::string> m_backups;     // told once the switch is done
    int m_entryFailures = 0;
};

bool ArchiveNeedsInstalling(const BundledArchive& spec, const fs::path& dataDir,
                            const std::optional<std::string>& bundleVersion) {
    std::error_code ec;
    const fs::path folder = dataDir / spec.top;
    if (!fs::is_directory(folder, ec)) return true;
    const fs::path record = folder / (std::string(spec.top) + ".json");
    if (!fs::exists(record, ec)) return true;
    // A record without a version, or a bundle without one, gives no order: nothing is unpacked.
    const std::optional<std::string> installed = ReadVersionRecord(record, spec.recordKey);
    return installed && bundleVersion && CompareVersionTexts(*installed, *bundleVersion) < 0;
}

} // namespace

std::optional<fs::path> LibraryBackupPath(const fs::path& path) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[64];
    std::snprintf(stamp, sizeof stamp, ".bak-%d-%d-%d:%d:%d:%d", local.tm_year + 1900, local.tm_mon, local.tm_mday,
                  local.tm_hour, local.tm_min, local.tm_sec);
    fs::path candidate = path.string() + stamp;
    for (int serial = 2; serial <= kMaxBackupSerial + 1; ++serial) {
        std::error_code ec;
        const fs::file_status status = fs::symlink_status(candidate, ec);
        // A name is free only when the file system says it is not there; any other error ends the search.
        if (status.type() == fs::file_type::not_found) return candidate;
        if (ec) return std::nullopt;
        candidate = path.string() + stamp + "-" + std::to_string(serial);
    }
    return std::nullopt;
}

bool IsSafeArchiveEntryName(const std::string& name, const std::string& top) {
    if (name == top + "/") return true;
    if (name.size() <= top.size() + 1 || name.compare(0, top.size() + 1, top + "/") != 0) return false;
    if (name.find('\0') != std::string::npos || name.find('\\') != std::string::npos) return false;
    std::string_view rest(name);
    if (rest.back() == '/') rest.remove_suffix(1);
    std::size_t start = 0;
    for (;;) {
        const std::size_t slash = rest.find('/', start);
        const std::string_view part = rest.substr(start, slash == std::string_view::npos ? slash : slash - start);
        if (part.empty() || part == "." || part == "..") return false;
        if (slash == std::string_view::npos) return true;
        start = slash + 1;
    }
}

InstallOutcome InstallBundledLibrary(const std::filesystem::path& bundleDir, const std::filesystem::path& dataDir) {
    InstallOutcome outcome;
    std::error_code ec;
    // A fresh account may lack the XDG data folder itself: the parents are made too.
    if (!fs::is_directory(dataDir, ec) && (!fs::create_directories(dataDir, ec) || ec)) {
        outcome.ok = false;
        outcome.messages.push_back("Can not create Tarvex directory in Applications Support");
        return outcome;
    }
    // What an earlier start or update left half-installed is finished or undone before the versions are compared.
    for (std::string& message : RecoverStagedInstall(dataDir)) outcome.messages.push_back(std::move(message));
    const fs::path bundleRecord = bundleDir / "Tarvex.json";
    for (const BundledArchive* spec : {&kBundledLibrary, &kBundledExamples}) {
        const fs::path archive = bundleDir / spec->archive;
        if (!fs::is_regular_file(archive, ec)) continue;
        if (!ArchiveNeedsInstalling(*spec, dataDir, ReadVersionRecord(bundleRecord, spec->bundleKey))) continue;
        ArchiveInstaller(*spec, dataDir, outcome).Install(archive);
    }
    return outcome;
}

} // namespace tarvex

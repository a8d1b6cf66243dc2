#include "frontend/install/library_installer.h"

#include "frontend/base/file_layer.h"
#include "frontend/install/version_record.h"
#include "frontend/install/zip_archive.h"

#include <zlib.h>

#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iterator>
#include <map>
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

std::optional<std::string> ReadWholeFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string bytes{std::istreambuf_iterator<char>(in), {}};
    if (in.bad()) return std::nullopt;
    return bytes;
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

bool WriteManifest(const fs::path& path, const InstallManifest& manifest) {
    std::string text;
    char crc[16];
    for (const auto& [name, file] : manifest) {
        std::snprintf(crc, sizeof crc, "%08x", static_cast<unsigned>(file.crc32));
        text += crc;
        text += ' ' + std::to_string(file.size) + ' ' + name + '\n';
    }
    return ReplaceFileAtomically(path, text, 0644);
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
            return Fail("The bundled " + std::string(m_spec.archive) + " was not installed: " + refusal + ".");
        if (!ReadContents(*archive)) return;

        const fs::path manifestPath = m_dataDir / m_spec.top / kManifestName;
        std::error_code ec;
        fs::create_directories(m_dataDir / m_spec.top, ec);
        if (ec) return Fail("Could not make " + (m_dataDir / m_spec.top).string() + ": " + ec.message() + ".");
        InstallManifest manifest = ReadManifest(manifestPath);
        const std::string recordName = std::string(m_spec.top) + "/" + m_spec.top + ".json";
        bool complete = true;
        const Unpacked* record = nullptr;
        for (const Unpacked& file : m_files) {
            // The version record goes last: an interrupted update is tried again at the next start.
            if (file.entry->name == recordName) record = &file;
            else complete = InstallFile(file, manifest) && complete;
        }
        if (record && complete) complete = InstallFile(*record, manifest);
        if (!WriteManifest(manifestPath, manifest))
            Fail("Could not write " + manifestPath.string() + ".");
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
        const std::string prefix = "The bundled " + std::string(m_spec.archive) + " was not installed: entry \"";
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
        for (const ZipEntry* folder : m_folders) {
            std::string name = folder->name;
            if (name.back() == '/') name.pop_back();
            std::error_code ec;
            if (const std::string refusal = DataPathRefusal(m_dataDir, name); !refusal.empty())
                FailEntry("Could not make the folder " + (m_dataDir / name).string() + ": " + refusal + ".");
            else if (fs::create_directories(m_dataDir / name, ec); ec)
                FailEntry("Could not make the folder " + (m_dataDir / name).string() + ": " + ec.message() + ".");
        }
        return true;
    }

    bool InstallFile(const Unpacked& file, InstallManifest& manifest) {
        const fs::path target = m_dataDir / file.entry->name;
        const InstalledFile fresh = Fingerprint(file.bytes);
        const std::string cannot = "Could not install " + target.string() + ": ";
        if (const std::string refusal = DataPathRefusal(m_dataDir, file.entry->name); !refusal.empty())
            return FailEntry(cannot + refusal + ".");
        std::error_code ec;
        fs::create_directories(target.parent_path(), ec);
        if (ec) return FailEntry(cannot + ec.message() + ".");
        const fs::file_status status = fs::symlink_status(target, ec);
        if (ec && status.type() != fs::file_type::not_found) return FailEntry(cannot + ec.message() + ".");
        if (fs::is_directory(status)) return FailEntry(cannot + "a folder of that name is in the way.");
        if (status.type() != fs::file_type::not_found) {
            const std::optional<std::string> current =
                fs::is_regular_file(status) ? ReadWholeFile(target) : std::optional<std::string>();
            if (current && Fingerprint(*current) == fresh) {
                manifest[file.entry->name] = fresh;
                return true;
            }
            const auto installed = manifest.find(file.entry->name);
            const bool untouched = current && installed != manifest.end() && installed->second == Fingerprint(*current);
            if (!untouched && !KeepBackup(target)) return false;
        }
        if (!ReplaceFileAtomically(target, file.bytes, InstalledMode(*file.entry)))
            return FailEntry("Could not write " + target.string() + ".");
        manifest[file.entry->name] = fresh;
        return true;
    }

    // The user's version of a file moves aside under a backup name; false (the
    // file left as it is) when it cannot.
    bool KeepBackup(const fs::path& target) {
        const std::optional<fs::path> backup = LibraryBackupPath(target);
        if (!backup || ::rename(target.c_str(), backup->c_str()) != 0)
            return FailEntry("Could not keep a backup of " + target.string() + "; it was not updated.");
        m_outcome.messages.push_back("Your changed " + target.string() + " was kept as " + backup->string() + ".");
        return true;
    }

    const BundledArchive& m_spec;
    const fs::path& m_dataDir;
    InstallOutcome& m_outcome;
    std::vector<const ZipEntry*> m_folders;
    std::vector<Unpacked> m_files;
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

std::string DataPathRefusal(const fs::path& root, std::string_view name) {
    fs::path way = root;
    std::size_t start = 0;
    for (;;) {
        const std::size_t slash = name.find('/', start);
        const bool last = slash == std::string_view::npos;
        way /= std::string(name.substr(start, last ? slash : slash - start));
        std::error_code ec;
        const fs::file_status status = fs::symlink_status(way, ec);
        // Nothing below a part that is not there can be there either.
        if (status.type() == fs::file_type::not_found) return {};
        if (ec) return way.string() + ": " + ec.message();
        if (fs::is_symlink(status)) return way.string() + " is a symbolic link";
        if (last) return {};
        if (!fs::is_directory(status)) return way.string() + " is not a folder";
        start = slash + 1;
    }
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

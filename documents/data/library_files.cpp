/*
 * Copies, unpacks, backs up and replaces library files, with the content held in memory between
 * reading and writing. Both the plain copy and the gzip path finish reading before they hand the
 * bytes to ReplaceFileAtomically, so a source that fails halfway never touches the destination.
 * The wide-character functions convert their paths to UTF-8 and call the narrow ones.
 * ReplaceStandardDatabase picks a database path, and ReplaceLibraryFile makes its backup before
 * the copy.
 */
#include "documents/data/library_files.h"

#include "engine/core/dstring.h"
#include "frontend/base/file_layer.h"
#include "frontend/base/start_up_state.h"

#include <zlib.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>

namespace tarvex {

namespace {

// An unpacked library file is a few megabytes; anything far larger is not one.
constexpr std::size_t kLargestUnpacked = std::size_t(256) << 20;

bool ReadLibraryFileBytes(const char* path, std::string& bytes) {
    std::FILE* file = std::fopen(path, "rb");
    if (!file) return false;
    char block[4096];
    std::size_t n;
    while ((n = std::fread(block, 1, sizeof block, file)) > 0) bytes.append(block, n);
    // A short read looks the same at the end of the file and on an error; only ferror tells them
    // apart. Without it a partly read library would be copied as if whole.
    const bool ok = !std::ferror(file);
    std::fclose(file);
    return ok;
}

unsigned LibraryFileMode(const char* path) {
    struct stat info;
    // Keeps the permission bits of a file that is there, including the set-id and sticky bits;
    // 0644 applies when stat fails, as for a new file.
    return ::stat(path, &info) == 0 ? (info.st_mode & 07777) : 0644;
}

std::string LibraryPathBytes(const wchar_t* path) { return WideToUTF8String(path ? path : L""); }

std::string LibraryMessage(const char* format, const char* path) {
    // The first snprintf only measures. The second may write size() + 1 characters because the
    // string has room for its terminator. The format must take exactly one %s.
    const int n = std::snprintf(nullptr, 0, format, path);
    std::string text(static_cast<std::size_t>(n > 0 ? n : 0), '\0');
    std::snprintf(text.data(), text.size() + 1, format, path);
    return text;
}

std::wstring WidenLibraryMessage(const std::string& text) {
    DString wide;
    wide.SetNarrow(text.c_str());
    std::wstring result = wide.m_str ? wide.m_str : L"";
    wide.Set(nullptr);
    return result;
}

} // namespace

bool CopyFileBlocks(const char* source, const char* destination) {
    std::string bytes;
    if (!ReadLibraryFileBytes(source, bytes)) return false;
    // The mode comes from the destination, not the source, so a database keeps its own permissions
    // when its content is replaced.
    return ReplaceFileAtomically(std::filesystem::path(destination), bytes, LibraryFileMode(destination));
}

bool CopyLibraryFile(const wchar_t* source, const wchar_t* destination) {
    return CopyFileBlocks(LibraryPathBytes(source).c_str(), LibraryPathBytes(destination).c_str());
}

std::string GunzipFile(const char* source, const char* destination) {
    gzFile in = gzopen(source, "rb");
    if (!in) return LibraryMessage("Could not open uncompression input file: \"%s\"", source);
    std::string bytes;
    char block[16384];
    std::string error;
    for (;;) {
        const int n = gzread(in, block, sizeof block);
        if (n < 0) {
            int code = 0;
            // The message belongs to the gzFile, so it is copied into the string before gzclose
            // releases it.
            error = gzerror(in, &code);
            break;
        }
        if (n == 0) break;
        // zlib hands over data that is not gzip unchanged and without an error, so this question
        // is what refuses it. It comes after a read, when the header has been looked at.
        if (gzdirect(in)) {
            error = LibraryMessage("Not a gzip file: \"%s\"", source);
            break;
        }
        bytes.append(block, static_cast<std::size_t>(n));
        // Tested after each block, so memory use stays within the limit plus one block of 16384
        // bytes, however far a small download would unpack.
        if (bytes.size() > kLargestUnpacked) {
            error = LibraryMessage("uncompress(): \"%s\" unpacks to more than a library file holds", source);
            break;
        }
    }
    // Closing also reports a gzip stream that stopped in the middle. An earlier error is kept,
    // since it names the first cause.
    if (gzclose(in) != Z_OK && error.empty()) error = "uncompress(): failed close";
    if (!error.empty()) return error;
    if (!ReplaceFileAtomically(std::filesystem::path(destination), bytes, LibraryFileMode(destination)))
        return LibraryMessage("Could not open uncompression output file: \"%s\"", destination);
    return {};
}

std::string GunzipInPlace(const char* path) {
    // The unpacked data goes to a new file beside the original that is then
    // renamed over it: no shared temporary folder, no half-written library file.
    const std::string error = GunzipFile(path, path);
    if (error.empty()) return {};
    return error + "\n" + LibraryMessage("Trouble uncompressing file: \"%s\"\n    Disk full?  Permission problem?", path);
}

std::wstring GunzipLibraryFile(const wchar_t* path) { return WidenLibraryMessage(GunzipInPlace(LibraryPathBytes(path).c_str())); }

std::wstring BackupFileName(const wchar_t* path, const std::tm& when) {
    DString name;
    // tm_year counts from 1900 and tm_mon from 0, so the values 100 and 0 appear as 2000-1.
    name.Format(L"%ls.bak-%d-%d-%d:%d:%d:%d", path, when.tm_year + 1900, when.tm_mon + 1, when.tm_mday, when.tm_hour,
                when.tm_min, when.tm_sec);
    std::wstring result = name.m_str ? name.m_str : L"";
    name.Set(nullptr);
    return result;
}

bool BackupLibraryFile(const wchar_t* path, std::wstring& error) {
    const std::time_t now = std::time(nullptr);
    std::tm when{};
    localtime_r(&now, &when);
    if (!path || !*path || !FileExists(path)) return true;
    // The name is made once, so the retry writes to the same backup even if the second has changed
    // in between.
    const std::wstring backup = BackupFileName(path, when);
    if (CopyLibraryFile(path, backup.c_str())) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    if (CopyLibraryFile(path, backup.c_str())) return true;
    DString text;
    text.Format(L"Trouble backing up %ls\nas %ls\n\nRelease sync aborted.", path, backup.c_str());
    error = text.m_str ? text.m_str : L"";
    text.Set(nullptr);
    return false;
}

bool ReplaceLibraryFile(const wchar_t* destination, const wchar_t* source, const wchar_t* backup,
                        std::wstring& error) {
    // Both files are tested before the backup, so a refused replacement leaves no backup behind.
    // Only a failed backup writes error; the other false returns leave it as it was passed in.
    if (!FileExistsNonEmpty(destination) || !FileExistsNonEmpty(source)) return false;
    if (backup && *backup && FileExists(backup) && !BackupLibraryFile(backup, error)) return false;
    return CopyLibraryFile(source, destination);
}

bool ReplaceStandardDatabase(const std::wstring& extension, const wchar_t* source, std::wstring& error) {
    // The order must match g_standardFilePaths, since the index found here selects the path: cap
    // is index 4. The comparison is exact, so CAP is refused.
    static const wchar_t* const kExtensions[8] = {L"bjt", L"dio", L"jft", L"mos", L"cap", L"ind", L"bead", L"res"};
    for (std::size_t i = 0; i < 8; ++i)
        if (extension == kExtensions[i]) {
            const std::wstring& database = g_standardFilePaths[i];
            // The database is both the destination and the file to back up, so its old content is
            // saved before the copy.
            return ReplaceLibraryFile(database.c_str(), source, database.c_str(), error);
        }
    return false;
}

} // namespace tarvex

#include "frontend/base/file_layer.h"

#include "engine/core/file_owner.h"
#include "engine/core/file_utils.h"
#include "engine/core/path_expand.h"
#include "engine/core/string_utils.h"
#include "engine/core/tarvex_error.h"
#include "engine/core/temp_files.h"

#include <fcntl.h>
#include <malloc.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <fstream>
#include <iterator>
#include <vector>

namespace tarvex {

namespace {

bool IsPathSeparator(wchar_t c) { return c == L'/' || c == L'\\'; }

// Reads the whole stream; false on a read error.
bool ReadWholeFile(std::FILE* file, std::vector<unsigned char>& bytes) {
    unsigned char block[4096];
    for (;;) {
        const std::size_t n = std::fread(block, 1, sizeof block, file);
        bytes.insert(bytes.end(), block, block + n);
        if (n < sizeof block) return !std::ferror(file);
    }
}

} // namespace

std::FILE* wfopen(const wchar_t* path, const wchar_t* mode) {
    if (!path || !mode) return nullptr;
    char narrowMode[9] = {};
    for (int i = 0; i < 8 && mode[i]; ++i) narrowMode[i] = static_cast<char>(mode[i] & 0x7F);
    const std::string fsPath = WideToUtf8(path);
    return std::fopen(fsPath.c_str(), narrowMode);
}

std::FILE* OpenForWriteCreatingFolders(const wchar_t* path) {
    if (!path || !*path) return nullptr;
    if (std::FILE* file = wfopen(path, L"wb")) return file;
    // Only a missing folder is mended; a file or folder that refuses writing stays as the user set it.
    if (errno != ENOENT) return nullptr;
    int depth = 0;
    MakeFolders(PathDirectory(path), &depth);
    return wfopen(path, L"wb");
}

void MakeFolders(const wchar_t* path, int* depth) {
    if (!path || !*path || std::wcscmp(path, L".") == 0) return;
    if (depth) {
        if (*depth > 500) return;
        ++*depth;
    }
    std::wstring folder(path);
    if (folder.size() > 1 && folder.back() == L'\\') folder.pop_back();
    if (DirectoryExists(folder.c_str())) return;
    const std::string fsPath = WideToUtf8(folder);
    if (::mkdir(fsPath.c_str(), 0777) == 0 || errno == EEXIST) return;
    const std::wstring parent = PathDirectory(folder.c_str());
    if (parent == folder) return;
    MakeFolders(parent.c_str(), depth);
    ::mkdir(fsPath.c_str(), 0777);
}

bool CopyFileW(const wchar_t* source, const wchar_t* destination) {
    FileOwner in(wfopen(source, L"rb"));
    if (!in) return false;
    std::FILE* out = OpenForWriteCreatingFolders(destination);
    if (!out) return false;
    char block[4096];
    bool ok = true;
    for (;;) {
        const std::size_t n = std::fread(block, 1, sizeof block, in.get());
        if (n == 0) break;
        if (std::fwrite(block, 1, n, out) != n) {
            ok = false;
            break;
        }
    }
    if (std::ferror(in.get())) ok = false;
    if (std::fclose(out) != 0) ok = false;
    return ok;
}

int wstat(const wchar_t* path, struct stat* info) {
    if (!path || !info) return -1;
    return ::stat(WideToUtf8(path).c_str(), info);
}

int waccess(const wchar_t* path, int mode) {
    if (!path) return -1;
    return ::access(WideToUtf8(path).c_str(), mode);
}

int wrename(const wchar_t* from, const wchar_t* to) {
    if (!from || !to) return -1;
    return std::rename(WideToUtf8(from).c_str(), WideToUtf8(to).c_str());
}

std::uint64_t FileSizeW(const wchar_t* path) {
    struct stat info {};
    return wstat(path, &info) == 0 ? static_cast<std::uint64_t>(info.st_size) : 0;
}

bool FileExists(const wchar_t* path) {
    if (!path || !*path) return false;
    struct stat info {};
    return wstat(path, &info) == 0 && S_ISREG(info.st_mode);
}

bool FileExistsNonEmpty(const wchar_t* path) { return FileExists(path) && FileSizeW(path) != 0; }

bool IsEmptyFile(const wchar_t* path) {
    struct stat info {};
    return wstat(path, &info) == 0 && info.st_size == 0;
}

bool NarrowFileIfLatin1(const wchar_t* path, bool lowerCapitals) {
    struct stat info {};
    if (wstat(path, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size == 0 || info.st_size % 2 != 0) return false;
    if (waccess(path, W_OK) != 0) return false;
    std::vector<unsigned char> units;
    {
        FileOwner in(wfopen(path, L"rb"));
        if (!in || !ReadWholeFile(in.get(), units)) return false;
    }
    if (units.size() % 2 != 0) return false;
    std::vector<unsigned char> bytes(units.size() / 2);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (units[2 * i + 1] != 0) return false; // a unit of 256 or more: the file stays UTF-16
        unsigned char c = units[2 * i];
        if (lowerCapitals) c = static_cast<unsigned char>(ToLowerLatin1(c));
        bytes[i] = c;
    }
    return ReplaceFileAtomically(PathFromWide(path), std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                                 info.st_mode & 07777);
}

bool GetEnvW(const wchar_t* name, wchar_t* out, std::size_t size) {
    const wchar_t* value = name ? GetEnvWide(name) : nullptr;
    if (!value) return false;
    if (out && size > 0) {
        std::size_t n = std::wcslen(value);
        if (n > size - 1) n = size - 1;
        std::wmemcpy(out, value, n);
        out[n] = 0;
    }
    return true;
}

bool GetCwdW(std::wstring& out) {
    std::string buffer(256, '\0');
    for (;;) {
        if (::getcwd(buffer.data(), buffer.size())) break;
        if (errno != ERANGE) return false;
        buffer.resize(buffer.size() * 2);
    }
    buffer.resize(std::strlen(buffer.c_str()));
    out = Utf8ToWide(buffer);
    return true;
}

const char* MakeTempFileNameNarrow(const wchar_t* folder, const wchar_t* prefix) {
    thread_local std::string result;
    const wchar_t* name = MakeTempFileName(folder, prefix);
    if (!name) return nullptr;
    result = WideToUtf8(name);
    return result.c_str();
}

void SleepMicroseconds(unsigned microseconds) { ::usleep(microseconds); }

std::size_t MallocSize(void* block) { return block ? ::malloc_usable_size(block) : 0; }

int wcsnicmp(const wchar_t* a, const wchar_t* b, std::size_t n) {
    if (!a) a = L"";
    if (!b) b = L"";
    for (std::size_t i = 0; i < n; ++i) {
        const wchar_t x = ToLowerLatin1(a[i]);
        const wchar_t y = ToLowerLatin1(b[i]);
        if (x != y) return x < y ? -1 : 1;
        if (x == 0) return 0;
    }
    return 0;
}

int wcsicmp(const wchar_t* a, const wchar_t* b) { return wcsnicmp(a, b, static_cast<std::size_t>(-1)); }

bool AlwaysFalse(const wchar_t* path) {
    (void)path;
    return false;
}

std::size_t WriteWideAsUTF16(const wchar_t* text, std::FILE* file) {
    if (!text || !file) return 0;
    // Characters beyond U+FFFF go out as surrogate pairs: cut to 16 bits they came back as others.
    const std::u16string units = WideToUtf16Units(text);
    std::vector<unsigned char> bytes;
    bytes.reserve(2 * units.size());
    for (const char16_t unit : units) {
        bytes.push_back(static_cast<unsigned char>(unit & 0xFF));
        bytes.push_back(static_cast<unsigned char>((unit >> 8) & 0xFF));
    }
    return std::fwrite(bytes.data(), 2, bytes.size() / 2, file);
}

std::size_t FileVPrintfUTF16(std::FILE* file, const wchar_t* format, va_list args) {
    DString text;
    text.VFormat(format, args);
    const std::size_t units = text.m_len ? WriteWideAsUTF16(text.m_str, file) : 0;
    text.Set(nullptr);
    return units;
}

std::size_t FilePrintfUTF16(std::FILE* file, const wchar_t* format, ...) {
    va_list ap;
    va_start(ap, format);
    const std::size_t units = FileVPrintfUTF16(file, format, ap);
    va_end(ap);
    return units;
}

void wsnprintf(wchar_t* out, std::size_t size, const wchar_t* format, ...) {
    if (!out || size == 0) return;
    DString text;
    va_list ap;
    va_start(ap, format);
    text.VFormat(format, ap);
    va_end(ap);
    std::size_t n = text.m_len;
    if (n > size - 1) n = size - 1;
    if (n) std::wmemcpy(out, text.m_str, n);
    out[n] = 0;
    text.Set(nullptr);
}

const wchar_t* PathFileName(const wchar_t* path) {
    if (!path) return nullptr;
    const wchar_t* separator = LastPathSeparator(path);
    if (!separator || separator[1] == 0) return path;
    return separator + 1;
}

const wchar_t* PathDirectory(const wchar_t* path) {
    thread_local std::wstring result;
    result = path ? path : L"";
    while (!result.empty() && IsPathSeparator(result.back())) result.pop_back();
    const std::size_t last = result.find_last_of(L"/\\");
    if (last == std::wstring::npos) result = L".";
    else result.resize(last + 1);
    return result.c_str();
}

bool IsAbsolutePath(const wchar_t* path) { return path && (path[0] == L'/' || path[0] == L'~'); }

bool ReplaceFileAtomically(const std::filesystem::path& path, std::string_view bytes, unsigned mode) {
    std::string temp = path.string() + ".XXXXXX";
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = ::fchmod(fd, static_cast<mode_t>(mode & 07777)) == 0;
    std::size_t done = 0;
    while (ok && done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) ok = false;
        else done += static_cast<std::size_t>(n);
    }
    if (::close(fd) != 0) ok = false;
    if (ok && std::rename(temp.c_str(), path.c_str()) == 0) return true;
    ::unlink(temp.c_str());
    return false;
}

std::optional<std::string> ReadFileContent(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string bytes{std::istreambuf_iterator<char>(in), {}};
    if (in.bad()) return std::nullopt;
    return bytes;
}

std::string WideToUTF8String(std::wstring_view text) { return WideToUtf8(text); }

std::u16string WideToUtf16Units(std::wstring_view text) {
    std::u16string units;
    units.reserve(text.size());
    for (wchar_t c : text) {
        const auto code = static_cast<std::uint32_t>(c);
        if (code > 0xFFFF && code <= 0x10FFFF) {
            units.push_back(static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10)));
            units.push_back(static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF)));
        } else {
            units.push_back(static_cast<char16_t>(code & 0xFFFF));
        }
    }
    return units;
}

std::string WideTextFileBytes(std::wstring_view text, bool lowerCapitals) {
    bool narrow = true;
    for (const wchar_t c : text)
        narrow = narrow && static_cast<std::uint32_t>(c) < 256;
    std::string bytes;
    if (narrow) {
        bytes.reserve(text.size());
        for (const wchar_t c : text)
            bytes.push_back(
                static_cast<char>(static_cast<unsigned char>(lowerCapitals ? ToLowerLatin1(c) : c)));
        return bytes;
    }
    const std::u16string units = WideToUtf16Units(text);
    bytes.reserve(2 * units.size());
    for (const char16_t unit : units) {
        bytes.push_back(static_cast<char>(unit & 0xFF));
        bytes.push_back(static_cast<char>(unit >> 8));
    }
    return bytes;
}

const wchar_t* Utf16UnitsToDString(std::u16string_view units, DString& dstr) {
    dstr.Set(L"");
    for (std::size_t i = 0; i < units.size(); ++i) {
        std::uint32_t code = units[i];
        if (code >= 0xD800 && code < 0xDC00 && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] < 0xE000)
            code = 0x10000 + ((code - 0xD800) << 10) + (units[++i] - 0xDC00);
        if (code == 0x2028) code = L'\n';
        if (code == 0x03A9) dstr.Append(L"Ohm");
        if (code != 0) dstr.AppendChar(static_cast<wchar_t>(code));
    }
    return dstr.m_str ? dstr.m_str : L"";
}

} // namespace tarvex

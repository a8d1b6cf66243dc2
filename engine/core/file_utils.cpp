// Wide-path file services. Paths are converted with WideToUtf8, so a
// non-ASCII name reaches the file system as the same bytes the user sees.
#include "engine/core/file_utils.h"

#include "engine/core/path_expand.h"
#include "engine/core/string_utils.h"
#include "engine/core/tarvex_error.h"
#include "engine/core/text_cursor.h"

#include <fmt/format.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <iterator>
#include <limits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tarvex {

namespace {

// The mode's characters masked to 7 bits, at most 8 of them.
struct NarrowMode {
    explicit NarrowMode(const wchar_t* mode) {
        std::size_t i = 0;
        for (; mode && mode[i] && i < 8; ++i) text[i] = static_cast<char>(mode[i] & 0x7F);
        text[i] = '\0';
    }
    char text[9];
};

bool StatWide(const wchar_t* path, struct stat* st) {
    if (!path || !path[0]) return false;
    return ::stat(WideToUtf8(path).c_str(), st) == 0;
}

bool WriteAllFd(int fd, const char* data, std::size_t n) {
    while (n > 0) {
        ssize_t w = ::write(fd, data, n);
        if (w < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += w;
        n -= static_cast<std::size_t>(w);
    }
    return true;
}

ssize_t ReadSomeFd(int fd, char* data, std::size_t n) {
    for (;;) {
        ssize_t r = ::read(fd, data, n);
        if (r >= 0 || errno != EINTR) return r;
    }
}

bool IsHighSurrogate(wchar_t c) { return c >= 0xD800 && c <= 0xDBFF; }

// Streams the 16-bit units of `in` as UTF-8 into `out`; a high surrogate at
// the end of a chunk waits for the next one.
bool CopyUtf16AsUtf8(int in, int out) {
    constexpr std::size_t kChunk = 1 << 16;
    std::string bytes(kChunk, '\0');
    std::wstring units;
    std::size_t carry = 0; // a read may end inside a unit
    for (;;) {
        ssize_t r = ReadSomeFd(in, bytes.data() + carry, kChunk - carry);
        if (r < 0) return false;
        std::size_t have = carry + static_cast<std::size_t>(r);
        bool atEnd = r == 0;
        std::size_t whole = have & ~std::size_t{1};
        for (std::size_t i = 0; i < whole; i += 2) {
            std::uint16_t unit;
            std::memcpy(&unit, bytes.data() + i, 2);
            units.push_back(static_cast<wchar_t>(unit));
        }
        carry = have - whole;
        if (carry) bytes[0] = bytes[whole];
        wchar_t held = 0;
        if (!atEnd && !units.empty() && IsHighSurrogate(units.back())) {
            held = units.back();
            units.pop_back();
        }
        std::string utf8 = WideToUtf8(units);
        if (!WriteAllFd(out, utf8.data(), utf8.size())) return false;
        units.clear();
        if (held) units.push_back(held);
        if (atEnd) return true;
    }
}

} // namespace

std::FILE* FopenWideMode(const char* fsPath, const wchar_t* mode) {
    if (!fsPath) return nullptr;
    NarrowMode m(mode);
    return std::fopen(fsPath, m.text);
}

std::FILE* FopenWideMode(const wchar_t* path, const wchar_t* mode) {
    if (!path) return nullptr;
    return FopenWideMode(WideToUtf8(path).c_str(), mode);
}

std::FILE* OpenExpandedPathW(const wchar_t* path, const wchar_t* mode) {
    return FopenWideMode(ExpandEnvVars(path), mode);
}

std::FILE* OpenExpandedPath(const wchar_t* path, const wchar_t* mode) {
    std::wstring buffer;
    return FopenWideMode(ExpandTilde(ExpandEnvVars(path), buffer), mode);
}

std::filesystem::path PathFromWide(std::wstring_view text) {
    const std::string utf8 = WideToUtf8(text);
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::wstring WideFromPath(const std::filesystem::path& path) {
    const std::u8string u = path.u8string();
    return Utf8ToWide(std::string_view(reinterpret_cast<const char*>(u.data()), u.size()));
}

bool RemoveFileNoThrow(const wchar_t* path) {
    if (!path || !path[0]) return false;
    std::error_code ec;
    return std::filesystem::remove(std::filesystem::path(WideToUtf8(path)), ec);
}

int TruncateFile(std::FILE* file, std::uint64_t length) {
    if (!file) return -1;
    if (std::fflush(file) != 0) return -1;
    if (length > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max())) return -1;
    return ::ftruncate(::fileno(file), static_cast<off_t>(length));
}

std::size_t FwriteAll(const void* buffer, std::size_t size, std::size_t count, std::FILE* file) {
    if (std::fwrite(buffer, size, count, file) == count) return 0;
    return size * count;
}

bool ConvertFileUtf16ToUtf8(const wchar_t* path) {
    if (!path || !path[0]) return false;
    std::string target = WideToUtf8(path);
    // Replace the file a symbolic link points at, not the link.
    if (char* real = ::realpath(target.c_str(), nullptr)) {
        target = real;
        std::free(real);
    }

    int in = ::open(target.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return false;
    struct stat st;
    if (::fstat(in, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size % 2 != 0) {
        ::close(in);
        return false;
    }

    std::size_t slash = target.rfind('/');
    std::string folder = slash == std::string::npos ? std::string(".") : target.substr(0, slash + 1);
    std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
    std::string temp;
    int out = MakeHiddenTemporary(folder, base, temp);
    if (out < 0) {
        ::close(in);
        return false;
    }

    // Keep the old file's owner (when allowed) and permissions.
    if (::fchown(out, st.st_uid, st.st_gid) != 0) {
    }
    bool ok = ::fchmod(out, st.st_mode & 07777) == 0 && CopyUtf16AsUtf8(in, out) && ::fsync(out) == 0;
    ::close(in);
    ok = (::close(out) == 0) && ok;
    if (ok) ok = ::rename(temp.c_str(), target.c_str()) == 0;
    if (!ok) ::unlink(temp.c_str());
    return ok;
}

namespace {

// Only a regular file is opened: its type is looked at before the open, since
// opening a FIFO waits for a writer and a device may act on being opened, and
// again on the descriptor in case the name was replaced in between. The open
// itself never waits.
std::FILE* OpenIfRegular(const std::filesystem::path& path, bool* notRegular) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return nullptr;
    const auto refuse = [notRegular]() -> std::FILE* {
        if (notRegular) *notRegular = true;
        return nullptr;
    };
    if (!S_ISREG(st.st_mode)) return refuse();
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return nullptr;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return refuse();
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        ::close(fd);
        return nullptr;
    }
    std::FILE* f = ::fdopen(fd, "rb");
    if (!f) ::close(fd);
    return f;
}

std::wstring WideFileName(const std::filesystem::path& path) {
    return Utf8ToWide(path.filename().string());
}

} // namespace

unsigned NewFileMode() {
    std::FILE* status = std::fopen("/proc/self/status", "r");
    unsigned mask = 022;
    if (!status) return 0666 & ~mask;
    char line[256];
    while (std::fgets(line, sizeof line, status)) {
        unsigned value = 0;
        if (std::sscanf(line, "Umask: %o", &value) == 1) {
            mask = value & 0777;
            break;
        }
    }
    std::fclose(status);
    return 0666 & ~mask;
}

int MakeHiddenTemporary(const std::filesystem::path& folder, const std::string& name, std::string& path) {
    for (int attempt = 0; attempt < 4; ++attempt) {
        std::string made = (folder / ("." + name + ".XXXXXX")).string();
        const int fd = ::mkostemp(made.data(), O_CLOEXEC);
        if (fd < 0) return -1;
        // A cleaner that found the file before it was locked holds the lock
        // until it has removed the name: the lock waits for that, and a file
        // whose name went is given up for a new one. Where the file system
        // knows no locks, no cleaner can take the file either.
        int locked;
        do locked = ::flock(fd, LOCK_EX);
        while (locked != 0 && errno == EINTR);
        struct stat st;
        if (::fstat(fd, &st) == 0 && st.st_nlink > 0) {
            path = std::move(made);
            return fd;
        }
        ::close(fd);
    }
    return -1;
}

namespace {

// A name MakeHiddenTemporary gives for a file named `name`: "." + name + "."
// and the six letters or digits of mkostemp.
bool IsHiddenTemporaryOf(std::string_view entry, std::string_view name) {
    constexpr std::size_t kUnique = 6;
    if (entry.size() != name.size() + 2 + kUnique || entry[0] != '.' ||
        entry.substr(1, name.size()) != name || entry[name.size() + 1] != '.')
        return false;
    for (const char c : entry.substr(name.size() + 2))
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
    return true;
}

// Removes the temporary at `path` when it is a regular file of this user that
// no writer holds: the lock is taken without waiting and kept until the name
// is gone. What is not a regular file is never opened.
void RemoveIfStale(const std::filesystem::path& path) {
    struct stat named;
    if (::lstat(path.c_str(), &named) != 0 || !S_ISREG(named.st_mode) || named.st_uid != ::geteuid()) return;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return;
    struct stat opened, again;
    if (::fstat(fd, &opened) == 0 && opened.st_dev == named.st_dev && opened.st_ino == named.st_ino &&
        ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::lstat(path.c_str(), &again) == 0 &&
        again.st_dev == opened.st_dev && again.st_ino == opened.st_ino)
        (void)::unlink(path.c_str());
    ::close(fd);
}

} // namespace

void RemoveStaleTemporaries(const std::vector<std::filesystem::path>& targets) {
    std::vector<bool> done(targets.size(), false);
    for (std::size_t i = 0; i < targets.size(); ++i) {
        if (done[i] || !targets[i].has_filename()) continue;
        std::error_code ec;
        const std::filesystem::path folder = std::filesystem::absolute(targets[i], ec).parent_path();
        if (ec) continue;
        std::vector<std::string> names;
        for (std::size_t j = i; j < targets.size(); ++j) {
            std::error_code other;
            if (done[j] || !targets[j].has_filename() ||
                std::filesystem::absolute(targets[j], other).parent_path() != folder)
                continue;
            done[j] = true;
            names.push_back(targets[j].filename().string());
        }
        // The folder's entries are read as the system gives them: a program start
        // walks a folder that may hold thousands of them, and only the rare hidden
        // temporary needs a path of its own.
        DIR* dir = ::opendir(folder.c_str());
        if (!dir) continue;
        while (const dirent* d = ::readdir(dir)) {
            if (d->d_name[0] != '.') continue;
            const std::string_view entry = d->d_name;
            for (const std::string& name : names)
                if (IsHiddenTemporaryOf(entry, name)) RemoveIfStale(folder / entry);
        }
        ::closedir(dir);
    }
}

namespace {

// What stands at the name itself (a link is not followed): 0 when nothing,
// 1 for a regular file (its permissions in *perms), -1 for anything else.
int FinalNameKind(const std::filesystem::path& path, mode_t* perms) {
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0) return 0;
    if (!S_ISREG(st.st_mode)) return -1;
    if (perms) *perms = st.st_mode & 07777;
    return 1;
}

} // namespace

std::FILE* OpenReplacingFile(const std::filesystem::path& target, std::filesystem::path& temporary,
                             const char* mode, bool* notRegular) {
    temporary.clear();
    if (target.empty() || !target.has_filename()) return nullptr;
    // An old file's permissions carry over; only a new name needs the umask.
    mode_t perms = 0;
    const int kind = FinalNameKind(target, &perms);
    if (kind < 0) {
        if (notRegular) *notRegular = true;
        return nullptr;
    }
    if (kind == 0) perms = static_cast<mode_t>(NewFileMode());
    // An absolute name: the run may change its folder before the file is put in place.
    std::error_code ec;
    const std::filesystem::path folder = std::filesystem::absolute(target, ec).parent_path();
    if (ec) return nullptr;
    std::string name;
    const int fd = MakeHiddenTemporary(folder, target.filename().string(), name);
    if (fd < 0) return nullptr;
    // mkostemp makes the file private; the finished file gets the usual mode.
    if (::fchmod(fd, perms) != 0) {
        // The private mode stays; the content is whole all the same.
    }
    std::FILE* file = ::fdopen(fd, mode);
    if (!file) {
        ::close(fd);
        ::unlink(name.c_str());
        return nullptr;
    }
    temporary = name;
    return file;
}

namespace {

// Puts the finished file at `temporary` in place of the regular file at
// `target`. The two names are exchanged in one step and the old file is then
// removed under the temporary name: a rename over an existing file makes the
// file system allocate and start writing all of the new file's pending data
// at once, in the caller's time, which for a large waveform file costs more
// than the rest of the run's end. A reader meets the old file or the new one,
// as with the rename, which serves where names cannot be exchanged.
bool ReplaceRegularFile(const std::filesystem::path& temporary, const std::filesystem::path& target) {
    if (::renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE) != 0)
        return (errno == EINVAL || errno == ENOSYS || errno == ENOTSUP) &&
               ::rename(temporary.c_str(), target.c_str()) == 0;
    // The name may have become something else since it was looked at: that is
    // put back, and not replaced. (An old file that is gone already, removed
    // with the stale temporaries of another run, needs nothing more.)
    if (FinalNameKind(temporary, nullptr) < 0) {
        (void)::renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE);
        return false;
    }
    (void)::unlink(temporary.c_str());
    return true;
}

// Renames the file at `temporary` to `target`, which must name nothing or a
// regular file: the name may have become something else since it was looked
// at, and that is never replaced (*notRegular is set then).
bool PutInPlace(const std::filesystem::path& temporary, const std::filesystem::path& target,
                bool* notRegular) {
    const int kind = FinalNameKind(target, nullptr);
    if (kind < 0) {
        if (notRegular) *notRegular = true;
        return false;
    }
    return kind == 1 ? ReplaceRegularFile(temporary, target)
                     : ::rename(temporary.c_str(), target.c_str()) == 0;
}

} // namespace

bool CommitReplacingFile(std::FILE*& file, std::filesystem::path& temporary, const std::filesystem::path& target) {
    bool ok = true;
    if (file) {
        ok = std::ferror(file) == 0;
        ok = std::fclose(file) == 0 && ok;
        file = nullptr;
    }
    if (temporary.empty()) return ok;
    ok = ok && PutInPlace(temporary, target, nullptr);
    if (!ok) ::unlink(temporary.c_str());
    temporary.clear();
    return ok;
}

bool PlaceReplacingFile(std::filesystem::path& temporary, const std::filesystem::path& target,
                        bool* notRegular) {
    if (temporary.empty() || !PutInPlace(temporary, target, notRegular)) return false;
    temporary.clear();
    return true;
}

void AbandonReplacingFile(std::FILE*& file, std::filesystem::path& temporary) {
    if (file) std::fclose(file);
    file = nullptr;
    if (!temporary.empty()) ::unlink(temporary.c_str());
    temporary.clear();
}

bool ReplacingFile::Open(const std::filesystem::path& target, const char* mode, bool* notRegular) {
    Abandon();
    std::error_code ec;
    m_target = std::filesystem::absolute(target, ec); // the folder may change before the commit
    m_file = ec ? nullptr : OpenReplacingFile(m_target, m_temporary, mode, notRegular);
    return m_file != nullptr;
}

std::FILE* OpenRegularFileInPlace(const std::filesystem::path& path, const char* mode, bool create,
                                  bool* notRegular) {
    const auto refuse = [notRegular]() -> std::FILE* {
        if (notRegular) *notRegular = true;
        return nullptr;
    };
    mode_t perms = 0;
    const int kind = FinalNameKind(path, &perms);
    if (kind < 0) return refuse();
    int fd = -1;
    // A file we may write is replaced by a new one of its mode rather than emptied: the
    // file system writes out the whole of a file rewritten after emptying when it is
    // closed, which a large waveform paid at the end of every run (and the next run's
    // emptying then waited for). Where the old name cannot go, it is emptied as before.
    if (create && kind > 0 && ::access(path.c_str(), W_OK) == 0 && ::unlink(path.c_str()) == 0) {
        fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
        if (fd >= 0 && ::fchmod(fd, perms) != 0) {
            // The private mode stays; the file is written all the same.
        }
    } else {
        // Emptying acts on a regular file only, and the type is checked again on the descriptor.
        fd = ::open(path.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | (create ? O_CREAT | O_TRUNC : 0),
                    0666);
    }
    if (fd < 0) return errno == ELOOP ? refuse() : nullptr;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return refuse();
    }
    const int flags = ::fcntl(fd, F_GETFL);
    std::FILE* file = flags >= 0 && ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0 ? ::fdopen(fd, mode) : nullptr;
    if (!file) ::close(fd);
    return file;
}

std::FILE* OpenRegularFileAnyCase(const std::filesystem::path& path, bool* notRegular) {
    if (std::FILE* f = OpenIfRegular(path, notRegular)) return f;
    const std::wstring wanted = WideFileName(path);
    if (wanted.empty()) return nullptr;
    const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (!EqualsNoCaseSV(WideFileName(it->path()), wanted)) continue;
        if (std::FILE* f = OpenIfRegular(it->path(), notRegular)) return f;
    }
    return nullptr;
}

const wchar_t* NotRegularFileNote(bool notRegular) { return notRegular ? L" (not a regular file)" : L""; }

bool IsRegularFile(const wchar_t* path) {
    struct stat st;
    return StatWide(path, &st) && S_ISREG(st.st_mode);
}

bool DirectoryExists(const wchar_t* path) {
    if (!path || !path[0]) return false;
    std::wstring p(path);
    if (p.size() >= 2 && (p.back() == L'/' || p.back() == L'\\')) p.pop_back();
    if (p.size() == 2 && p[1] == L':') p.push_back(L'\\');
    struct stat st;
    return StatWide(p.c_str(), &st) && S_ISDIR(st.st_mode);
}

const wchar_t* MakePath(const wchar_t* directory, const wchar_t* name, const wchar_t* extension) {
    thread_local std::wstring result;
    std::wstring_view d = directory ? directory : L"";
    std::wstring_view n = name ? name : L"";
    std::wstring_view e = extension ? extension : L"";
    result.clear();
    if (d.size() + n.size() + e.size() >= 2046) return result.c_str();
    if (!d.empty()) {
        result.assign(d);
        if (d.back() != L'/') result.push_back(L'/');
    }
    if (!n.empty() && n.front() == L'/') n.remove_prefix(1);
    else if (!d.empty() && n.substr(0, 2) == L"./") n.remove_prefix(2);
    result.append(n);
    result.append(e);
    return result.c_str();
}

int ChangeDirectory(const wchar_t* path) {
    if (!path) return -1;
    return ::chdir(WideToUtf8(path).c_str());
}

int ChdirWide(const wchar_t* path) { return ChangeDirectory(path); }

std::FILE* FreopenWide(const wchar_t* path, const wchar_t* mode, std::FILE* stream) {
    if (!path || !stream) return nullptr;
    NarrowMode m(mode);
    return std::freopen(WideToUtf8(path).c_str(), m.text, stream);
}

std::FILE* ReopenForWriting(const wchar_t* path, std::FILE* stream) { return FreopenWide(path, L"w", stream); }

const char* WideToNarrowStatic(const wchar_t* text) {
    thread_local std::string result;
    if (!text) return nullptr;
    result = WideToUtf8(text);
    return result.c_str();
}

long AtolWide(const wchar_t* text) {
    if (!text) return 0;
    const wchar_t* p = SkipAsciiWhite(text);
    bool negative = false;
    if (*p == L'+' || *p == L'-') negative = *p++ == L'-';
    // Accumulate negatively so that LONG_MIN is reachable; saturate like strtol.
    long value = 0;
    bool saturated = false;
    for (; *p >= L'0' && *p <= L'9'; ++p) {
        long digit = *p - L'0';
        if (saturated) continue;
        if (value < (LONG_MIN + digit) / 10) saturated = true;
        else value = value * 10 - digit;
    }
    if (saturated) return negative ? LONG_MIN : LONG_MAX;
    if (negative) return value;
    return value == LONG_MIN ? LONG_MAX : -value;
}

int wunlink(const wchar_t* path) {
    if (!path) {
        errno = EFAULT;
        return -1;
    }
    return ::unlink(WideToUtf8(path).c_str());
}

const char* ToLatin1Static(const wchar_t* text) {
    thread_local std::string result;
    if (!text) return nullptr;
    result.clear();
    for (const wchar_t* p = text; *p; ++p) {
        if (*p > 0xFE) fmt::format_to(std::back_inserter(result), "(U+{:04X})", static_cast<std::uint32_t>(*p));
        else result.push_back(static_cast<char>(*p & 0xFF));
    }
    return result.c_str();
}

} // namespace tarvex

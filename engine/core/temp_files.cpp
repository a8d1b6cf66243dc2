// Temporary files that are created, never just named: the name is handed out
// only after this process holds the file, so there is no window between
// choosing a name in a shared folder and opening it.
#include "engine/core/temp_files.h"

#include "engine/core/file_utils.h"
#include "engine/core/tarvex_error.h"

#include <fmt/format.h>
#include <fmt/xchar.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>

#include <fcntl.h>
#include <unistd.h>

namespace tarvex {

namespace {

std::atomic<int> g_tempCounter{0};

// Gives up on a folder after this many taken names.
constexpr int kMaxTempAttempts = 100000;

} // namespace

const wchar_t* MakeTempPath(const wchar_t* directory, const wchar_t* prefix) {
    thread_local std::array<std::wstring, 16> buffers;
    thread_local unsigned next = 0;

    std::wstring pre = (prefix && prefix[0]) ? prefix : L"tmp";
    std::wstring dir;
    if (directory && directory[0] && DirectoryExists(directory)) dir = directory;
    else if (DirectoryExists(L"/var/tmp")) dir = L"/var/tmp";
    else dir = L"/tmp";
    while (dir.size() > 1 && dir.back() == L'/') dir.pop_back();

    std::wstring& name = buffers[next++ % buffers.size()];
    name = dir;
    if (name != L"/") name.push_back(L'/');
    name += pre;
    name += L"XXXXXXXXXXX";
    int fd = MkstempWide(name.data());
    if (fd < 0) return nullptr;
    ::close(fd);
    return name.c_str();
}

const wchar_t* MakeTempFileName(const wchar_t* directory, const wchar_t* prefix) {
    thread_local std::wstring result;
    if (!directory || !directory[0] || !DirectoryExists(directory)) return MakeTempPath(nullptr, prefix);

    std::wstring base = MakePath(directory, (prefix && prefix[0]) ? prefix : L"tmp", nullptr);
    if (base.empty()) return nullptr;
    for (int attempt = 0; attempt < kMaxTempAttempts; ++attempt) {
        std::wstring candidate = fmt::format(L"{}{:d}", base, ++g_tempCounter);
        int fd = ::open(WideToUtf8(candidate).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0) {
            ::close(fd);
            result = std::move(candidate);
            return result.c_str();
        }
        if (errno != EEXIST) return nullptr;
    }
    return nullptr;
}

int MkstempWide(wchar_t* templ) {
    if (!templ) {
        errno = EINVAL;
        return -1;
    }
    std::size_t n = std::wcslen(templ);
    std::string narrow = WideToUtf8(templ);
    int fd = ::mkostemp(narrow.data(), O_CLOEXEC);
    if (fd < 0) return -1;
    // mkstemp replaced the last six bytes, all "X" and therefore ASCII.
    if (n >= 6 && narrow.size() >= 6)
        for (std::size_t i = 0; i < 6; ++i) templ[n - 6 + i] = static_cast<unsigned char>(narrow[narrow.size() - 6 + i]);
    return fd;
}

const wchar_t* TempnamWide(const wchar_t* directory, const wchar_t* prefix) {
    thread_local std::wstring result;
    const wchar_t* name = MakeTempPath(directory, prefix);
    if (!name) return nullptr;
    result = name;
    return result.c_str();
}

} // namespace tarvex

// Environment and home-folder expansion of paths. The expansion bounds its
// passes and the result length, so a self-referring variable or a runaway
// value returns the path unchanged instead of looping or growing without end.
#include "engine/core/path_expand.h"

#include "engine/core/dstring.h"
#include "engine/core/tarvex_error.h"

#include <cerrno>
#include <cstdlib>
#include <pwd.h>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace tarvex {

namespace {

// Each pass replaces one reference; a real path needs a handful.
constexpr int kMaxExpansionPasses = 64;
// Well beyond any file-system path (PATH_MAX is 4096 bytes).
constexpr std::size_t kMaxExpandedLength = 32768;

bool IsNameChar(wchar_t c) {
    return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9') || c == L'_';
}

// One pass: replaces the first reference of text into out. False when the
// text must come back as it is.
bool ExpandFirstReference(std::wstring_view text, std::wstring& out) {
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n && text[i] != L'$') {
        if (text[i] == L'\\') i += (i + 1 < n && text[i + 1] == L'\\') ? 3 : 2;
        else ++i;
    }
    if (i >= n) return false;

    std::size_t nameStart;
    std::size_t nameEnd;
    std::size_t after;
    if (i + 1 < n && text[i + 1] == L'{') {
        nameStart = i + 2;
        std::size_t close = text.find(L'}', nameStart);
        if (close == std::wstring_view::npos) return false;
        nameEnd = close;
        after = close + 1;
    } else {
        nameStart = i + 1;
        nameEnd = nameStart;
        while (nameEnd < n && IsNameChar(text[nameEnd])) ++nameEnd;
        if (nameEnd >= n) return false; // runs into the end of the text
        after = nameEnd;
    }

    std::wstring name(text.substr(nameStart, nameEnd - nameStart));
    const wchar_t* value = GetEnvWide(name.c_str());
    if (!value) return false;
    std::wstring_view v(value);
    if (i + v.size() + (n - after) > kMaxExpandedLength) return false;

    out.assign(text.substr(0, i));
    out.append(v);
    out.append(text.substr(after));
    return true;
}

} // namespace

const wchar_t* GetEnvWide(const wchar_t* name) {
    thread_local std::wstring value;
    if (!name) return nullptr;
    const char* narrow = std::getenv(WideToUtf8(name).c_str());
    if (!narrow) return nullptr;
    value = Utf8ToWide(narrow);
    return value.c_str();
}

void GetEnvInto(DString& out, const wchar_t* name) { out.Set(GetEnvWide(name)); }

const wchar_t* ExpandEnvVars(const wchar_t* path) {
    thread_local std::wstring result[2];
    thread_local int next = 0;
    if (!path) return nullptr;

    std::wstring current = path;
    std::wstring expanded;
    int passes = 0;
    while (ExpandFirstReference(current, expanded)) {
        if (++passes > kMaxExpansionPasses) return path;
        current.swap(expanded);
    }
    if (passes == 0) return path;
    // The caller may hand back an earlier result: write the other buffer.
    next ^= 1;
    result[next] = std::move(current);
    return result[next].c_str();
}

const wchar_t* ExpandTilde(const wchar_t* path, std::wstring& buffer) {
    if (!path || path[0] != L'~') return path;
    std::wstring_view rest(path + 1);
    std::size_t slash = rest.find(L'/');
    std::wstring_view user = rest.substr(0, slash);
    std::wstring_view tail = slash == std::wstring_view::npos ? std::wstring_view() : rest.substr(slash);

    std::wstring home;
    if (user.empty()) {
        const wchar_t* value = GetEnvWide(L"HOME");
        if (!value || !value[0]) return path;
        home = value;
    } else {
        std::string name = WideToUtf8(user);
        long hint = sysconf(_SC_GETPW_R_SIZE_MAX);
        std::vector<char> scratch(hint > 0 ? static_cast<std::size_t>(hint) : 1024);
        struct passwd entry;
        struct passwd* found = nullptr;
        int rc;
        while ((rc = getpwnam_r(name.c_str(), &entry, scratch.data(), scratch.size(), &found)) == ERANGE &&
               scratch.size() < (1u << 20))
            scratch.resize(scratch.size() * 2);
        if (rc != 0 || !found || !found->pw_dir || !found->pw_dir[0]) return path;
        home = Utf8ToWide(found->pw_dir);
    }
    while (home.size() > 1 && home.back() == L'/') home.pop_back();
    if (home == L"/" && !tail.empty()) home.clear();

    buffer.assign(home);
    buffer.append(tail);
    return buffer.c_str();
}

} // namespace tarvex

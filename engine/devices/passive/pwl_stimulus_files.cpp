// Stimulus data files by name: expansion, the deck folder for relative names,
// and the case-insensitive second try within the same folder.
#include "engine/devices/passive/pwl_stimulus_files.h"

#include "engine/core/path_expand.h"
#include "engine/core/solver_state.h"
#include "engine/core/string_utils.h"
#include "engine/core/tarvex_error.h"

#include <filesystem>
#include <string>
#include <sys/stat.h>

namespace tarvex {

namespace fs = std::filesystem;

namespace {

// Resolves a stimulus name in two steps. OpenStimulusFile expands it into a path and tries that
// path as it stands; if that fails, it walks the same folder for an entry whose name matches
// without regard to case. Both steps open through OpenRegularFile, which checks the stream after
// opening it, so a folder yields null instead of a stream. The caller owns the stream it gets and
// must close it.
std::FILE* OpenRegularFile(const fs::path& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return nullptr;
    struct stat st;
    if (fstat(fileno(f), &st) != 0 || !S_ISREG(st.st_mode)) {
        std::fclose(f);
        return nullptr;
    }
    return f;
}

std::wstring WideFileName(const fs::path& p) {
    return Utf8ToWide(p.filename().string());
}

} // namespace

std::FILE* OpenStimulusFile(const SolverGlobalsCommon& g, std::wstring_view name) {
    if (name.empty()) return nullptr;
    const std::wstring given(name);
    std::wstring tildeBuffer;
    const wchar_t* expanded = ExpandTilde(ExpandEnvVars(given.c_str()), tildeBuffer);
    fs::path path(WideToUtf8(expanded ? std::wstring_view(expanded) : std::wstring_view(given)));
    if (!path.has_root_directory() && !g.runDirectory.empty()) path = g.runDirectory / path;

    if (std::FILE* f = OpenRegularFile(path)) return f;

    const std::wstring wanted = WideFileName(path);
    if (wanted.empty()) return nullptr;
    const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
    std::error_code ec;
    // The error code overloads keep an unreadable or absent folder from throwing: the walk just
    // ends and null is returned. A match that is not a regular file does not stop the search.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (!EqualsNoCaseSV(WideFileName(it->path()), wanted)) continue;
        if (std::FILE* f = OpenRegularFile(it->path())) return f;
    }
    return nullptr;
}

} // namespace tarvex

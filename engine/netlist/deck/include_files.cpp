// Include-file search. Names are wide texts; they reach the file system as
// UTF-8. Only regular files are opened, so a folder, a FIFO or a device named
// by a deck is reported instead of waited for or read as an endless stream.
#include "engine/netlist/deck/include_files.h"

#include "engine/core/file_utils.h"
#include "engine/core/path_expand.h"
#include "engine/core/platform_shims.h"
#include "engine/core/string_utils.h"
#include "engine/core/tarvex_error.h"
#include "engine/core/text_cursor.h"
#include "engine/netlist/solver_globals.h"

#include <filesystem>
#include <system_error>

namespace tarvex {

namespace {

// An empty folder counts as not configured. Joining it with p would give p itself, and the file
// would be looked up in the process's working directory ahead of its turn.
std::FILE* TryIn(const std::filesystem::path& folder, const std::filesystem::path& p, bool* notRegular) {
    if (folder.empty()) return nullptr;
    return OpenRegularFileAnyCase(folder / p, notRegular);
}

} // namespace

// The name is cleaned up first, then the places are tried in order and the first file that opens
// wins. URLs and rooted paths skip the folder search.
std::FILE* OpenIncludeFile(SolverGlobalsCommon& g, const wchar_t* name, bool library,
                           const std::wstring& includerFolder, bool* notRegular) {
    if (!name) return nullptr;
    std::wstring n(name);
    for (std::size_t i = 0; i < n.size(); ++i)
        if (n[i] == L'\\' && (i + 1 >= n.size() || n[i + 1] != L' ')) n[i] = L'/';
    if (const wchar_t* expanded = ExpandEnvVars(n.c_str())) n = expanded;

    if (n.size() >= 5 && EqualsNoCaseSV(n.c_str(), 5, L"http:", 5)) return OpenUrlStream(n.c_str(), 1);
    if (n.size() >= 5 && EqualsNoCaseSV(n.c_str(), 5, L"file:", 5)) {
        n.erase(0, 5);
        if (n.size() >= 2 && (n[0] == L'/' || n[0] == L'\\') && (n[1] == L'/' || n[1] == L'\\'))
            n.erase(0, 1);
    }

    const std::filesystem::path p = PathFromWide(n);
    if (p.has_root_directory()) return OpenRegularFileAnyCase(p, notRegular);

    if (n.size() >= 3 && n[0] == L'.' && n[1] == L'/') {
        // For "./x.lib" the run directory is tried without the "./", then the name as written. The
        // including file's folder and the library folders are not searched.
        if (std::FILE* f = TryIn(g.runDirectory, PathFromWide(n.substr(2)), notRegular)) return f;
        return OpenRegularFileAnyCase(p, notRegular);
    }

    if (std::FILE* f = TryIn(PathFromWide(includerFolder), p, notRegular)) return f;
    if (library)
        if (std::FILE* f = TryIn(g.componentLibraryFolder, p, notRegular)) return f;
    if (std::FILE* f = TryIn(g.subcircuitLibraryFolder, p, notRegular)) return f;
    if (std::FILE* f = TryIn(g.runDirectory, p, notRegular)) return f;
    if (!g.QRCsimMode && !g.librarySearchPath.empty()) {
        const wchar_t* cursor = g.librarySearchPath.c_str();
        // Each call moves the cursor past one folder of the list, and null ends the search.
        while (const wchar_t* folder = NextStatementStatic(&cursor))
            if (std::FILE* f = TryIn(PathFromWide(folder), p, notRegular)) return f;
    }
    // Last attempt: the relative name as it stands, which the system resolves against the
    // process's working directory.
    return OpenRegularFileAnyCase(p, notRegular);
}

std::wstring IncludeFolderOf(const wchar_t* name) {
    std::wstring n = name ? name : L"";
    while (!n.empty() && (n.back() == L'/' || n.back() == L'\\'))
        n.pop_back();
    // The separator stays in the result: "lib/models/a.lib" gives "lib/models/" and, with trailing
    // slashes stripped first, "lib/models/" gives "lib/". A bare name gives ".".
    std::size_t cut = n.find_last_of(L"/\\");
    if (cut == std::wstring::npos) return L".";
    return n.substr(0, cut + 1);
}

std::wstring IncludeParentFolder(const wchar_t* name) {
    if (!name) return {};
    // Unlike IncludeFolderOf, a bare file name gives an empty folder here, which TryIn skips.
    return WideFromPath(PathFromWide(name).parent_path());
}

} // namespace tarvex

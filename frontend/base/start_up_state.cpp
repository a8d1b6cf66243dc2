/*
 * Holds the process-wide start-up state, flags and folder paths, and works out the paths from the
 * environment and the program's own location. SetStartUpFolders fills the memory sizes and paths
 * in one pass, building later paths from earlier ones, so they are empty until it has run. The
 * folders are only named here, not created.
 */
#include "frontend/base/start_up_state.h"

#include "engine/core/platform_shims.h"
#include "engine/core/tarvex_error.h"

#include <cstdlib>
#include <pwd.h>
#include <string>
#include <system_error>
#include <unistd.h>

namespace tarvex {

std::uint64_t g_physicalMemory = 0;
std::uint64_t g_availableMemory = 0;
std::wstring g_appContentsPath;
std::wstring g_docFolder;
std::wstring g_appSupportFolder;
std::wstring g_libFolder;
std::wstring g_examplesFolder;
std::wstring g_libSubPath;
std::wstring g_libCmpPath;
std::wstring g_libSymPath;
std::array<std::wstring, 8> g_standardFilePaths;

bool g_runAtStart = false;
std::wstring g_runAtStartPath;
bool g_authorRelease = false;
bool g_softwareUpdated = false;
bool g_projectorMode = false;
bool g_batchMode = false;
bool g_preloadStandardSymbols = true;
bool g_netlistLVS = false;
bool g_netlistASSURA = false;
bool g_netlistAPT = false;

namespace {

// The closing '/' lets callers append a name directly, as g_libFolder does with "lib/". Empty text
// becomes "/".
std::wstring FolderText(const std::filesystem::path& folder) {
    std::wstring text = Utf8ToWide(folder.string());
    if (text.empty() || text.back() != L'/') text.push_back(L'/');
    return text;
}

std::filesystem::path ProgramFolder() {
    std::error_code error;
    // The link names the running executable whatever the working directory is; that directory is
    // only the fallback when the link can't be read.
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::current_path(error) : self.parent_path();
}

bool IsFolder(const std::filesystem::path& path) {
    std::error_code error;
    // The error overload keeps a failed lookup from throwing; it counts as no folder.
    return std::filesystem::is_directory(path, error);
}

} // namespace

std::filesystem::path HomeFolder() {
    // An empty HOME counts as unset, and the user database is asked next.
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_dir) return entry->pw_dir;
    return "/";
}

std::filesystem::path XdgFolder(const char* name, const char* fallback) {
    // A relative value is ignored, as is an empty one, whose first character is the terminator.
    if (const char* value = std::getenv(name); value && value[0] == '/') return value;
    return HomeFolder() / fallback;
}

void SetStartUpFolders() {
    g_physicalMemory = GetPhysicalMemory();
    g_availableMemory = g_physicalMemory;

    const std::filesystem::path program = ProgramFolder();
    // A program in /usr/bin looks for /usr/share/tarvex; without that folder its own folder is
    // used.
    const std::filesystem::path shared = program.parent_path() / "share" / "tarvex";
    g_appContentsPath = Utf8ToWide((IsFolder(shared) ? shared : program).string());

    const std::filesystem::path home = HomeFolder();
    // Only Documents itself has to exist; the Tarvex folder inside it is not checked.
    g_docFolder = IsFolder(home / "Documents") ? FolderText(home / "Documents" / "Tarvex") : FolderText(home);
    g_appSupportFolder = FolderText(XdgFolder("XDG_DATA_HOME", ".local/share") / "Tarvex");
    g_libFolder = g_appSupportFolder + L"lib/";
    g_examplesFolder = g_appSupportFolder + L"examples/";

    // One '/' between the pieces, a leading '/' of the second dropped.
    g_libSubPath = MakePath(g_appSupportFolder.c_str(), L"/lib/sub", nullptr);
    // Must be set before the loop below, which puts each standard file under it.
    g_libCmpPath = MakePath(g_appSupportFolder.c_str(), L"/lib/cmp", nullptr);
    // The order fixes the index in g_standardFilePaths: 0 is the .bjt file, 7 the .res file.
    static constexpr const wchar_t* kStandardFiles[8] = {L"standard.bjt", L"standard.dio", L"standard.jft",
                                                         L"standard.mos", L"standard.cap", L"standard.ind",
                                                         L"standard.bead", L"standard.res"};
    for (std::size_t i = 0; i < g_standardFilePaths.size(); ++i)
        g_standardFilePaths[i] = MakePath(g_libCmpPath.c_str(), kStandardFiles[i], nullptr);
    g_libSymPath = MakePath(g_appSupportFolder.c_str(), L"/lib/sym", nullptr);
}

} // namespace tarvex

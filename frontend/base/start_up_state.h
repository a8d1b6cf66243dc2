// What start-up fixes for the whole process: the user's folders of Tarvex, the
// library paths below them, and the modes the command line chose (set by the
// program's ApplyCommandLineChoices). All of it is set on the main thread before
// any window or run exists and read afterwards, by the batch program and the
// windows alike. Folders end with '/'; the library paths do not.
#pragma once

#include "engine/core/file_utils.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

namespace tarvex {

extern std::uint64_t g_physicalMemory;
extern std::uint64_t g_availableMemory;
// The folder of the program's own resources (the bundled library and examples
// archives): <program folder>/../share/tarvex when it exists, else the program's
// folder.
extern std::wstring g_appContentsPath;
// ~/Documents/Tarvex/ when ~/Documents is a folder, else the home folder.
extern std::wstring g_docFolder;
// The XDG data folder of Tarvex ($XDG_DATA_HOME, else ~/.local/share, + "/Tarvex/"),
// and the library and examples in it.
extern std::wstring g_appSupportFolder;
extern std::wstring g_libFolder;
extern std::wstring g_examplesFolder;
extern std::wstring g_libSubPath;
extern std::wstring g_libCmpPath;
extern std::wstring g_libSymPath;
// standard.bjt, .dio, .jft, .mos, .cap, .ind, .bead, .res in lib/cmp, in this order.
extern std::array<std::wstring, 8> g_standardFilePaths;
// The places of the eight files in g_standardFilePaths.
enum StandardFile : std::size_t {
    kStandardBjt,
    kStandardDio,
    kStandardJft,
    kStandardMos,
    kStandardCap,
    kStandardInd,
    kStandardBead,
    kStandardRes
};

extern bool g_runAtStart;
extern std::wstring g_runAtStartPath;
extern bool g_authorRelease;
extern bool g_softwareUpdated;
extern bool g_projectorMode;
extern bool g_batchMode;
extern bool g_preloadStandardSymbols;
extern bool g_netlistLVS;
extern bool g_netlistASSURA;
extern bool g_netlistAPT;

// The home folder: $HOME when set and not empty, else the password database's.
std::filesystem::path HomeFolder();
// $name when it is set to an absolute path, else the home folder joined with `fallback`.
std::filesystem::path XdgFolder(const char* name, const char* fallback);

// Sets the memory sizes, g_appContentsPath, the folders and the library paths
// from the environment as it is now. Creates nothing.
void SetStartUpFolders();

// Gives the engine (its netlist reader's state) the library's lib/sub and
// lib/cmp folders, g_libSubPath and g_libCmpPath, where it looks for the files
// that include and library statements name. Every run does so before it
// starts, a batch run as well.
template <class EngineState> void HandLibraryFoldersToEngine(EngineState& state) {
    state.subcircuitLibraryFolder = PathFromWide(g_libSubPath);
    state.componentLibraryFolder = PathFromWide(g_libCmpPath);
}

} // namespace tarvex

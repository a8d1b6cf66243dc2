// Stimulus data files by name: expansion, the deck folder for relative names,
// and the case-insensitive second try within the same folder.
#include "engine/netlist/elements/pwl_stimulus_files.h"

#include "engine/core/file_utils.h"
#include "engine/core/path_expand.h"
#include "engine/core/tarvex_error.h"
#include "engine/netlist/solver_globals.h"

#include <filesystem>
#include <string>

namespace tarvex {

std::FILE* OpenStimulusFile(const SolverGlobalsCommon& g, std::wstring_view name, bool* notRegular) {
    if (name.empty()) return nullptr;
    const std::wstring given(name);
    std::wstring tildeBuffer;
    const wchar_t* expanded = ExpandTilde(ExpandEnvVars(given.c_str()), tildeBuffer);
    std::filesystem::path path(WideToUtf8(expanded ? std::wstring_view(expanded) : std::wstring_view(given)));
    if (!path.has_root_directory() && !g.runDirectory.empty()) path = g.runDirectory / path;

    return OpenRegularFileAnyCase(path, notRegular);
}

} // namespace tarvex

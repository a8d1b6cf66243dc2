// The converter comes with the waveform-file writer; until then a run that asks
// for the fast-access layout keeps its file as written and the log says why.
#include "engine/output/fast_access.h"

#include "engine/core/tarvex_error.h"

#include <fmt/xchar.h>

namespace tarvex {

void RewriteRawAsFastAccess(SolverGlobalsCommon&, FastAccessProgress*, const std::filesystem::path&, std::wstring&) {
    RaiseTarvexError(L"The fast-access conversion is not available in this build.");
}

std::wstring FastAccessProgressText(const FastAccessProgress& p) {
    switch (p.phase) {
    case 1: return fmt::format(L"Preparing output file for {}  {:.1f}% done", p.name, p.percent);
    case 2: return fmt::format(L"Converting {}  {:.1f}% done (Window={})", p.name, p.percent, p.window);
    case 3: return fmt::format(L"Renaming {}", p.name);
    case 4: return fmt::format(L"Deleting old version of {}", p.name);
    case 5: return L"done";
    default: return {};
    }
}

} // namespace tarvex

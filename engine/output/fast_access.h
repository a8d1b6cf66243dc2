// Converting a binary waveform file in place to the fast-access layout, which
// keeps each trace's points together so a viewer reads one trace without
// scanning the whole file.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace tarvex {

class SolverGlobalsCommon;

// What the converter is doing, for the status text: phase 1 preparing, 2
// converting, 3 renaming, 4 deleting the old version, 5 done.
struct FastAccessProgress {
    std::uint32_t phase = 0;
    std::wstring name;
    double percent = 0;
    std::uint32_t window = 0;
};

// Raises TarvexError for a file it cannot convert.
void RewriteRawAsFastAccess(SolverGlobalsCommon& g, FastAccessProgress* progress, const std::filesystem::path& path,
                            std::wstring& scratch);

// The status text for a progress record (empty before the first phase).
std::wstring FastAccessProgressText(const FastAccessProgress& progress);

} // namespace tarvex

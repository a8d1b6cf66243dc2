// Converting a finished binary waveform file in place to the fast-access layout,
// which keeps all points of one variable together so that a viewer reads one
// trace without scanning the whole file.
#pragma once

#include "engine/core/tarvex_error.h"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <string>

namespace tarvex {

class SolverGlobalsCommon;

// Progress of one conversion. The front end's thread reads it through the status
// text while the simulation thread converts, so the counters are atomic; the
// file name is written only while the state is 0 and never changes after.
struct FastAccessProgress {
    // 0 idle, 1 preparing the output file, 2 converting, 4 deleting the source, 3 renaming.
    std::atomic<std::uint32_t> state{0};
    std::wstring fileName;
    std::atomic<double> percent{0.0};
    std::atomic<std::uint64_t> window{0};
};

// A waveform file the conversion does not apply to: already converted, too few
// variables or points to gain anything, ASCII data or complex data. Nothing has
// been written and the file is a complete waveform file as it stands.
class FastAccessNotApplicable : public TarvexError {
public:
    using TarvexError::TarvexError;
};

// Converts `source` in place. The copy is written to a new file beside `target`
// (when `target` is empty it becomes the source with the extension ".fastRaw"),
// flushed to disk and then renamed over the source, so the source is either the
// untouched original or the complete converted file. Raises
// FastAccessNotApplicable for a file it does not apply to and TarvexError for
// every other failure; the temporary copy is removed on every failure. Stops
// with "File Conversion Canceled" when bit 0 of the cancel flag is set.
void ConvertToFastAccessLayout(SolverGlobalsCommon& g, FastAccessProgress& progress,
                               const std::filesystem::path& source, std::filesystem::path& target);

// The same with the buffer limited to `budgetBytes` instead of the memory budget
// (half the available memory, at most 0x73333333 bytes); the passes then cover
// fewer points each.
void ConvertToFastAccessLayoutWithBudget(SolverGlobalsCommon& g, FastAccessProgress& progress,
                                         const std::filesystem::path& source, std::filesystem::path& target,
                                         std::uint64_t budgetBytes);

// The status text of a progress record (empty while idle).
std::wstring FastAccessProgressText(const FastAccessProgress& progress);

} // namespace tarvex

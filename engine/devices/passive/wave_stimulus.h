// Wave-file stimuli: one channel of a RIFF/WAVE integer-PCM file becomes the
// (time, value) pairs of a PWL list, at times k/rate and with full scale ±1.
#pragma once

#include "engine/core/solver_traits.h"
#include "engine/netlist/solver_globals_fwd.h"

#include <string>
#include <string_view>
#include <vector>

namespace tarvex {

// Most frames one stimulus may hold; longer recordings are refused.
inline constexpr std::size_t kMaxWaveFrames = std::size_t{1} << 25;

// Fills `pairs` with the samples of channel `channel` (negative: its absolute
// value) of the file at `pathUtf8` (relative names in the deck folder; ".wav"
// is tried as well). Raises on a missing or malformed file; an out-of-range
// channel is corrected with a log line.
template <class T>
void ReadWaveFile(SolverGlobalsCommon& g, std::wstring_view sourceName, const std::string& pathUtf8,
                  int channel, std::vector<RealOf<T>>& pairs);

} // namespace tarvex

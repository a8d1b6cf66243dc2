// Writing a computed impulse response to the file an instance names with
// `impulse`: a small two-variable waveform file (".raw") the viewer can open, or
// a two-column text file for any other extension.
#pragma once

#include "engine/core/impulse_numeric.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace tarvex {

class InterfaceVars;

// `path` is taken literally; a relative one lands in the deck's folder. The file
// is written in full to a temporary name beside it and then renamed, so a failed
// write never leaves a half file; failures are reported in the run log. `n` and
// `span` are the sample count and the time span the caption of the text layout
// shows.
void WriteImpulseFile(InterfaceVars& vars, std::wstring_view path, std::wstring_view name,
                      const std::vector<SamplePoint>& pairs, std::int64_t n, double span);

} // namespace tarvex

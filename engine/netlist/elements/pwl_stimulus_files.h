// Opening the data files that PWL lists ("file=") and wave stimuli name. The
// name is expanded by plain text substitution ("$NAME", "${NAME}", a leading
// "~"), never by a shell; a relative result is taken in the deck's folder. The
// name as given is tried first, then a file of that folder whose name differs
// only in case (decks are lower-cased before they are read).
#pragma once

#include "engine/netlist/solver_globals_fwd.h"

#include <cstdio>
#include <string_view>

namespace tarvex {

// The open file ("rb"), or null when no regular file answers the name; a name
// that is a FIFO, a device or a folder is not opened and sets *notRegular.
std::FILE* OpenStimulusFile(const SolverGlobalsCommon& g, std::wstring_view name, bool* notRegular = nullptr);

} // namespace tarvex

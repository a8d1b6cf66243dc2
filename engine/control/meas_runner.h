// The measurement runner comes later: until then a deck that asks for .meas is
// told so instead of ending as if it had none.
#pragma once

#include "engine/netlist/solver_globals_fwd.h"

#include <filesystem>

namespace tarvex {

template <class T> void DoMeasureCommands(const std::filesystem::path& raw, SolverGlobals<T>& sg);

} // namespace tarvex

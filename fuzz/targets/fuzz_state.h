// What every fuzz target shares: the installed engine and a solver state reset
// before and after each input, the input's bytes in a file where a reader needs a
// path, and the text of an input read as UTF-8 (Latin-1 where it is not).
#pragma once

#include "engine/netlist/solver_globals_fwd.h"
#include "engine/core/solver_traits.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace tarvex::fuzz {

// The state for one input: reset on entry and on exit, log and output off.
class FuzzRun {
public:
    FuzzRun();
    ~FuzzRun();
    FuzzRun(const FuzzRun&) = delete;
    FuzzRun& operator=(const FuzzRun&) = delete;

    SolverGlobals<solver_traits::Binary64T>& g;
};

// Writes the bytes to this process's scratch file and returns its path (UTF-8).
std::string WriteScratchFile(const std::uint8_t* data, std::size_t size, const char* suffix);

// The bytes as wide text: UTF-8 when they are valid UTF-8, else Latin-1; NUL ends it.
std::wstring WideText(const std::uint8_t* data, std::size_t size);

} // namespace tarvex::fuzz

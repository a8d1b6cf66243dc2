// Element names kept out of the waveform file: elements read from protected
// libraries. The names of one run, with a set for the writer's look-ups.
#pragma once

#include <string_view>

namespace tarvex {

class SolverGlobalsCommon;

// Appends a non-empty name; an empty one is ignored.
void AddToHiddenList(SolverGlobalsCommon& g, std::wstring_view name);
bool IsInHiddenList(const SolverGlobalsCommon& g, std::wstring_view name);
void ClearHiddenList(SolverGlobalsCommon& g);

} // namespace tarvex

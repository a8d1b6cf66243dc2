// Fourier analysis of transient waveforms (.four): after a transient the run
// reads its waveform file back, takes each named waveform over the last whole
// periods of the fundamental, and logs its DC value, the amplitude and phase of
// the first harmonics and the distortion figures.
#pragma once

#include "engine/netlist/solver_globals_fwd.h"

#include <cstddef>
#include <filesystem>
#include <string>

namespace tarvex {

struct sVariableProperties;

// Every .four card of the current deck, in deck order, on the points of the
// current step. Errors of one statement are logged; a non-numeric frequency and
// a negative harmonic count end the run.
template <class T> void DoFourierCommands(const std::filesystem::path& raw, SolverGlobals<T>& sg);
template <class T> void DoFourierStatement(const wchar_t* card, const std::filesystem::path& raw, SolverGlobals<T>& sg);

// An optional integer token at the cursor: its value, and the cursor past it;
// 0 (cursor unchanged) when the next token is not a whole number.
int ReadFourierCount(const wchar_t** cursor);
// One quantity ("v(a)", "v(a,b)", "i(r1)") in normal form, "V(a)"; false at the
// end of the list (or, with a message in the log, at a malformed quantity).
template <class T> bool ReadFourierQuantity(SolverGlobals<T>& sg, const wchar_t** cursor, std::wstring& out);
// The variables of a quantity: V(a,b) gives V(a) and V(b) in index1, index2
// (index2 0 for a single variable). False when one of them is missing.
bool FindFourierVariables(const wchar_t* quantity, std::uint32_t* index1, std::uint32_t* index2,
                          const sVariableProperties* vars, std::uint32_t count);
// "%10.3e" with a leading zero of the exponent removed: 1000 gives " 1.000e+3".
std::wstring FormatFourierNumber(double v);

} // namespace tarvex

// The physical line reader of deck files: characters are decoded (UTF-8 or
// Latin-1 for 8-bit files, little-endian units for UTF-16, the decoder for
// signature-protected files), blanks are collapsed, and the line-level comment
// and marker rules are applied, giving one logical text per call.
#pragma once

#include "engine/core/protected_library.h"
#include "engine/netlist/solver_globals_fwd.h"

#include <cstdint>
#include <cstdio>

namespace tarvex {

// What one character of a deck line costs in memory by the time the run has
// turned it into cards, names and tokens (bytes): a wide character in several
// copies at once; a line that is one huge node name takes about this much.
inline constexpr std::uint64_t kDeckLineBytesPerChar = 32;
// The longest line the reader takes: a line's characters count against the
// expansion memory budget at kDeckLineBytesPerChar each.
std::uint64_t MaxDeckLineLength(const SolverGlobalsCommon& g);

// The next text of a plain or signature-protected file as a new sized block, or
// null at the end of the file. `oneByte` selects 8-bit characters. Null also
// when a line grows past MaxDeckLineLength (state.longLine) or a cancel request
// is seen (state.cancelled).
wchar_t* ReadDeckLine(SolverGlobalsCommon& g, std::FILE* file, DeckLineState& state, bool oneByte);

// Whether a file without a byte-order mark holds 16-bit little-endian units,
// judged from its first 4096 bytes, after which it is rewound: a netlist is
// mostly ASCII, whose high bytes are zero, so such a file has zero bytes at odd
// offsets in at least a quarter of its units and more of them than at even
// ones. A NUL byte in 8-bit text (a stray one, or the zeros a crash leaves at
// the end of a file) does not make it so: the line reader then names the line
// that holds it.
bool ReadsAsSixteenBitUnits(std::FILE* file);

// Decides the UTF-8 reading of an 8-bit plain file: sets state.utf8 when the
// bytes from the current position on are valid UTF-8 holding at least one
// non-ASCII character, and leaves the file after a UTF-8 byte-order mark or
// where it was.
void DetectUtf8(std::FILE* file, DeckLineState& state);

} // namespace tarvex

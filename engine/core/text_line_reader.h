// Reading text lines from 8-bit and UTF-16 files (and, through the protected-
// library decoder, protected ones). The encoding is decided when a file is read
// from position 0 and kept for the following calls. Lines come back in a
// per-thread buffer that the next call of the same function reuses.
#pragma once

#include <cstddef>
#include <cstdio>

namespace tarvex {

// True for n = 0; false when any of the first n bytes is 0.
bool HasNoNulWithin(const void* bytes, std::size_t n);
// Reads up to 4096 bytes and rewinds: true for an empty file, false when a 0
// byte was read.
bool IsPlainTextFile(std::FILE* file);

// The next line, one character per byte (8-bit files) or per 16-bit unit of
// host byte order (UTF-16 files): no UTF-8 decoding, no surrogate pairing.
// CR and LF before a line are skipped, the line ends at CR, LF or the end of
// the file, and lines whose first non-blank character is "*" or ";" are
// dropped. Null at the end of the file; null FILE releases the buffer.
wchar_t* ReadTextLineAnyEncoding(std::FILE* file);
// A line of ReadTextLineAnyEncoding with tabs turned into blanks.
wchar_t* ReadTextLineTabs(std::FILE* file);
// A logical line: the following lines that begin with "+" (after blanks) are
// joined to it, comments are cut (";", " $ ", a final " $") and blanks
// collapsed. Null at the end; null FILE drops the line held for the next call.
wchar_t* ReadLogicalLine(std::FILE* file);

} // namespace tarvex

// Reading the header of a waveform file, as the data set, the engine's
// measurement code and the converters that rewrite waveform files read it: the
// 8-bit or UTF-16LE encoding, one line at a time, the key of a line and the
// words of its "Flags:" value.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace tarvex {

// Bits of the header's "Flags:" line.
inline constexpr std::uint32_t kRawFlagReal = 0x1;
inline constexpr std::uint32_t kRawFlagComplex = 0x2;
inline constexpr std::uint32_t kRawFlagForward = 0x4;
inline constexpr std::uint32_t kRawFlagReverse = 0x8;
inline constexpr std::uint32_t kRawFlagStepped = 0x10;
inline constexpr std::uint32_t kRawFlagLinear = 0x400;
inline constexpr std::uint32_t kRawFlagLog = 0x800;
inline constexpr std::uint32_t kRawFlagDouble = 0x1000;
inline constexpr std::uint32_t kRawFlagFastAccess = 0x2000;
inline constexpr std::uint32_t kRawFlagNoCompression = 0x4000;

// Reads up to 16 bytes and rewinds: true when the file begins with the 8-bit
// text "Title:" (an 8-bit header; otherwise the header is UTF-16LE).
bool IsRawHeaderAscii(std::FILE* file);
// One header line into `buffer` (capacity characters, capacity - 2 kept; the rest
// of a longer line is dropped), 8-bit or UTF-16LE units, ended by LF, CR, NUL or
// the end of the file; lines holding only white space are skipped; null at the
// end of the file or at an empty line ended by NUL.
wchar_t* ReadRawHeaderLine(wchar_t* buffer, std::size_t capacity, std::FILE* file, bool eightBit);
// Header key codes.
enum RawHeaderKey : int {
    kRawKeyNone = 0,
    kRawKeyOther = 1,
    kRawKeyTitle = 2,
    kRawKeyOutput = 3,
    kRawKeyOutputReference = 4,
    kRawKeyDate = 5,
    kRawKeyPlotname = 6,
    kRawKeyFlags = 7,
    kRawKeyVariableCount = 8,
    kRawKeyPointCount = 9,
    kRawKeyOffset = 10,
    kRawKeyCommand = 11,
    kRawKeyBaudrate = 12,
    kRawKeyEyeDelay = 13,
    kRawKeyVariables = 14,
    kRawKeyBackannotation = 15,
};
// Splits the line at its first ':' (overwritten with a terminator); the cursor
// moves to the value after blanks and tabs. kRawKeyNone for a line without ':'.
int ParseRawHeaderKeyword(wchar_t** cursor);
std::uint32_t ParseRawFlags(const wchar_t* value);
// The next value token of a "Values:" line (real and imaginary parts are
// separated by a comma); a per-thread text, empty at the end.
const wchar_t* NextRawValueToken(const wchar_t** cursor);

} // namespace tarvex

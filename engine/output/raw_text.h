// Text and number output of waveform files: every character goes out as one
// 16-bit little-endian unit (its low 16 bits), numbers are formatted without the
// C locale, and every write is checked, so a full disk ends the run with the
// engine's message instead of leaving a truncated file behind.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace tarvex {

// Raises "Trouble writing {:d} more bytes to the disk...\n   Full?  Permission problem?".
[[noreturn]] void RaiseRawWriteFailure(std::int64_t bytes);

// The text as the file holds it: one 16-bit little-endian unit per character.
void RawTextUnits(std::wstring_view text, std::vector<unsigned char>& out);
// Writes the text as 16-bit units; `scratch` holds the units between calls.
// Adds the bytes written to `unflushed`.
void RawWriteText(std::FILE* file, std::wstring_view text, std::vector<unsigned char>& scratch,
                  std::int64_t& unflushed);
// Writes raw bytes; on a short write raises the failure message with the size
// of the value (from `valueSizes`, one entry per value in order) that did not
// go out whole.
void RawWriteValues(std::FILE* file, const unsigned char* bytes, std::size_t size,
                    const std::vector<std::uint8_t>& valueSizes, std::int64_t& unflushed);
// Flushes the stream; a failure raises the message with the bytes still pending.
void RawFlush(std::FILE* file, std::int64_t& unflushed);
// Seeks after flushing what is pending (checked); a failed seek raises the same message.
void RawSeek(std::FILE* file, std::int64_t position, std::int64_t& unflushed);
std::int64_t RawTell(std::FILE* file);

// "%12ld\nOffset: %25.16e": the point count and offset field of the header.
std::wstring RawCountField(std::int64_t count, double offset);
// A variable name for an ASCII file: every character above U+00FE becomes "(U+%04X)".
void RawEscapeAsciiName(std::wstring& out, std::wstring_view name);

} // namespace tarvex

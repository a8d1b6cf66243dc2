// How a netlist document reads and writes its file: the encoding test (8-bit
// text or UTF-16LE without a byte-order mark), the clean-up of 8-bit line ends
// and trailing blanks, the bytes a save writes (UTF-16LE, narrowed to one byte
// per character when every character fits), and the files a netlist names: its
// waveform and log files, whether it can be run, and its expanded listing.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace tarvex {

// One byte is 8-bit text; a first byte of 0 is UTF-16; otherwise the text is
// 8-bit exactly when no byte from the second to the last but one is 0.
bool IsEightBitText(std::string_view bytes);

// 8-bit text in place: CR-only line ends become LF, CR LF and mixed ones lose
// every CR, and the blanks and tabs before each LF and at the very end go.
void NormalizeLineEnds(std::string& bytes);

// The text of a file's bytes: UTF-16LE units as they are (CRs kept), or 8-bit
// text cleaned by NormalizeLineEnds and read as UTF-8 when it is valid UTF-8
// with at least one non-ASCII sequence, else one Latin-1 character per byte.
std::wstring DecodeNetlistBytes(std::string_view bytes);

// What a save writes: the text as UTF-16LE without a byte-order mark (beyond
// U+FFFF as surrogate pairs), one byte per character instead when every
// character is below U+0100 (capitals lowered with lowerCapitals, the LVS,
// ASSURA and APT dialects).
std::string EncodeNetlistText(std::wstring_view text, bool lowerCapitals);
// The text as UTF-16LE without a byte-order mark, never narrowed.
std::string EncodeUtf16Le(std::wstring_view text);

// The files of a netlist path: ".cir", ".net" and ".sp" (any case) are cut off
// and the deck can be run; any other extension, or none, stays in the stem and
// the file cannot be run.
struct NetlistFileNames {
    std::wstring raw;
    std::wstring log;
    bool noRun = true;
};
NetlistFileNames ComputeNetlistFileNames(const std::wstring& path);

// The expanded listing's name: the path without a final ".net", ".cir", ".spi"
// or ".txt" (any case; the path must be longer than that), then ".sp".
std::wstring ExpandedListingName(const std::wstring& path);
// The listing's name when `taken` says it is free, else the first free one of
// "<stem>-2.sp", "<stem>-3.sp" ... (empty when none up to 999 is free): an
// existing file is never overwritten.
std::wstring FreeListingName(const std::wstring& listing, const std::function<bool(const std::wstring&)>& taken);

} // namespace tarvex

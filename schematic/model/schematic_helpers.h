// Small rules the schematic reader, writer, editor and netlister share: net
// and attribute text tests, the glyph a global-net label is drawn as, the text
// of the configured global nets, the netlist's list of library files, and the
// natural-order name comparison.
#pragma once

#include "engine/core/dstring.h"
#include "schematic/model/schematic_records.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace tarvex {

// True for null and for "NC_" (any case) followed by digits only.
bool IsNoConnectNetName(const wchar_t* name);
// The glyph letter of a global-net label: with a wire leaving toward larger y
// (dir 1) one of a-h, k, l, o, p; toward smaller y (dir 2) one of i, j, m, n,
// q, r; 0 otherwise.
wchar_t FlagGlyphChar(const sFlag& flag);
// False for null, empty and texts beginning '*', ';' or "(*".
bool IsVisibleAttributeText(const wchar_t* text);
// False for null, empty, '*' or ';' first and "0"; in the QRCsim mode the text
// must also be a well-formed expression.
bool IsNetlistValueText(const wchar_t* text);
// The configured global nets other than GND, separated by single blanks.
void GlobalNetNames(DString& out);

// The netlist's library files.
void AddLibraryFile(const wchar_t* name);
void ClearLibraryFiles();
std::uint32_t LibraryFileCount();
// ".lib %ls\n" once per name (case ignored), in natural order, as 16-bit units.
void WriteLibraryLines(std::FILE* file);

// Case-insensitive comparison that compares runs of digits as numbers.
int NaturalCompareNoCase(const wchar_t* a, const wchar_t* b);
// Characters plus one; 6 for a null text.
std::size_t WideStringSize(const wchar_t* text);
// Whether the pointer is the name field of one of the flags.
bool IsFlagNameField(const sFlag* flags, std::uint32_t n, const wchar_t* text);
// The name field of the first flag whose name equals the text, else the text.
const wchar_t* FlagNameFieldFor(const sFlag* flags, std::uint32_t n, const wchar_t* text);

} // namespace tarvex

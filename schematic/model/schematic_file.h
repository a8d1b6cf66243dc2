// The schematic file (.asc): a line-oriented text file, one object per line,
// 8-bit or little-endian UTF-16 without a byte-order mark. The reader turns a
// file into an sSchematic with its symbols resolved and its connectivity built;
// the writer saves a sheet compactly (what the symbol already defines is not
// written) into a temporary file beside the old one that then replaces it.
// The older binary schematic form is recognised by its first bytes and refused.
#pragma once

#include "schematic/model/schematic_records.h"

#include <cstddef>
#include <cstdio>
#include <string>

namespace tarvex {

// Reads an open file (any position; it is rewound) into a new sheet; null when
// the file is refused (protected or binary, or a line of unknown syntax, after
// its alert). The path is left null. searchContext (the folder of the top of a
// hierarchy, may be empty) and skipFlag go to the symbol resolution.
sSchematic* ReadSchematicFile(std::FILE* file, const wchar_t* searchContext, int skipFlag = 0);
// Opens the path and reads it; the sheet keeps a copy of the path. A path that
// cannot be opened alerts "Schematic not found: \"%ls\"" and sets the error flag.
sSchematic* OpenSchematicFile(const wchar_t* searchContext, const wchar_t* path, int* errorFlag, int mode = 0);
// The older binary form: refused with its alert (naming the file); always null.
sSchematic* OpenBinarySchematicFile(const wchar_t* searchContext, const wchar_t* path, int* errorFlag, int mode = 0);
sSchematic* ReadBinarySchematic(const wchar_t* searchContext, const wchar_t* path, int* errorFlag, int mode);
// The first bytes of a file in the older binary schematic form (its marks, or a
// first byte that no text begins with); a text with a NUL byte later is not one.
bool HasBinarySchematicSignature(const unsigned char* bytes, std::size_t n);
// The alert text for a refused binary schematic ("%ls": the file's path).
const wchar_t* BinarySchematicRefusal();

// A Version 3 sheet scaled to Version 4 (coordinates times 4, texts left
// justified and moved down 6 first); other sheets are unchanged.
void ConvertVersion3Schematic(sSchematic* sheet, int flags = 0);
// The per-component fix-up of a Version 3 sheet once its symbols are known.
void ConvertVersion3Comps(sSchematic* sheet);
// Attribute windows set without a WINDOW line take the symbol's window, or are hidden.
void ResolveDefaultWindows(sSchematic* sheet);

// Helpers of the grammar.
// One blank-delimited word with "\ " read as a blank and "\\" as "\"; at most
// room - 1 characters are kept. Advances the cursor past the word.
void ReadSymbolNameToken(wchar_t* out, std::size_t room, const wchar_t*& cursor);
// x, y and the name of a FLAG line (after the keyword); true when the name is not empty.
bool ParseFlagLine(const wchar_t* text, sFlag& flag);
// "\\" becomes "\" and "\n" a line break (CR LF).
std::wstring UnescapeText(const wchar_t* text);
// A coupling line: first word K..., second and third L... (any case).
bool IsMutualInductanceLine(const wchar_t* text);

// The whole file text of a sheet, as the writer writes it.
std::wstring SchematicFileText(const sSchematic* sheet);
// The bytes a save writes: 8-bit text when every character fits (capitals
// lowered in the layout-check dialects), else 16-bit little-endian units.
std::string SchematicFileBytes(const sSchematic* sheet);
// Writes the file text to an open file as 16-bit little-endian units; false
// when a write fails.
bool WriteSchematicFile(std::FILE* file, const sSchematic* sheet);
// Saves the sheet at the path: 8-bit text when every character fits (capitals
// lowered in the layout-check dialects), else UTF-16; written to a temporary
// file in the same folder that replaces the old file only once it is complete.
// On failure the old file is untouched, false is returned and error holds the
// message.
bool SaveSchematicFile(const wchar_t* path, const sSchematic* sheet, std::wstring* error = nullptr);
// Backslashes doubled and each line break (CR LF, LF CR, or a lone CR or LF)
// written as "\n", so that empty lines inside a text survive.
std::wstring EscapeTextForFile(const wchar_t* text);
// Blanks written "\ " and backslashes "\\".
std::wstring EscapeSymbolName(const wchar_t* name);

} // namespace tarvex

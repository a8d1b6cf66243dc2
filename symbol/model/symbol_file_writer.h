// The .asy writer: the exact lines of a symbol file (CR LF ends, printf-style
// numbers), their bytes (one 16-bit little-endian unit per character, narrowed
// to one byte per character when every character is below U+0100), and the save
// of a symbol document, which writes through a temporary file beside the target
// and checks every step, so that a failed save leaves the old file whole and the
// caller keeps its modified mark.
#pragma once

#include "schematic/model/schematic_records.h"

#include <cstdint>
#include <cstdio>
#include <string>

namespace tarvex {

// "BLOCK" 0, "CELL" 1, "COMPONENT" 2, "GATE" 3, "PIN" 4, "MASTER" 5, "GRAPHIC" 6; "CELL" for every other
// value.
const wchar_t* SymbolTypeName(std::int32_t type);
// "LEFT" 1, "RIGHT" 2, "TOP" 4, "BOTTOM" 8, "VTOP" 33, "VBOTTOM" 34, "VRIGHT" 36, "VLEFT" 40; "NONE"
// otherwise.
const wchar_t* PinJustifyName(std::int32_t code);

// The whole file as text, every line ending in "\r\n".
std::wstring SymbolFileText(const sSymbol& symbol);
// The file's bytes: one byte per character when every character is below 256
// (with lowerCapitals the capitals A-Z, U+00C0-U+00D6 and U+00D8-U+00DE lowered,
// as the LVS, ASSURA and APT dialects want), else UTF-16LE without a byte-order mark.
std::string SymbolFileBytes(const std::wstring& text, bool lowerCapitals);
// Writes the text as 16-bit little-endian units to an open stream; false when a
// write fails. The stream stays open.
bool WriteSymbolFile(std::FILE* file, const sSymbol* symbol);

struct SymbolSaveResult {
    bool ok = false;
    std::wstring message; // the alert text when the save failed
    std::wstring path;    // the path written (or tried)
};
// Saves the symbol to the path (used as given): the bytes of SymbolFileBytes go
// to a temporary file in the same folder that then replaces the target; an
// existing file keeps its permission bits, a new one gets 0644. On failure the
// message reads "Trouble writing schematic to path: <path>".
SymbolSaveResult SaveSymbolFile(const wchar_t* path, const sSymbol& symbol, bool lowerCapitals);

// What a save changes in the loaded symbols: every record of the symbol table
// whose file has the saved file's name (its file part without ".asy" or ".sym",
// compared ignoring case, whatever its folder) is read again in place. Returns
// how many were reloaded. The window side then tells the open schematics.
int ReloadSymbolUsers(const wchar_t* savedPath);

} // namespace tarvex

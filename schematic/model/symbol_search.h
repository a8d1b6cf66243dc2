// Where symbol and block-schematic files are found, and the configured global
// nets and constants. File names are tried as given first and then, on this
// case-sensitive file system, as a case-insensitive match in the same folder.
// Paths returned as pointers live in a per-thread buffer of each function that
// its next call replaces.
#pragma once

#include "engine/core/dstring.h"
#include "schematic/model/schematic_records.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tarvex {

// The path of the symbol file for a name, or null. The name (at most 1023
// characters, ".asy" or ".sym" dropped) is tried absolute, then in the sheet's
// folder, the user's and the library's symbol folders, the symbol root, the
// root's file list and the configured folders. A .asy counts when it begins
// with "Version " and has a "SymbolType " line, a .sym when it carries the
// binary signature; of both in one folder the newer wins, the .sym on a tie.
const wchar_t* FindSymbolFile(const wchar_t* name, const wchar_t* schematicFolder);
// A .asc or .sch file of the block name in the same search order; null when none.
const wchar_t* FindSchematicFile(const wchar_t* blockName, const wchar_t* topFolder);
// FindSchematicFile of the symbol's path without its extension, then of its file part.
const wchar_t* FindBlockSchematic(const sSymbol* symbol, const wchar_t* topFolder);
// The file in the folder, else in the project library folders, else in the model library folders.
const wchar_t* FindFileInSearchPaths(const wchar_t* fileName, const wchar_t* folder);
// The name relative to the symbol root, or its file part; points into the name.
const wchar_t* LibraryRelativeSymbolName(const wchar_t* name);
// The later of the last '/' and the last '\'; null when none.
const wchar_t* FindLastPathSeparator(const wchar_t* path);
// A leading "~" replaced by the home folder.
DString& ExpandTildeInPlace(DString& path);

// The path as given when it names a file; else the first entry of its folder
// whose name matches the file part in any case. False when neither exists.
bool ResolveFileCase(std::wstring& path);
// The first bytes of the older binary symbol form: at least 32 bytes beginning
// with one of the pairs 'W' 0xAC, 0xAC 'W', 'U' 0xAA, 0xAA 'U'.
bool HasBinarySymbolSignature(const unsigned char* bytes, std::size_t n);
bool IsBinarySymbolFile(const wchar_t* path);

// The global nets from the configuration's GlobalNets value: entries separated
// by blanks or commas, each a net name, optionally preceded by its glyph letter
// (a to r) and ':' ("a:VDD"). Replaces the list read before.
void ReadGlobalNets(const wchar_t* configValue);
// Entries of the list: the glyph code character (a blank when none), then the name.
const std::vector<std::wstring>& GlobalNetList();
// 32 for "$G_" names (any case), the code letter of a listed net (a blank when
// it has none), 0 for a name that is not a global net.
wchar_t GlobalNetCode(const wchar_t* name);
// The configured constant's value text (name case ignored), null when absent.
const wchar_t* GlobalConstantValue(const wchar_t* name);

} // namespace tarvex

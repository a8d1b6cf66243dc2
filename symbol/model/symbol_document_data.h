// What a symbol document knows without its window: reading a symbol file into
// the document's record, the ".asy" extension every save path is given, the
// name of a new symbol, and the schematic behind a hierarchical block symbol.
#pragma once

#include "schematic/model/schematic_records.h"
#include "symbol/model/symbol_file_writer.h"

#include <string>

namespace tarvex {

class SymbolEditor;

// The version a new symbol is written with (the version the reader knows best).
inline constexpr std::int32_t kNewSymbolVersion = 4;

// The path with the extension ".asy": appended when the path has no '.', else
// the text from its last '.' replaced when it is not ".asy" ignoring case.
std::wstring ForceSymbolExtension(const std::wstring& path, const wchar_t* extension = L".asy");

// "Symbol%d.asy" for the first n from 1 that names no regular file of non-zero
// size in the folder (relative to the working folder when the folder is empty).
std::wstring NewSymbolFileName(const std::wstring& folder);

struct SymbolReadResult {
    bool ok = false;
    std::wstring message; // an alert the caller shows, empty when none
};
// Reads the file into the record (its contents freed first): the record's name
// becomes the file name without its extension; a ".sym" file (any case) is the
// older binary form, which is refused; any other name is read as text, as a
// library symbol when the path begins, ignoring case, with libraryFolder.
SymbolReadResult ReadSymbolDocument(const std::wstring& path, sSymbol& symbol,
                                    const std::wstring& libraryFolder);

// A fresh, empty symbol record of a new document: BLOCK, kNewSymbolVersion.
void InitNewSymbol(sSymbol& symbol);

struct BlockSchematicTarget {
    std::wstring path;    // the schematic to open; empty when there is none to open
    std::wstring message; // the message to show instead (or after a failed open)
};
// The schematic of a hierarchical block: a symbol with a non-empty Prefix gets
// "Hierarchical symbols must have have an empty Prefix attribute.\n\nThis symbol
// has a Prefix attribute of '%c'"; else the document path with ".asc" when that
// file exists, or "Trouble finding schematic\n\n\"%ls\"" when it does not. Messages
// are cut to 127 characters.
BlockSchematicTarget SchematicOfBlockSymbol(const sSymbol& symbol, const std::wstring& documentPath);
// "Trouble opening schematic\n\n\"%ls\"" cut to 127 characters, for an open that failed.
std::wstring TroubleOpeningSchematicMessage(const std::wstring& schematicPath);

// The save of a symbol document: the path given the ".asy" extension, the file
// written (SaveSymbolFile), then the editor's modified mark cleared and the loaded
// symbols of that name reloaded (ReloadSymbolUsers). A failed save changes
// neither; its message is the caller's to show. The window then tells the open
// schematics (ReReadPortInfo, ClearViewState).
SymbolSaveResult SaveSymbolDocument(const std::wstring& path, SymbolEditor& editor, bool lowerCapitals);
// The same, lowering capitals when a layout-check netlist dialect is on (ModelNetlistLVS).
SymbolSaveResult SaveSymbolDocument(const std::wstring& path, SymbolEditor& editor);

} // namespace tarvex

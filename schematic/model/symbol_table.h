// The process-wide table of loaded symbols, the cached list of the library's
// symbol files, the resolution of a sheet's components to their symbols, and
// the pin-order rules of both symbol readers. Components refer to a symbol by
// its index: records are never removed or reordered, but the table moves when
// it grows, so pointers into it are not kept across a load. Main thread only.
#pragma once

#include "schematic/model/schematic_records.h"

#include <cstdint>

namespace tarvex {

std::uint32_t SymbolTableCount();
// The record at the index; null outside the table.
sSymbol* SymbolAt(std::int32_t index);
// The index of a record of the table, -1 for any other pointer.
std::int32_t SymbolIndexOf(const sSymbol* symbol);
// Frees every record and the table (the end of the process, and tests).
void ClearSymbolTable();

// drop 0: the cached list of sub-folders and .asy files below the symbol root
// (paths relative to it, null-terminated), built on first use; drop 1 frees it.
const wchar_t* const* GetSymbolFileList(int drop);
// drop 0: the sorted library names ("[folder]" entries first, then .asy names
// without extension); drop 1 frees both lists.
const wchar_t* const* GetSymbolLibraryNames(int drop);

// 0 when the file was read into a new record (reload 0) or into the record of
// the same path (reload 1); -1 when it cannot be opened, no record has that
// path, or it is a binary symbol file, which is refused with an alert.
int LoadSymbolFile(const wchar_t* path, int reload);
// The record for a symbol name, loading its file when needed; null when no file is found.
sSymbol* LookupSymbol(const wchar_t* name, const wchar_t* searchContext);
// Resolves every component of the sheet; true when a symbol was missing (alerted).
bool LoadSchematicSymbols(sSchematic* sheet, const wchar_t* searchContext, int skipFlag = 0);
// Drops the cached lists and rereads every record in place.
void ReloadAllSymbols();
// Rereads in place every record whose file part without ".asy"/".sym" equals the
// name ignoring case, whatever its folder; returns how many were read.
int ReloadSymbolsNamed(const wchar_t* name);

// The file part without ".asy"/".sym" (".asc"/".sch"); a per-thread copy when
// an extension was cut, else a pointer into the path.
const wchar_t* SymbolNameFromPath(const wchar_t* path);
const wchar_t* SchematicNameFromPath(const wchar_t* path);

void AssignImpliedSpiceOrders(sSymbol* symbol, bool fromLibrary);
void SortPinsBySpiceOrder(sPin* pins, std::uint32_t n);
// 0 usable, -1 a pin without a number beside numbered ones, else a number two pins share.
std::int32_t CheckSpiceOrder(const sPin* pins, std::uint32_t n);

void FreeSymbolContents(sSymbol* symbol);
void FreeSymbolAttributes(sSymbol* symbol);
void FreeCompAttributes(sComp* comp);
// A new record holding a deep copy of the symbol; null for null.
sSymbol* CopySymbol(const sSymbol* symbol);
// FreeSymbolContents and the record itself.
void FreeSymbol(sSymbol* symbol);

} // namespace tarvex

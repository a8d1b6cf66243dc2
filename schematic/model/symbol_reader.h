// The text symbol file (.asy): its grammar as read into one sSymbol, and the
// conversions that follow reading (version 3 coordinates, pin sides). The older
// binary symbol form is recognised by its first bytes and refused.
#pragma once

#include "schematic/model/schematic_records.h"

#include <cstdint>
#include <cstdio>

namespace tarvex {

// Coordinates read from a file are clamped to this magnitude, so transforms and
// the version 3 scaling stay within 32 bits.
inline constexpr std::int32_t kLargestFileCoordinate = (1 << 28) - 1;

// Reads an open file into the record, whose name already holds the file's
// path (messages name the symbol by it). Problems are alerted and reading goes
// on; lines that cannot be read are left out. Returns 0.
int ReadSymbolFile(std::FILE* file, sSymbol* symbol, bool fromLibrary);
// 0 solid, 1 "Dash", 2 "Dot", 3 "DashDot", 4 "DashDotDot" (any case), a leading digit its number.
std::int32_t LineStyleCode(const wchar_t* word);
// Pins without justification get the side of the drawing's box they sit on.
void AssignPinOrientations(sSymbol* symbol);
// Version 3: every coordinate times 4, version 4.
void UpgradeSymbolVersion3(sSymbol* symbol);
// The older binary form is not read: alerts with the file's path and returns -1.
int ReadBinarySymbolFile(std::FILE* file, sSymbol* symbol, int flags, const wchar_t* path);
// The alert text for a refused binary symbol file.
const wchar_t* BinarySymbolRefusal();

} // namespace tarvex

// Whole-sheet operations on an sSchematic: creation, freeing, deep copies for
// the undo history, deletion of objects, and the sheet's bounds. A copy owns
// every string and array it holds: its net names point into its own name list
// or its own labels, never into the source, so either can be freed first.
#pragma once

#include "schematic/model/schematic_records.h"
#include "schematic/model/sheet_connectivity.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace tarvex {

// A new empty sheet: 880 x 680 with bounds (-1, -1)-(441, 346).
sSchematic* NewSchematic();
// Frees what the sheet owns and zeroes its counts and pointers; the port list stays.
void FreeSchematicContents(sSchematic* sheet);
// FreeSchematicContents, the ports when freePorts, then the record.
void FreeSchematic(sSchematic* sheet, bool freePorts);
// A deep copy; the port list is shared with the source (free the copy with freePorts false).
sSchematic* CopySchematic(sSchematic* sheet);
// A zero-filled copy of n bytes; null for a null block or n = 0.
void* MemDup(const void* block, std::size_t n);
// Removes the record at the address from whichever array holds it.
void DeleteSchematicObject(sSchematic* sheet, const void* object);
// Deletes every component, flag, data flag, text, line, rectangle, circle, arc,
// wire, tap and junction whose marks share a bit with the mask.
void DeleteMarkedObjects(sSchematic* sheet, std::uint32_t mask);
void DeleteEmptyTexts(sSchematic* sheet);
// A new instance's name: the prefix's letter (upper case; U for a subcircuit,
// prefix X; X for a block, no prefix) followed by the number after the highest
// one that a component of the sheets (either may be null) is named with after
// that letter ("R3").
std::wstring NextFreeInstName(const sSchematic* sheet, const wchar_t* prefix, const sSchematic* other = nullptr);
// Renames every named component of `copies` (objects about to join `sheet`) to
// the next free name of its prefix, so that no two components of the sheet share
// a name; arrayed (bus-named) instances keep theirs.
void GiveFreshInstNames(sSchematic* copies, const sSchematic* sheet);
// "%ls and %ls" naming the first two components placed on top of each other;
// null when none. A null sheet releases the text.
const wchar_t* FindStackedComps(sSchematic* sheet);
bool IsPinlessKind5Comp(const sComp* comp);
void SetCompPlacement(sComp* comp, std::int32_t x, std::int32_t y, const wchar_t* orientationName);
std::int32_t RotateSideJustification(std::int32_t code, const wchar_t* orientationName);
std::int32_t UnrotateJustification(std::int32_t code, const wchar_t* orientationName);
// Recomputes bounds and grows the sheet size to hold them.
void ComputeSchematicBounds(sSchematic* sheet);
// Frees the component's attributes, net array, power legs and own symbol.
void FreeCompContents(sComp* comp);

// The rating texts of the last run, each owned, and their list.
void FreeRatingIssues(sComp* comp);

} // namespace tarvex

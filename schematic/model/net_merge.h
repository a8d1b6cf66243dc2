// Nets that are one electrically while the drawing shows two: a jumper (a
// resistor of value zero, or a symbol drawn as a jumper) and two labels met on
// one net (a bridge). The merge gives each pair one name and carries the rename
// into wire and pin nets, V() references in attribute values and the output and
// rule lines of state-machine texts. The user's texts are never rewritten: the
// results are the attributes' renamed strings and the texts' netlistText.
#pragma once

#include "schematic/model/schematic_records.h"

namespace tarvex {

void MergeShortedNets(sSchematic* sheet);
bool IsJumperResistor(const sComp* comp);
void RenameNetInCompAttributes(sComp* comp, const wchar_t* oldName, const wchar_t* newName);
// A new text (malloc'd) with every V() argument equal to oldName (case ignored)
// replaced; null when nothing was replaced.
wchar_t* RenameNetInVoltageRefs(const wchar_t* text, const wchar_t* oldName, const wchar_t* replacement);
void RenameNetInMachText(sText* text, const wchar_t* oldName, const wchar_t* newName);

} // namespace tarvex

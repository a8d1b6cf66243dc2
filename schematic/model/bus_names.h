// Bus names: one name standing for several nets, such as a range in brackets
// ("D[0:3]"), a list ("A<0:1>,B") or a repeat ("X[0:1]*2"), and the mapping of
// member names through the bridges a sheet records between label names.
// Member lists are owned by the caller; braces become square brackets in them.
#pragma once

#include "schematic/model/schematic_records.h"

#include <string>
#include <vector>

namespace tarvex {

using BusMemberList = std::vector<std::wstring>;

// Appends the members of one item (with its repeat).
void ExpandBusName(const wchar_t* item, BusMemberList& members);
// The members of every comma-separated item, mapped through the sheet's
// bridges when a sheet is given.
BusMemberList ExpandBusNetNames(const sSchematic* sheet, const wchar_t* name);
std::size_t BusMemberCount(const wchar_t* name);
// Appends both names of every bridge that holds the name (case ignored), skipping
// names already listed; the number added.
std::size_t CollectBridgeAliases(const wchar_t* name, std::vector<const wchar_t*>& list, const sSchematic* sheet);
// The first name of the name's bridge closure that a wire of the sheet carries;
// null when the name has no bridge or none of the names is on a wire.
const wchar_t* CanonicalBridgedName(const sSchematic* sheet, const wchar_t* name);

} // namespace tarvex

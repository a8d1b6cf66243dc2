// Display forms of hierarchical names. The subcircuit expansion joins the parts of
// a name with U+00A7 ("§"); these functions turn such names into the forms that
// messages and saved quantities show, e.g. I:X1:R1 becomes X1:IR1.
#pragma once

#include <string>
#include <string_view>

namespace tarvex {

// Every "§" left out, and the character before the last one unless it is ':' or '('.
void StripSectionMarks(std::wstring& out, std::wstring_view name);
// A node or element name rearranged around its last "§".
void HierNodeName(std::wstring& out, std::wstring_view name);
// HierNodeName, then a one-letter prefix "q:" moves in front of the last local
// name: I:X1:R1 gives X1:IR1.
void HierVarName(std::wstring& out, std::wstring_view name);
// HierVarName with its first character upper-cased when the result contains ':'.
void HierVarNameCap(std::wstring& out, std::wstring_view name);
// A leading "I(" or "i(" becomes "Ix(" or "ix("; every other name is copied.
void SubcktPinCurrentName(std::wstring& out, std::wstring_view name);

} // namespace tarvex

// The line under the cursor of a netlist text: the active line that the line
// editors read and replace, the cursor's line that the .inc/.lib and .subckt
// commands look at, the file that an include or library line names, and the
// text after one line was replaced.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tarvex {

// The active line's text, its first character and the index of the LF that
// ends it (or the text's length). After a final LF the active line is the
// empty line after it.
struct ActiveLineBounds {
    std::wstring line;
    std::size_t start = 0;
    std::size_t end = 0;
};
ActiveLineBounds FindActiveLine(std::wstring_view text, std::size_t selection);

// Where the cursor's line begins after its blanks and tabs (no further than the
// last character); a cursor after a final LF stands on the line before it.
std::size_t CursorLineTextStart(std::wstring_view text, std::size_t selection);

// True when the cursor's line is a statement whose keyword begins with "inc" or
// "lib" (any case) followed by a name; the name (the rest of the line, its
// trailing white space cut, the text between the first two single or double
// quotes when it holds two) goes to `name` when given.
bool IncludeLineFileName(std::wstring_view text, std::size_t selection, std::wstring* name);

// The cursor's line, after its blanks and tabs, begins with ".subckt" (any case).
bool CursorLineIsSubckt(std::wstring_view text, std::size_t selection);

// The text with [start, end) replaced by the line.
std::wstring ReplaceActiveLine(std::wstring_view text, const ActiveLineBounds& bounds, std::wstring_view line);

// The file an include or library statement names: "$NAME" and "${NAME}" take
// the environment's value and a leading "~" the home folder (plain text, no
// shell); a relative name is tried in each library folder and then in the
// netlist's folder, an absolute one as it is; in each folder the name as given
// first, then a file whose name differs only in letter case. Empty when none exists.
std::wstring FindIncludeFile(const std::wstring& name, const std::wstring& netlistFolder,
                             const std::vector<std::wstring>& libraryFolders);

} // namespace tarvex

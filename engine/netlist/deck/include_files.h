// Finding the file named by an .include, .lib or .loadbias card: a fixed
// series of folders (the includer's folder, the library folders, the deck's
// folder, the user's search path, the working directory) is tried in order.
// Names beginning with "http:" are never fetched; "file:" names are paths.
#pragma once

#include "engine/netlist/solver_globals_fwd.h"

#include <cstdio>
#include <string>

namespace tarvex {

// The first regular file that opens ("rb"), or null. `library` is set for .lib
// cards and for every card inside a file reached through .lib. On Linux each
// place is tried with the name as given and then with a case-insensitive match
// of the file name in the same folder. A place that holds the name as
// something other than a regular file (a FIFO, a device, a folder) is passed
// over and sets *notRegular when that is given.
std::FILE* OpenIncludeFile(SolverGlobalsCommon& g, const wchar_t* name, bool library,
                           const std::wstring& includerFolder, bool* notRegular = nullptr);

// The name up to and including its last '/' or '\' once trailing separators are
// dropped, or "." when none is left.
std::wstring IncludeFolderOf(const wchar_t* name);
// The parent folder of a name taken as a path (empty for a bare file name).
std::wstring IncludeParentFolder(const wchar_t* name);

} // namespace tarvex

// Temporary files. Every function here creates the file itself (mkstemp or an
// exclusive open, mode 0600) and leaves it in place, empty; the returned name
// therefore names a file that this process owns and no other process can
// slip in under that name. The caller writes it (e.g. mode "wb") and removes it.
// Names are returned in per-thread buffers; null when no file could be made.
#pragma once

namespace tarvex {

// A new file "<dir>/<prefix>" + unique suffix. The prefix defaults to "tmp";
// the directory is the given one when it exists, else "/var/tmp", else "/tmp".
// Sixteen rotating buffers: a result stays valid for the next fifteen calls.
const wchar_t* MakeTempPath(const wchar_t* directory, const wchar_t* prefix);

// In an existing directory: the first free name "<dir>/<prefix><n>" for a
// process-wide counter n, created exclusively. Otherwise MakeTempPath (no
// directory, prefix).
const wchar_t* MakeTempFileName(const wchar_t* directory, const wchar_t* prefix);

// mkstemp on a wide template ending in "XXXXXX": the chosen name is written
// back into the template; the open descriptor (or -1) is returned.
int MkstempWide(wchar_t* templ);

// A created temporary file in the directory with the prefix, as MakeTempPath;
// its name in a per-thread buffer.
const wchar_t* TempnamWide(const wchar_t* directory, const wchar_t* prefix);

} // namespace tarvex

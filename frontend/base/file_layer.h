// The front end's file layer: files opened, tested, copied and renamed by wide
// path, folder chains, environment and working-folder queries, UTF-16 text
// output and path splitting. Wide paths reach the file system as their UTF-8
// bytes and are taken literally: no "$NAME" or "~" expansion happens here, no
// path length is limited, and nothing runs through a shell. Permissions are never
// changed: a file the user made read-only stays so and a write to it fails.
// The engine core already provides, under these names, the rest of what the
// front end uses: DirectoryExists, MakePath, wunlink, ChdirWide, AtolWide
// (engine/core/file_utils.h), GetEnvWide (path_expand.h), MkstempWide,
// TempnamWide, MakeTempFileName (temp_files.h: every temporary file is created
// by mkstemp or an exclusive open), SafeWcsdup and FatalAllocFailure
// (checked_alloc.h), LastPathSeparator (string_utils.h).
// Texts returned as pointers live in per-thread buffers overwritten by the next
// call of the same function.
#pragma once

#include "engine/core/dstring.h"

#include <sys/stat.h>

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tarvex {

// fopen of the path with the mode's characters masked to 7 bits, at most 8 of
// them; null for a null path or when the open fails.
std::FILE* wfopen(const wchar_t* path, const wchar_t* mode);
// Opens the path for writing ("wb"); when that fails, creates the path's
// folder chain and tries once more. Null when the file cannot be written.
std::FILE* OpenForWriteCreatingFolders(const wchar_t* path);
// Creates the folder and, where needed, its parents. `depth` (may be null) is
// a counter shared by every level of one request: above 500 nothing more is
// tried. A null or empty path and "." do nothing.
void MakeFolders(const wchar_t* path, int* depth);
// Copies the file in blocks, creating the destination's folders; false when a
// file cannot be opened or a write or the close of the destination fails.
bool CopyFileW(const wchar_t* source, const wchar_t* destination);

// The platform calls on the path: stat, access and rename (both paths any length).
int wstat(const wchar_t* path, struct stat* info);
int waccess(const wchar_t* path, int mode);
int wrename(const wchar_t* from, const wchar_t* to);

// The file size from stat; 0 when stat fails.
std::uint64_t FileSizeW(const wchar_t* path);
// The path names an existing regular file (a link to one counts); false for a
// null or empty path.
bool FileExists(const wchar_t* path);
bool FileExistsNonEmpty(const wchar_t* path);
// stat succeeds and the size is 0.
bool IsEmptyFile(const wchar_t* path);

// A file of 16-bit little-endian units whose every unit is below 256 is
// rewritten with one byte per unit; with lowerCapitals (the LVS, ASSURA and APT
// netlist dialects) the capitals A-Z, U+00C0-U+00D6 and U+00D8-U+00DE are
// lowered on the way. The new text goes to a temporary file beside the old one
// that then replaces it, so a failure leaves the old file as it was. True when
// the file was rewritten.
bool NarrowFileIfLatin1(const wchar_t* path, bool lowerCapitals);
// Writes the bytes to a new temporary file (mkstemp) beside path with the
// permission bits mode and renames it over path, so that path holds either its
// old or its new content, never part of either. False when a step fails; the
// temporary file is then removed.
bool ReplaceFileAtomically(const std::filesystem::path& path, std::string_view bytes, unsigned mode);
// The whole content of the file; none when it cannot be opened or a read fails.
std::optional<std::string> ReadFileContent(const std::filesystem::path& path);

// When the variable is set: its value cut to size - 1 characters and terminated
// in out, and true. Otherwise out is unchanged and the result false.
bool GetEnvW(const wchar_t* name, wchar_t* out, std::size_t size);
// The working folder of any length; false (out unchanged) when getcwd fails.
bool GetCwdW(std::wstring& out);
// MakeTempFileName (a created file) as its file-system bytes; null when none.
const char* MakeTempFileNameNarrow(const wchar_t* folder, const wchar_t* prefix);

void SleepMicroseconds(unsigned microseconds);
// The usable size of a block from the C library's allocator; 0 for null.
std::size_t MallocSize(void* block);
// Comparisons after Latin-1 lower-casing, as wcscasecmp and wcsncasecmp; a null
// text reads as empty.
int wcsicmp(const wchar_t* a, const wchar_t* b);
int wcsnicmp(const wchar_t* a, const wchar_t* b, std::size_t n);
// False for any path: the netlister asks it whether a file is protected.
bool AlwaysFalse(const wchar_t* path);

// Each character as one 16-bit little-endian unit (its low 16 bits), no
// terminator; returns the number of units written.
std::size_t WriteWideAsUTF16(const wchar_t* text, std::FILE* file);
// Formats with DString::VFormat and writes the result as WriteWideAsUTF16;
// nothing for an empty result. Returns the number of units.
std::size_t FileVPrintfUTF16(std::FILE* file, const wchar_t* format, va_list args);
std::size_t FilePrintfUTF16(std::FILE* file, const wchar_t* format, ...);
// Formats with DString::VFormat and copies at most size - 1 characters and a
// terminator into out; nothing for size 0.
void wsnprintf(wchar_t* out, std::size_t size, const wchar_t* format, ...);

// The part after the last '/' or '\'; the whole path when there is none or
// when it is the last character. Points into the path.
const wchar_t* PathFileName(const wchar_t* path);
// Trailing separators removed, then the text up to and including the last
// separator; "." when there is none.
const wchar_t* PathDirectory(const wchar_t* path);
// First character '/' or '~'; false for null.
bool IsAbsolutePath(const wchar_t* path);

// The text as UTF-8.
std::string WideToUTF8String(std::wstring_view text);
// The text as UTF-16 (characters beyond U+FFFF as surrogate pairs): what the
// platform's string objects are built from.
std::u16string WideToUtf16Units(std::wstring_view text);
// The bytes a saved text is made of: one byte per character when every character
// is below 256 (capitals lowered for the layout-check dialects when asked), else
// UTF-16 low byte first, characters beyond U+FFFF as surrogate pairs.
std::string WideTextFileBytes(std::wstring_view text, bool lowerCapitals);
// A platform string's UTF-16 units into dstr (cleared first): U+2028 becomes a
// line feed and each U+03A9 is preceded by "Ohm". Returns the text, "" when empty.
const wchar_t* Utf16UnitsToDString(std::u16string_view units, DString& dstr);

} // namespace tarvex

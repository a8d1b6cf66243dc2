// Wide-path file services over the C library: opening after "$NAME"/"~"
// expansion, status queries, removal, truncation, path joining and narrow
// copies of wide text. Wide paths reach the file system as their UTF-8 bytes.
// Functions returning text use per-thread buffers valid until the next call
// of the same function on that thread. None of them raises.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tarvex {

// fopen with the mode's characters masked to 7 bits, at most 8 of them. The
// first form takes a file-system (UTF-8) path, the second a wide path.
std::FILE* FopenWideMode(const char* fsPath, const wchar_t* mode);
std::FILE* FopenWideMode(const wchar_t* path, const wchar_t* mode);
// ExpandEnvVars, then open. Null for a null path or when the open fails.
std::FILE* OpenExpandedPathW(const wchar_t* path, const wchar_t* mode);
// ExpandEnvVars and ExpandTilde, then open.
std::FILE* OpenExpandedPath(const wchar_t* path, const wchar_t* mode);

// Removes the file; true when one was removed. Never raises.
bool RemoveFileNoThrow(const wchar_t* path);
// Flushes the stream and truncates its file to length bytes; 0 or -1.
int TruncateFile(std::FILE* file, std::uint64_t length);
// 0 when all count items were written, otherwise size * count.
std::size_t FwriteAll(const void* buffer, std::size_t size, std::size_t count, std::FILE* file);

// Rewrites a file of 16-bit host-order units as UTF-8. The new text goes to a
// temporary file beside it that is renamed over the old one, so the old file
// survives any failure. A file of odd size is left alone. True when converted.
bool ConvertFileUtf16ToUtf8(const wchar_t* path);

// The file-system path of a wide path text, and the wide text of a path; both
// go through the path's UTF-8 bytes.
std::filesystem::path PathFromWide(std::wstring_view text);
std::wstring WideFromPath(const std::filesystem::path& path);

// Opens a regular file for binary reading, nothing else: a name of a FIFO, a
// device or a folder is never opened (it reads like a missing file, and sets
// *notRegular when that is given). When the name as given is not there, a file
// of the same folder whose name differs only in case is taken.
std::FILE* OpenRegularFileAnyCase(const std::filesystem::path& path, bool* notRegular = nullptr);
// What a "could not open" message adds for a name that exists only as something
// other than a regular file: " (not a regular file)" when notRegular, else "".
const wchar_t* NotRegularFileNote(bool notRegular);

// Writing a file that readers and other writers may meet. The bytes go to a
// hidden temporary file beside the final name (same folder, so the rename
// stays on one file system) and CommitReplacingFile renames it over the name:
// a reader sees the old file or the whole new one, and two runs writing the
// same name never mix their bytes. Only a regular file is ever replaced: a
// name that stands for a FIFO, a device, a folder or a symbolic link is
// refused before anything is made (*notRegular set, see NotRegularFileNote),
// and a link is never followed. The new file gets the mode an fopen would
// leave: an old file's permissions, else 0666 less the umask. `mode` is that
// of fdopen ("wb", "w+b"...). `temporary` is an absolute path; the target
// given to the commit must name the same file even after a change of folder.
// Null when refused or when the file cannot be made; `temporary` is then empty.
std::FILE* OpenReplacingFile(const std::filesystem::path& target, std::filesystem::path& temporary,
                             const char* mode, bool* notRegular = nullptr);
// Closes the file and renames it over the target. False when a buffered write,
// the close or the rename failed; the temporary file is then removed. The file
// is null and `temporary` empty afterwards.
bool CommitReplacingFile(std::FILE*& file, std::filesystem::path& temporary, const std::filesystem::path& target);
// Closes the file and removes it; whatever stands at the final name stays.
void AbandonReplacingFile(std::FILE*& file, std::filesystem::path& temporary);
// Puts a file of OpenReplacingFile in place at once, while it is still being
// written: the stream goes on writing the file at the target's name, so that a
// run ended in any way (a kill included) leaves the file there and nothing
// hidden beside it. The name is refused as OpenReplacingFile refuses it. True
// when the file is at its name (`temporary` is then empty); false leaves it
// under its temporary name for the caller to abandon.
bool PlaceReplacingFile(std::filesystem::path& temporary, const std::filesystem::path& target,
                        bool* notRegular = nullptr);
// Makes the hidden temporary file "." + name + ".XXXXXX" in `folder` (mkostemp,
// private mode) and locks it (flock) for as long as a descriptor of it stays
// open, so that RemoveStaleTemporaries can tell it from one that a crashed run
// left. The descriptor, or -1 when no file could be made; `path` names it.
int MakeHiddenTemporary(const std::filesystem::path& folder, const std::string& name, std::string& path);
// Removes what a run that was killed while writing these files left beside
// them: the hidden temporaries of MakeHiddenTemporary ("." + the target's name
// + "." + six letters or digits, in the target's folder) that are regular files
// of the user's own and that no live writer holds locked. Nothing else is
// touched. Each folder is read once.
void RemoveStaleTemporaries(const std::vector<std::filesystem::path>& targets);
// Opens the regular file at the name itself for reading and writing (fdopen
// mode, e.g. "r+b"), for a file that must stay at its name while it grows:
// `create` makes a missing file and empties an old one. Never through a
// symbolic link and never waiting on a FIFO; anything else than a regular
// file is refused as above.
std::FILE* OpenRegularFileInPlace(const std::filesystem::path& path, const char* mode, bool create,
                                  bool* notRegular = nullptr);
// The mode of a new file: 0666 less the process's umask, read without changing it.
unsigned NewFileMode();

// The owner of one replacing file: Open, write through get(), then Commit; a
// file neither committed nor abandoned is abandoned when the object goes.
class ReplacingFile {
public:
    ReplacingFile() = default;
    ~ReplacingFile() { Abandon(); }
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    bool Open(const std::filesystem::path& target, const char* mode = "wb", bool* notRegular = nullptr);
    std::FILE* get() const { return m_file; }
    const std::filesystem::path& temporary() const { return m_temporary; }
    bool Commit() { return CommitReplacingFile(m_file, m_temporary, m_target); }
    // See PlaceReplacingFile; Commit then only closes the file.
    bool Place(bool* notRegular = nullptr) { return PlaceReplacingFile(m_temporary, m_target, notRegular); }
    void Abandon() { AbandonReplacingFile(m_file, m_temporary); }

private:
    std::FILE* m_file = nullptr;
    std::filesystem::path m_temporary;
    std::filesystem::path m_target;
};

// File-system status of a wide path; false for a null or empty path.
bool IsRegularFile(const wchar_t* path);
// One trailing "/" or "\" is dropped (paths of two or more characters) and a
// two-character path "X:" gets a "\" before the test.
bool DirectoryExists(const wchar_t* path);

// directory + "/" (unless it ends so) + name without a leading "/" (and
// without a leading "./" after a directory) + extension; any of the three may be
// null. The empty text when the three lengths add up to 2046 or more.
const wchar_t* MakePath(const wchar_t* directory, const wchar_t* name, const wchar_t* extension);

// Change of the working directory; 0 or -1 as chdir.
int ChangeDirectory(const wchar_t* path);
int ChdirWide(const wchar_t* path);
// freopen on a wide path; the second form with mode "w".
std::FILE* FreopenWide(const wchar_t* path, const wchar_t* mode, std::FILE* stream);
std::FILE* ReopenForWriting(const wchar_t* path, std::FILE* stream);

// UTF-8 bytes of a wide text (the file-system form of a path); null for null.
const char* WideToNarrowStatic(const wchar_t* text);
// atol of the text (ASCII blanks, sign, decimal digits; saturates); 0 for null.
long AtolWide(const wchar_t* text);
// unlink of a wide path; the result of unlink.
int wunlink(const wchar_t* path);
// Latin-1 bytes for the data export: every character above U+00FE becomes
// "(U+XXXX)" with its code, every other character its low byte. Null for null.
const char* ToLatin1Static(const wchar_t* text);

} // namespace tarvex

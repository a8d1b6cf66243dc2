// The file operations of the library update: copying a file whole, unpacking a
// downloaded gzip file in place, the dated backup of a database beside it, and
// the replacement of the eight component and model databases. A file is
// replaced only through a new file renamed over it, so a failure at any step
// leaves the old one; every failure comes back as a message for the caller,
// which then stops the update.
#pragma once

#include <ctime>
#include <string>

namespace tarvex {

// True when the destination holds all of the source (written to a new file
// beside it, then renamed over it).
bool CopyFileBlocks(const char* source, const char* destination);
bool CopyLibraryFile(const wchar_t* source, const wchar_t* destination);

// Empty on success, else the message. Data that is not gzip is refused: a
// download that did not arrive compressed is not a library file.
std::string GunzipFile(const char* source, const char* destination);
std::string GunzipInPlace(const char* path);
std::wstring GunzipLibraryFile(const wchar_t* path);

// "<path>.bak-<year>-<month>-<day>:<hour>:<minute>:<second>", no leading zeros.
std::wstring BackupFileName(const wchar_t* path, const std::tm& when);
// Copies an existing file to its dated backup (one retry after 5 ms). A path
// that names no file needs no backup (true). False with the message when the
// copy failed twice.
bool BackupLibraryFile(const wchar_t* path, std::wstring& error);
// Backs up the file to back up (when it exists), then copies the source over
// the destination. False when either is missing or empty, when the backup
// failed (message in error; nothing replaced) or when the copy failed.
bool ReplaceLibraryFile(const wchar_t* destination, const wchar_t* source, const wchar_t* backup,
                        std::wstring& error);
// The database that an updated file of this extension replaces (bjt, dio, jft,
// mos, cap, ind, bead, res), backed up first; false for any other extension.
bool ReplaceStandardDatabase(const std::wstring& extension, const wchar_t* source, std::wstring& error);

} // namespace tarvex

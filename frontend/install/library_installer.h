// Installation of the bundled library and examples. The program carries two zip
// archives, lib.zip (top folder "lib") and examples.zip (top folder "examples"),
// and a version record Tarvex.json ({"Lib": ..., "Examples": ...}); each archive
// holds its own record (lib/lib.json key "lib", examples/examples.json key
// "examples"). An archive is unpacked when the user has no copy, a copy without
// a record, or an older one. Every entry is checked first (no absolute names,
// no "..", no links, no encryption; modes reduced to 0755 or 0644), and nothing
// of an archive with a bad entry is written. Nothing is written through a
// symbolic link in the data folder either: an entry whose way there meets one,
// or that the file system cannot look at, is not installed (with a message) and
// the rest goes on. A file the user changed since it
// was installed is kept beside the new one as "<name>.bak-Y-M-D:h:m:s" (month
// counted from 0) before it is replaced; which files were installed as they are
// is remembered in "<top>/.installed" (CRC-32, size and name of each file).
// The files of an archive are staged and put in place together (StagedInstall),
// so that a start that dies while it installs leaves the old files or, after
// the next start, the new ones.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tarvex {

// ok is false when a folder could not be made or an archive could not be
// installed in full; messages holds what went wrong and the backups made.
struct InstallOutcome { bool ok = true; std::vector<std::string> messages; };

// Installs or updates the bundled lib.zip and examples.zip found in bundleDir into dataDir (the XDG data folder
// of Tarvex: dataDir/lib, dataDir/examples), as start-up does on every start.
InstallOutcome InstallBundledLibrary(const std::filesystem::path& bundleDir, const std::filesystem::path& dataDir);

// Whether an archive entry name may be unpacked below the top folder: relative,
// '/'-separated, beginning with "top/", with no empty, "." or ".." parts, no
// '\' and no NUL. Used for every entry before anything is written.
bool IsSafeArchiveEntryName(const std::string& name, const std::string& top);

// The name a user's file is kept under before it is replaced:
// "<path>.bak-Y-M-D:h:m:s" in local time with the month counted from 0, and a
// serial number after it when that name is taken. None when the file system
// cannot say whether a name is free (a name too long, say) or no serial is.
std::optional<std::filesystem::path> LibraryBackupPath(const std::filesystem::path& path);

} // namespace tarvex

// The front end's file layer: files opened and tested by wide path. Wide paths
// reach the file system as their UTF-8 bytes and are taken literally: no "$NAME"
// or "~" expansion happens here.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace tarvex {

// fopen of the path with the mode's characters masked to 7 bits, at most 8 of
// them; null for a null path or when the open fails.
std::FILE* wfopen(const wchar_t* path, const wchar_t* mode);

// The path names an existing regular file (a link to one counts); false for a
// null or empty path.
bool FileExists(const wchar_t* path);

// The text as UTF-8.
std::string WideToUTF8String(std::wstring_view text);

} // namespace tarvex

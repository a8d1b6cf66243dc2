// The one line reader of the front end's text files (symbols, schematics, the
// model lists of the component databases): 8-bit and little-endian UTF-16
// files alike, protected files through their decoder, blank lines and comment
// lines ('*' or ';' after blanks) dropped, line ends removed. The line lives in
// a buffer that the next call reuses; one file is read at a time.
#pragma once

#include "engine/core/text_cursor.h"

#include <cstdio>

namespace tarvex {

// The next line, null at the end of the file; null file frees the buffer.
wchar_t* ReadTextLine(std::FILE* file);
// ReadTextLine with tabs turned into blanks, the text cut at a CR or LF and the
// blanks around each '=' removed.
wchar_t* ReadTextLineTabsToBlanks(std::FILE* file);
// True for an empty file or one without a NUL byte in its first 4096 bytes; rewinds.
bool IsNarrowTextFile(std::FILE* file);

// 9-13, the blank and U+2028.
inline bool IsBlankChar(wchar_t ch) {
    return IsCardWhite(ch);
}
// Null, empty, '*' or ';' first, "(" blanks ")" at the end of the line, or a lone "_".
bool IsBlankOrCommentLine(const wchar_t* text);
// "(" and ")" with nothing but blanks around and between them.
bool IsEmptyParensLine(const wchar_t* text);

} // namespace tarvex

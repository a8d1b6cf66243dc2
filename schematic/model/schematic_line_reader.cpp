// The schematic model's line reader over the core's reader of files of either
// encoding, and the line tests the symbol and schematic readers share.
#include "schematic/model/schematic_line_reader.h"

#include "engine/core/text_line_reader.h"
#include "frontend/base/text_helpers.h"

namespace tarvex {

namespace {

bool IsLineEndOrEnd(wchar_t ch) {
    return ch == 0 || ch == L'\n' || ch == L'\r';
}

// After "(" and blanks: the position of ")" or null.
const wchar_t* CloseOfEmptyParens(const wchar_t* p) {
    if (*p != L'(') return nullptr;
    ++p;
    while (IsBlankChar(*p)) ++p;
    return *p == L')' ? p : nullptr;
}

} // namespace

wchar_t* ReadTextLine(std::FILE* file) {
    return ReadTextLineAnyEncoding(file);
}

wchar_t* ReadTextLineTabsToBlanks(std::FILE* file) {
    wchar_t* line = ReadTextLineTabs(file);
    if (line) TidyEquals(line);
    return line;
}

bool IsNarrowTextFile(std::FILE* file) {
    return IsPlainTextFile(file);
}

bool IsBlankOrCommentLine(const wchar_t* text) {
    if (!text || !text[0] || text[0] == L'*' || text[0] == L';') return true;
    if (const wchar_t* close = CloseOfEmptyParens(text)) return IsLineEndOrEnd(close[1]);
    return text[0] == L'_' && IsLineEndOrEnd(text[1]);
}

bool IsEmptyParensLine(const wchar_t* text) {
    if (!text || !text[0]) return false;
    while (IsBlankChar(*text)) ++text;
    const wchar_t* close = CloseOfEmptyParens(text);
    if (!close) return false;
    for (++close; *close; ++close)
        if (!IsBlankChar(*close)) return false;
    return true;
}

} // namespace tarvex

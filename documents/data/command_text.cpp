/*
 * Scans and edits the text of directive commands. FirstLogicalLine produces the joined,
 * comment-free line, and the Next* readers then take it apart token by token, moving the caller's
 * cursor to just after what they read. RecognizeCommand combines the two to find the analysis and
 * where its arguments begin. SetTextToCommand and UpdateFlag work on the whole text instead, so
 * comments and further lines survive an edit.
 */
#include "documents/data/command_text.h"

#include "engine/core/string_utils.h"
#include "engine/core/text_cursor.h"
#include "schematic/model/analysis_commands.h"

#include <cwchar>

namespace tarvex {

namespace {

constexpr wchar_t kLineSeparator = 0x2028;

// What may stand beside a whole word: the ends of the text, "()=,", blanks and U+2028.
bool IsWholeWordNeighbour(wchar_t c) {
    return c == L'(' || c == L')' || c == L'=' || c == L',' || IsCommandBlankOrLineSeparator(c);
}

// Neither '=' nor U+2028 ends a token, so "a=1" is read as one.
bool IsCommandTokenEnd(wchar_t c) {
    return c == 0 || IsCommandBlank(c) || c == L'(' || c == L')' || c == L',';
}

} // namespace

bool IsCommandBlank(wchar_t c) { return (c >= 9 && c <= 13) || c == L' '; }

bool IsCommandBlankOrLineSeparator(wchar_t c) { return IsCommandBlank(c) || c == kLineSeparator; }

bool IsBlankText(const wchar_t* text) {
    if (!text) return true;
    while (IsCommandBlankOrLineSeparator(*text)) ++text;
    return *text == 0;
}

bool LooksNumeric(const wchar_t* text) {
    if (!text) return false;
    while (IsCommandBlankOrLineSeparator(*text)) ++text;
    // The test for 0 is needed because wcschr also finds the terminator of its set, which would
    // make an empty text numeric.
    return *text != 0 && std::wcschr(L"{0123456789.+-", *text) != nullptr;
}

bool IsDotKeyword(const std::wstring& token, const wchar_t* word) {
    if (token.empty() || (token[0] != L'.' && token[0] != L',')) return false;
    // A lone "." leaves an empty rest, which is still a valid string to compare.
    std::size_t from = 1;
    if (token.size() > 1 && token[1] == L'.') from = 2;
    return EqualsNoCase(token.c_str() + from, word);
}

std::wstring FirstLogicalLine(const wchar_t* text, std::size_t* firstWordEnd) {
    std::wstring line;
    if (!text) {
        if (firstWordEnd) *firstWordEnd = 0;
        return line;
    }
    const wchar_t* p = text;
    while (IsCommandBlankOrLineSeparator(*p)) ++p;
    if (firstWordEnd) {
        const wchar_t* end = p;
        while (*end && !IsCommandBlankOrLineSeparator(*end)) ++end;
        *firstWordEnd = static_cast<std::size_t>(end - text);
    }
    while (*p && *p != L';') {
        if (*p == L'\n' || *p == L'\r') {
            while (IsCommandBlank(*p)) ++p;
            if (*p != L'+') break;
            ++p;
            continue;
        }
        line.push_back(*p++);
    }
    return line;
}

void NextCommandToken(const wchar_t** cursor, std::wstring& token) {
    token.clear();
    const wchar_t* p = *cursor;
    while (IsCommandBlank(*p) || *p == L'(' || *p == L')' || *p == L',') ++p;
    const wchar_t* start = p;
    if (*p == L'{') {
        const wchar_t* close = FindClosingBracket(p);
        // An unclosed brace takes the rest of the text, which leaves the cursor on the terminator,
        // so the next read yields an empty token.
        p = close ? close + 1 : p + std::wcslen(p);
    } else {
        while (!IsCommandTokenEnd(*p)) ++p;
    }
    token.assign(start, p);
    *cursor = p;
}

void NextCommandWord(const wchar_t** cursor, std::wstring& token) {
    const wchar_t* p = *cursor;
    while (IsCommandBlank(*p)) ++p;
    if (*p != L',') {
        NextCommandToken(cursor, token);
        return;
    }
    // The comma is stepped over on a local pointer and put back in front of the token, because
    // NextCommandToken would drop it as a separator.
    ++p;
    NextCommandToken(&p, token);
    token.insert(0, 1, L',');
    *cursor = p;
}

void NextOutputToken(const wchar_t** cursor, std::wstring& token) {
    token.clear();
    const wchar_t* p = *cursor;
    while (IsCommandBlank(*p)) ++p;
    const wchar_t* start = p;
    while (*p && !IsCommandBlank(*p)) {
        // The scan goes on after the group, so "V(a)-V(b)" stays one token; an unclosed '(' takes
        // the rest of the text.
        if (*p == L'(') {
            const wchar_t* close = FindClosingBracket(p);
            p = close ? close + 1 : p + std::wcslen(p);
        } else {
            ++p;
        }
    }
    token.assign(start, p);
    *cursor = p;
}

const wchar_t* FindWholeWord(const wchar_t* text, const wchar_t* word) {
    if (!text || !word || !*word) return nullptr;
    const std::size_t n = std::wcslen(word);
    for (const wchar_t* p = text; *p;) {
        if (*p == L'{') {
            const wchar_t* close = FindClosingBracket(p);
            // Everything after an unclosed brace belongs to the group, so no word can follow
            // outside it.
            if (!close) return nullptr;
            p = close + 1;
            continue;
        }
        if (StartsWithNoCase(word, p)) {
            // The character before is read only past the start of the text. Both neighbours must
            // fit: "list" is found in "V1 list 1 2", giving the position before " 1 2", but not in
            // "mylist".
            const bool before = p == text || IsWholeWordNeighbour(p[-1]);
            const bool after = p[n] == 0 || IsWholeWordNeighbour(p[n]);
            if (before && after) return p + n;
        }
        ++p;
    }
    return nullptr;
}

std::wstring CommandComment(const std::wstring& text) {
    const std::size_t semicolon = text.find(L';');
    return semicolon == std::wstring::npos ? std::wstring() : text.substr(semicolon);
}

std::wstring TrimmedRight(std::wstring text) {
    while (!text.empty() && IsCommandBlankOrLineSeparator(text.back())) text.pop_back();
    return text;
}

std::wstring TrimmedBoth(std::wstring text) {
    text = TrimmedRight(std::move(text));
    std::size_t start = 0;
    while (start < text.size() && IsCommandBlankOrLineSeparator(text[start])) ++start;
    return text.substr(start);
}

RecognizedCommand RecognizeCommand(const wchar_t* text) {
    RecognizedCommand command;
    command.line = FirstLogicalLine(text, &command.firstWordEnd);
    command.kind = AnalysisCommandKind(command.line.c_str());
    const wchar_t* cursor = command.line.c_str();
    std::wstring word;
    NextCommandWord(&cursor, word);
    // Kept as an index, since a pointer into the line could dangle once the struct is copied or
    // moved. For "  .tran 1" it is 5, counted in the line, while firstWordEnd is 7, counted in the
    // text.
    command.restStart = static_cast<std::size_t>(cursor - command.line.c_str());
    return command;
}

std::wstring SetTextToCommand(const std::wstring& text, const wchar_t* word) {
    std::size_t start = 0;
    while (start < text.size() && IsCommandBlankOrLineSeparator(text[start])) ++start;
    std::size_t end = start;
    while (end < text.size() && !IsCommandBlankOrLineSeparator(text[end]) && text[end] != L';') ++end;
    if (text.compare(start, end - start, word) == 0) return text;
    // Just the first word changes, so "  .ac dec 10" with ".tran" becomes ".tran dec 10"; an empty
    // text becomes the word alone.
    return word + text.substr(end);
}

std::wstring UpdateFlag(const std::wstring& text, const wchar_t* word, bool on) {
    const std::size_t comment = text.find(L';');
    const wchar_t* found = wcsistr(text.c_str(), word);
    std::size_t at = found ? static_cast<std::size_t>(found - text.c_str()) : std::wstring::npos;
    // A match at the very start is the command itself and not a flag. Dropping it also guarantees
    // that a character exists in front of the match for the test below.
    if (at == 0) at = std::wstring::npos;
    const bool beforeComment = at != std::wstring::npos && (comment == std::wstring::npos || at < comment);
    if (!on) {
        std::wstring result = text;
        if (beforeComment && IsCommandBlankOrLineSeparator(text[at - 1])) result.erase(at - 1, std::wcslen(word) + 1);
        // The nested call searches the shortened text afresh, as the positions found above no
        // longer fit it. It ends there, since skipbp is not uic.
        if (EqualsNoCase(word, L"uic")) result = UpdateFlag(result, L"skipbp", false);
        return result;
    }
    if (beforeComment) return text;
    if (comment == std::wstring::npos) return TrimmedRight(text) + L" " + word;
    // Trimming before the append avoids doubled blanks: ".tran 1 ; n" with uic becomes ".tran 1
    // uic ; n". A match inside the comment does not count as set, so the flag is still added.
    return TrimmedRight(text.substr(0, comment)) + L" " + word + L" " + text.substr(comment);
}

} // namespace tarvex

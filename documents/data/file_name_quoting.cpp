/*
 * Turns file names into the library and include statements of a netlist line and back, as pure
 * functions on the text they are given. LibIncStatementKind is the one test of what a statement
 * is; LibIncStatementName and LibIncWithKind build on it. LibIncFileToOpen takes the name found
 * that way and undoes the quoting that QuoteFileName applies.
 */
#include "documents/data/file_name_quoting.h"

#include "engine/core/string_utils.h"
#include "engine/core/text_cursor.h"

#include <cstddef>

namespace tarvex {

namespace {

// The text begins with the (lower-case) keyword in any letter case.
bool StartsWithLibIncKeyword(std::wstring_view text, std::wstring_view word) {
    return StartsWithNoCaseSV(word.data(), word.size(), text.data(), text.size());
}

} // namespace

std::wstring TrimTextBlanks(std::wstring_view text) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && IsCardWhite(text[begin])) ++begin;
    while (end > begin && IsCardWhite(text[end - 1])) --end;
    return std::wstring(text.substr(begin, end - begin));
}

// Old double quotes go before new ones are added, so quoting a name twice changes nothing. Only
// the space character leads to wrapping; a tab does not.
std::wstring QuoteFileName(std::wstring_view name) {
    if (name.find(L'\'') != std::wstring_view::npos) return std::wstring(name);
    std::wstring bare;
    for (wchar_t ch : name)
        if (ch != L'"') bare += ch;
    if (bare.find(L' ') != std::wstring::npos) return L"\"" + bare + L"\"";
    return bare;
}

int LibIncStatementKind(std::wstring_view text) {
    if (text.empty() || (text[0] != L',' && text[0] != L'.')) return kLibIncNone;
    std::size_t at = 1;
    if (text[0] == L'.' && at < text.size() && text[at] == L'.') ++at;
    const std::wstring_view rest = text.substr(at);
    if (rest.find_first_of(L"\r\n") != std::wstring_view::npos) return kLibIncNone;
    // Only the beginning is compared, so .library counts as a library statement too;
    // LibIncStatementName copes with that by skipping to the next white space, not a fixed number
    // of letters.
    if (StartsWithLibIncKeyword(rest, L"lib")) return kLibIncLibrary;
    if (StartsWithLibIncKeyword(rest, L"inc")) return kLibIncInclude;
    return kLibIncNone;
}

std::wstring LibIncStatementName(std::wstring_view text) {
    // Trimmed before the test, since LibIncStatementKind refuses leading blanks. Only the first
    // white run after the keyword is skipped, so ".lib a b.lib" gives "a b.lib".
    const std::wstring trimmed = TrimTextBlanks(text);
    if (LibIncStatementKind(trimmed) == kLibIncNone) return trimmed;
    std::size_t at = 0;
    while (at < trimmed.size() && !IsCardWhite(trimmed[at])) ++at;
    while (at < trimmed.size() && IsCardWhite(trimmed[at])) ++at;
    return trimmed.substr(at);
}

std::wstring LibIncWithKind(std::wstring_view text, int kind) {
    if (LibIncStatementKind(text) == kind) return std::wstring(text);
    return (kind == kLibIncInclude ? L".inc " : L".lib ") + QuoteFileName(LibIncStatementName(text));
}

std::wstring LibIncForChosenFile(std::wstring_view path, int kind) {
    const std::wstring name = QuoteFileName(path);
    if (kind == kLibIncLibrary) return L".lib " + name;
    if (kind == kLibIncInclude) return L".inc " + name;
    return name;
}

std::wstring LibIncFileToOpen(std::wstring_view text) {
    std::wstring name = LibIncStatementName(text);
    // The length test keeps a lone double quote from counting as both the opening and the closing
    // one.
    if (name.size() >= 2 && name.front() == L'"' && name.back() == L'"') return name.substr(1, name.size() - 2);
    const std::size_t first = name.find(L'\'');
    if (first != std::wstring::npos) {
        const std::size_t second = name.find(L'\'', first + 1);
        if (second != std::wstring::npos) return name.substr(first + 1, second - first - 1);
    }
    return name;
}

bool IsNameChar(wchar_t ch) {
    if ((ch >= L'A' && ch <= L'Z') || (ch >= L'a' && ch <= L'z')) return true;
    if (ch == L'$' || ch == L'_' || ch == 176 || ch == 181) return true;
    // The gaps at 215 and 247 are the multiplication and division signs. Digits fall through to
    // false.
    if ((ch >= 192 && ch <= 214) || (ch >= 216 && ch <= 246) || (ch >= 248 && ch <= 255)) return true;
    return ch > 255;
}

} // namespace tarvex

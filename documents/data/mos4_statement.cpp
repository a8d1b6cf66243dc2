#include "documents/data/mos4_statement.h"

#include "documents/data/source_text.h"

#include <cwctype>

namespace tarvex {

namespace {

bool IsMosWhite(wchar_t c) { return (c >= 9 && c <= 13) || c == L' ' || c == 0x2028; }

bool IsBlankText(const std::wstring& text) {
    for (wchar_t c : text)
        if (!IsMosWhite(c)) return false;
    return true;
}

std::wstring FirstWhitespaceToken(const std::wstring& line, std::size_t* end) {
    std::size_t i = 0;
    while (i < line.size() && IsMosWhite(line[i])) ++i;
    const std::size_t s = i;
    while (i < line.size() && !IsMosWhite(line[i])) ++i;
    if (end) *end = i;
    return line.substr(s, i - s);
}

} // namespace

const wchar_t* const kMos4Keywords[kMos4Keys] = {L"l",   L"w",   L"ad",   L"as",     L"pd",    L"ps",
                                                 L"m",   L"nrd", L"nrs",  L"nrg",    L"nrb",   L"temp",
                                                 L"nqsmod", L"icvds", L"icvgs", L"icvbs"};

std::wstring JoinStatementLines(const std::wstring& text) {
    std::size_t i = 0;
    while (i < text.size() && IsMosWhite(text[i])) ++i;
    std::wstring out;
    while (i < text.size()) {
        const wchar_t c = text[i];
        if (c == L';') break;
        if (c == L'\n' || c == L'\r') {
            while (i < text.size() && IsMosWhite(text[i])) ++i;
            if (i < text.size() && text[i] == L'+') {
                ++i;
                continue;
            }
            break;
        }
        out += c;
        ++i;
    }
    return out;
}

bool HasDelimitedWord(const wchar_t* word, const std::wstring& text) {
    const std::size_t n = std::char_traits<wchar_t>::length(word);
    if (n == 0 || text.size() < n) return false;
    for (std::size_t i = 0; i + n <= text.size(); ++i) {
        bool match = true;
        for (std::size_t k = 0; k < n && match; ++k) match = std::towlower(text[i + k]) == std::towlower(word[k]);
        if (!match) continue;
        // Only the first occurrence counts.
        return (i == 0 || IsMosWhite(text[i - 1])) && (i + n == text.size() || IsMosWhite(text[i + n]));
    }
    return false;
}

Mos4Statement ReadMos4Statement(const std::wstring& text) {
    const std::wstring line = JoinStatementLines(text);
    Mos4Statement s;
    s.model = FirstWhitespaceToken(line, nullptr);
    for (int k = 0; k < kMos4Keys; ++k) s.values[k] = FindKeywordValue(line.c_str(), kMos4Keywords[k]);
    s.off = HasDelimitedWord(L"off", line);
    return s;
}

std::wstring BuildMos4Statement(const Mos4Statement& s) {
    std::wstring out = s.model;
    for (int k = 0; k < kMos4Keys; ++k)
        if (!IsBlankText(s.values[k])) out += L" " + std::wstring(kMos4Keywords[k]) + L"=" + s.values[k];
    if (s.off) out += L" off";
    return out;
}

Mos4Commit SplitMos4Statement(const std::wstring& statement) {
    const std::wstring line = JoinStatementLines(statement);
    Mos4Commit c;
    std::size_t end = 0;
    c.value = FirstWhitespaceToken(line, &end);
    while (end < line.size() && IsMosWhite(line[end])) ++end;
    c.value2 = line.substr(end);
    return c;
}

} // namespace tarvex

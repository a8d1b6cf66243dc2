#include "frontend/base/text_helpers.h"

#include "engine/core/char_classes.h"
#include "engine/core/ident_letter.h"
#include "engine/core/string_utils.h"
#include "engine/core/text_cursor.h"
#include "engine/core/wide_format.h"

#include <fmt/xchar.h>

#include <cwchar>
#include <string>
#include <string_view>

namespace tarvex {

namespace {

bool IsOneOrTwo(wchar_t c) { return c == L'1' || c == L'2'; }

// The letter (any case), two digits 1 or 2, then '('.
bool IsIndexedTwoPortName(const wchar_t* text, wchar_t letter) {
    return ToUpperLatin1(text[0]) == letter && IsOneOrTwo(text[1]) && IsOneOrTwo(text[2]) && text[3] == L'(';
}

bool IsDigitName(std::wstring_view rest) {
    if (rest.empty()) return false;
    for (wchar_t c : rest)
        if (!IsDigit(c)) return false;
    return true;
}

// Scale letters after which digits read as a number.
bool IsScaleLetterOfName(wchar_t c) { return c && std::wcschr(L"fpn\u00B5um%kgt", c) != nullptr; }

} // namespace

bool IsTwoPortParamName(const wchar_t* text) {
    if (!text || !*text) return false;
    if (IsIndexedTwoPortName(text, L'S') || IsIndexedTwoPortName(text, L'H')) return true;
    if (IsIndexedTwoPortName(text, L'Z') || StartsWithNoCase(L"Zin(", text) || StartsWithNoCase(L"Zout(", text))
        return true;
    return IsIndexedTwoPortName(text, L'Y') || StartsWithNoCase(L"Yin(", text) || StartsWithNoCase(L"Yout(", text);
}

bool IsStandardDiodeType(const wchar_t* text) {
    if (!text) return false;
    for (const wchar_t* kind : {L"silicon", L"Rectifier", L"FastRecovery", L"Switching"})
        if (EqualsNoCase(text, kind)) return true;
    return false;
}

bool IsReservedNodeName(const wchar_t* text) {
    if (!text || text[0] != L'#') return false;
    const std::wstring_view rest(text + 1);
    static constexpr const wchar_t* kInternalWords[] = {
        L"collector", L"base", L"emitter", L"quasi", L"drain", L"gate",     L"source", L"bulk",
        L"body",      L"i1",   L"i2",      L"int1",  L"int2",  L"internal", L"charge", L"b1",
        L"b2",        L"c1",   L"c2",      L"c3",    L"c4",    L"e1"};
    for (const wchar_t* word : kInternalWords)
        if (rest == word) return true;
    return (rest.starts_with(L"hi") || rest.starts_with(L"lo")) && IsDigitName(rest.substr(2));
}

bool IsNameStartingWithDigits(const wchar_t* text) {
    if (!text || !IsDigit(*text)) return false;
    const wchar_t* p = text;
    while (IsDigit(*p)) ++p;
    const wchar_t c = *p;
    if (c == 0 || c == L'.' || std::wcschr(L" \t()&|^+-*/,<=>{}", c)) return false;
    if (IsScaleLetterOfName(c)) return false;
    if (c == L'E' || c == L'e') {
        const wchar_t next = p[1];
        if (next == 0) return true;
        if (next == L'+' || next == L'-' || next == kMinusSign || IsDigit(next) || IsScaleLetterOfName(next))
            return false;
        return IsExprIdentLetter(next);
    }
    return IsExprIdentLetter(c);
}

const wchar_t* MatchingBracket(const wchar_t* text) {
    if (!text || !*text || !std::wcschr(L"{([<", *text)) return nullptr;
    return FindClosingBracket(text);
}

const wchar_t* FindAssignmentEquals(const wchar_t* text) {
    if (!text) return nullptr;
    for (const wchar_t* p = text; *p; ++p) {
        if (*p != L'=') continue;
        if (p[1] == L'=') {
            ++p; // the pair "==" is a comparison
            continue;
        }
        if (p > text && (p[-1] == L'<' || p[-1] == L'>')) continue;
        return p;
    }
    return nullptr;
}

const wchar_t* ParamValueEnd(const wchar_t* text) {
    if (!text || !*text) return nullptr;
    if (*text == L'{') return MatchingBracket(text);
    auto isSeparator = [](wchar_t c) { return IsCardWhite(c) || c == L','; };
    const wchar_t* end = nullptr;
    if (const wchar_t* equals = FindAssignmentEquals(text)) {
        // Step back over the blanks before the '=', the next name and the separators before it.
        const wchar_t* p = equals;
        while (p > text && IsCardWhite(p[-1])) --p;
        while (p > text && !isSeparator(p[-1])) --p;
        while (p > text && isSeparator(p[-1])) --p;
        end = p;
    } else {
        end = text + std::wcslen(text);
        while (end > text && isSeparator(end[-1])) --end;
    }
    return end > text ? end - 1 : nullptr;
}

void TidyEquals(wchar_t* text) {
    if (!text) return;
    wchar_t* out = text;
    for (const wchar_t* p = text; *p; ++p) {
        const wchar_t c = *p == L'\t' ? L' ' : *p;
        if (c == L'=') {
            while (out > text && out[-1] == L' ') --out;
            *out++ = c;
            while (p[1] == L' ' || p[1] == L'\t') ++p;
            continue;
        }
        *out++ = c;
    }
    *out = 0;
}

void EscapeNonLatin1(DString& text) {
    if (!text.m_str) return;
    bool any = false;
    for (std::uint32_t i = 0; i < text.m_len && !any; ++i) any = static_cast<std::uint32_t>(text.m_str[i]) > 254;
    if (!any) return;
    std::wstring escaped;
    for (std::uint32_t i = 0; i < text.m_len; ++i) {
        const auto code = static_cast<std::uint32_t>(text.m_str[i]);
        if (code > 254) escaped += fmt::format(L"(U+{:04X})", code);
        else escaped.push_back(text.m_str[i]);
    }
    text.Set(escaped.c_str());
}

TimeStamp TimeDiff(TimeStamp later, TimeStamp earlier) {
    TimeStamp d{later.seconds - earlier.seconds, later.milliseconds - earlier.milliseconds};
    while (d.milliseconds < 0) {
        d.milliseconds += 1000;
        --d.seconds;
    }
    while (d.milliseconds >= 1000) {
        d.milliseconds -= 1000;
        ++d.seconds;
    }
    return d;
}

} // namespace tarvex

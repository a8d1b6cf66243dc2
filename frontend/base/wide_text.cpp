#include "frontend/base/wide_text.h"

#include "engine/core/string_utils.h"
#include "engine/core/text_cursor.h"

#include <cstring>
#include <string>

namespace tarvex {

std::uint32_t FindCharAsText(const DString& text, wchar_t ch) {
    if (!text.m_str || text.m_len == 0) return DString::npos;
    return text.FindChar(ch, 0);
}

wchar_t ToLowerMicroAsU(wchar_t ch) {
    if (ch == 0x00B5 || ch == 0x03BC) return L'u';
    return ToLowerLatin1(ch);
}

signed char ToUpperLatin1Byte(int ch) {
    return static_cast<signed char>(ToUpperLatin1(static_cast<wchar_t>(ch & 0xFF)));
}

const char* StrChrNoCaseNarrow(const char* text, int ch) {
    if (!text) return nullptr;
    const signed char wanted = ToUpperLatin1Byte(ch);
    for (; *text; ++text)
        if (ToUpperLatin1Byte(static_cast<unsigned char>(*text)) == wanted) return text;
    return nullptr;
}

bool IsMinusSign(wchar_t ch) { return ch == L'-' || ch == 0x2212; }

wchar_t* TrimWhitespacePtr(wchar_t* text) {
    if (!text) return nullptr;
    TrimRightInPlace(text);
    return const_cast<wchar_t*>(SkipCardWhite(text));
}

void TrimNarrow(char* text) {
    if (!text) return;
    auto blank = [](char c) { return c == ' ' || (c >= 9 && c <= 13); };
    std::size_t n = std::strlen(text);
    while (n > 0 && blank(text[n - 1])) --n;
    text[n] = 0;
    std::size_t lead = 0;
    while (lead < n && blank(text[lead])) ++lead;
    if (lead) std::memmove(text, text + lead, n - lead + 1);
}

const wchar_t* RightAlignToken(int width, const wchar_t* text) {
    thread_local std::wstring result;
    result.clear();
    if (!text) return result.c_str();
    const wchar_t* token = SkipCardWhite(text);
    std::size_t length = 0;
    while (token[length] && !IsCardWhite(token[length])) ++length;
    const long pad = static_cast<long>(width) + (token[0] == L'-' ? 1 : 0) - static_cast<long>(length);
    if (pad >= 1) result.assign(static_cast<std::size_t>(pad), L' ');
    result.append(token);
    return result.c_str();
}

} // namespace tarvex

// Character and name tests of the waveform expressions. Case folding is
// ASCII only here: every name shape tested starts with ASCII letters.
#include "waveform/data/wave_names.h"

#include "engine/core/string_utils.h"
#include "engine/core/text_cursor.h"

#include <cwchar>
#include <string_view>

namespace tarvex {

// Classifies characters and the beginnings of names by their shape alone; nothing is looked up and
// no state is kept, so a match does not mean that such a device or port exists. The tests that
// take a text answer false for null. Those for device and two-port names look only at the start
// and include the opening bracket, without checking what follows it.
bool IsExprNameChar(wchar_t c) {
    if ((c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z') || (c >= L'0' && c <= L'9')) return true;
    if (std::wstring_view(L"#$.:@\\_").find(c) != std::wstring_view::npos) return true;
    if (c == 0xA7) return true;
    return (c >= 0xC0 && c <= 0xD6) || (c >= 0xD8 && c <= 0xF6) || c >= 0xF8;
}

bool IsFollowedByParen(const wchar_t* text) {
    if (!text) return false;
    while (IsCardWhite(*text))
        ++text;
    return *text == L'(' || *text == L'{';
}

bool IsDeviceCurrentName(const wchar_t* text) {
    // Ruling out an end after the first letter keeps the read of text[2] below within the text.
    if (!text || (text[0] != L'I' && text[0] != L'i') || text[1] == 0) return false;
    const wchar_t kind = ToUpperLatin1(text[1]);
    if (std::wstring_view(L"ABCDEGSX678OPN").find(kind) == std::wstring_view::npos) return false;
    return text[2] == L'(';
}

bool IsDeviceVoltageName(const wchar_t* text) {
    if (!text) return false;
    static const wchar_t* const kPrefixes[] = {L"vce(", L"vbe(", L"vsd(",   L"vgd(",  L"vbd(",
                                               L"v1(",  L"v2(",  L"vint1(", L"vint2("};
    // The bracket in each prefix makes the name end there: "v1(" matches, "v10(" does not.
    for (const wchar_t* prefix : kPrefixes)
        if (StartsWithNoCase(prefix, text)) return true;
    return false;
}

bool IsNetParamName(const wchar_t* text, std::size_t length) {
    if (!text) return false;
    auto isOneOrTwo = [](wchar_t c) { return c == L'1' || c == L'2'; };
    const wchar_t first = ToUpperLatin1(length > 0 ? text[0] : 0);
    // The length is tested first, so text[1] to text[3] are read only if they exist; the text
    // needs no terminating zero.
    if (length >= 4 && std::wstring_view(L"SZYH").find(first) != std::wstring_view::npos && first != 0 &&
        isOneOrTwo(text[1]) && isOneOrTwo(text[2]) && text[3] == L'(')
        return true;
    static const wchar_t* const kPorts[] = {L"Zin(", L"Zout(", L"Yin(", L"Yout("};
    for (const wchar_t* port : kPorts) {
        const std::size_t n = std::wcslen(port);
        if (length >= n && StartsWithNoCaseSV(port, n, text, length)) return true;
    }
    return false;
}

} // namespace tarvex

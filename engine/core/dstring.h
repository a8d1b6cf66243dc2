// DString: the growable wide-character string of the engine's C-style text code.
// A plain record without a destructor: m_str is null or a 0-terminated sized block
// owned by the record, m_size its capacity in characters (terminator included),
// m_len the text length. The owner frees it with Set(nullptr) or takes it with Detach.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <string>

namespace tarvex {

struct DString {
    wchar_t* m_str = nullptr;
    std::uint32_t m_size = 0;
    std::uint32_t m_len = 0;

    // Returned by the searches when nothing is found.
    static constexpr std::uint32_t npos = 0xFFFFFFFFu;

    // Smallest of 64, 128, 256, ... that holds `needed` characters.
    static std::uint32_t RoundCapacity(std::size_t needed);

    void Set(const wchar_t* text);
    // Bytes are widened as Latin-1 code points. Returns the text ("" when there is no buffer).
    const wchar_t* SetNarrow(const char* text);
    void SetChar(wchar_t ch);
    void Append(const wchar_t* text);
    void AppendChar(wchar_t ch);
    void Prepend(const wchar_t* text);

    // Cuts at the first ';', at the first " $ ", and at a final " $".
    void StripComment();
    void TrimLeft();
    void TrimRight();
    void CollapseBlanks();
    void TrimUnbracket();

    void Erase(std::uint32_t pos, std::uint32_t count);
    void InsertChar(wchar_t ch, std::uint32_t pos);
    void ReplaceChar(wchar_t from, wchar_t to);
    // Latin-1 case folding, independent of the process locale.
    void ToLower();
    void ToUpper();

    std::uint32_t FindChar(wchar_t ch, std::uint32_t from) const;
    std::uint32_t Find(const wchar_t* needle) const;
    std::uint32_t FindLastChar(wchar_t ch) const;

    // The buffer (a sized block, or null) passes to the caller; the record is left empty.
    wchar_t* Detach();

    // printf-style formatting that replaces the text. Conversions: %s/%b a wide C
    // string; %a %e %f %g (and capitals) a double, "%.*" taking an int precision
    // first; %c a 32-bit character; any other letter an int, 64-bit after 'l'
    // ("%ld", "%lx"). Flags, width and precision come from ".0123456789l*".
    // Numbers are printed without regard to the C locale and never truncated.
    void VFormat(const wchar_t* format, va_list args);
    void Format(const wchar_t* format, ...);
};

// The text DString::Format makes of the format and its arguments, as a wide string.
std::wstring FormattedWString(const wchar_t* format, ...);

// Copies a wide string with its terminator; the destination must be large enough.
// Copying forward makes it safe for closing a gap inside one text.
void CopyWString(wchar_t* destination, const wchar_t* source);

} // namespace tarvex

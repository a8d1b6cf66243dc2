// The header primitives of waveform files. A header is 8-bit text or UTF-16LE
// units (told apart by the file's first bytes); a line ends at LF, CR, NUL or the
// end of the file, and the key of a line is the text before its first ':',
// compared without regard to case.
#include "engine/output/raw_header_reader.h"

#include "engine/core/string_utils.h"
#include "engine/core/text_cursor.h"

#include <cstring>
#include <string>
#include <utility>

namespace tarvex {

namespace {

// One character of the header: a byte, or two bytes as a little-endian unit.
// EOF at the end of the file (a unit cut in half counts as the end).
int NextHeaderChar(std::FILE* file, bool eightBit) {
    const int low = std::getc(file);
    if (low == EOF || eightBit) return low;
    const int high = std::getc(file);
    if (high == EOF) return EOF;
    return low | (high << 8);
}

bool AllHeaderWhite(const wchar_t* text, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i)
        if (!IsCardWhite(text[i])) return false;
    return true;
}

} // namespace

bool IsRawHeaderAscii(std::FILE* file) {
    char head[16];
    const std::size_t n = std::fread(head, 1, sizeof head, file);
    std::rewind(file);
    return n >= 6 && std::memcmp(head, "Title:", 6) == 0;
}

wchar_t* ReadRawHeaderLine(wchar_t* buffer, std::size_t capacity, std::FILE* file, bool eightBit) {
    if (!buffer || capacity == 0) return nullptr;
    const std::size_t keep = capacity >= 2 ? capacity - 2 : 0;
    for (;;) {
        std::size_t n = 0;
        int c = 0;
        for (;;) {
            c = NextHeaderChar(file, eightBit);
            if (c == EOF || c == L'\n' || c == L'\r' || c == 0) break;
            if (n < keep) buffer[n++] = static_cast<wchar_t>(c);
        }
        buffer[n] = 0;
        if (n == 0) {
            // CR LF gives an empty line between the two ends: skip it. The end of
            // the file, or a NUL, ends the header.
            if (c == EOF || c == 0) return nullptr;
            continue;
        }
        if (!AllHeaderWhite(buffer, n)) return buffer;
    }
}

int ParseRawHeaderKeyword(wchar_t** cursor) {
    if (!cursor || !*cursor) return kRawKeyNone;
    wchar_t* line = *cursor;
    wchar_t* colon = std::wcschr(line, L':');
    if (!colon) return kRawKeyNone;
    *colon = 0;
    const wchar_t* key = SkipBlanksTabs(line);
    wchar_t* value = colon + 1;
    while (IsBlankOrTab(*value))
        ++value;
    *cursor = value;
    static constexpr std::pair<const wchar_t*, int> kKeys[] = {
        {L"Title", kRawKeyTitle},
        {L"Output", kRawKeyOutput},
        {L"Output Reference", kRawKeyOutputReference},
        {L"Date", kRawKeyDate},
        {L"Plotname", kRawKeyPlotname},
        {L"Flags", kRawKeyFlags},
        {L"No. Variables", kRawKeyVariableCount},
        {L"No. Points", kRawKeyPointCount},
        {L"Offset", kRawKeyOffset},
        {L"Command", kRawKeyCommand},
        {L"Baudrate", kRawKeyBaudrate},
        {L"Eye Diagram delay", kRawKeyEyeDelay},
        {L"Variables", kRawKeyVariables},
        {L"Backannotation", kRawKeyBackannotation},
    };
    for (const auto& [name, code] : kKeys)
        if (EqualsNoCase(key, name)) return code;
    return kRawKeyOther;
}

std::uint32_t ParseRawFlags(const wchar_t* value) {
    static constexpr std::pair<const wchar_t*, std::uint32_t> kWords[] = {
        {L"real", kRawFlagReal},
        {L"complex", kRawFlagComplex},
        {L"forward", kRawFlagForward},
        {L"reverse", kRawFlagReverse},
        {L"stepped", kRawFlagStepped},
        {L"linear", kRawFlagLinear},
        {L"log", kRawFlagLog},
        {L"double", kRawFlagDouble},
        {L"fastaccess", kRawFlagFastAccess},
        {L"nocompression", kRawFlagNoCompression},
    };
    std::uint32_t flags = 0;
    if (!value) return flags;
    const wchar_t* cursor = value;
    for (;;) {
        const std::wstring_view word = NextWordView(&cursor);
        if (word.empty()) break;
        for (const auto& [name, bit] : kWords)
            if (EqualsNoCaseSV(word, name)) flags |= bit;
    }
    return flags;
}

const wchar_t* NextRawValueToken(const wchar_t** cursor) {
    thread_local std::wstring token;
    token.clear();
    if (!cursor || !*cursor) return token.c_str();
    const wchar_t* p = *cursor;
    while (IsCardWhite(*p))
        ++p;
    while (*p && *p != L',' && !IsCardWhite(*p))
        token.push_back(*p++);
    *cursor = p;
    return token.c_str();
}

} // namespace tarvex

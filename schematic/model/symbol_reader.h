// The text symbol file (.asy): its grammar as read into one sSymbol, and the
// conversions that follow reading (version 3 coordinates, pin sides). The older
// binary symbol form is recognised by its first bytes and refused.
#pragma once

#include "engine/core/char_classes.h"
#include "schematic/model/schematic_line_reader.h"
#include "schematic/model/schematic_records.h"

#include <algorithm>
#include <cstdint>
#include <cwchar>
#include <cstdio>
#include <string>

namespace tarvex {

// Coordinates read from a file are clamped to this magnitude, so transforms and
// the version 3 scaling stay within 32 bits.
inline constexpr std::int32_t kLargestFileCoordinate = (1 << 28) - 1;

// A cursor over the rest of a line of a symbol or schematic file.
struct SymbolLineCursor {
    const wchar_t* p;

    void SkipBlanks() {
        while (IsBlankChar(*p)) ++p;
    }
    // A signed decimal number as %d reads it.
    bool Int(std::int32_t& out) {
        SkipBlanks();
        const wchar_t* q = p;
        bool negative = false;
        if (*q == L'-' || *q == kMinusSign) negative = true;
        if (*q == L'-' || *q == L'+' || *q == kMinusSign) ++q;
        if (!IsDigit(*q)) return false;
        std::int64_t value = 0;
        while (IsDigit(*q)) {
            value = std::min<std::int64_t>(value * 10 + (*q - L'0'), kLargestFileCoordinate);
            ++q;
        }
        out = static_cast<std::int32_t>(negative ? -value : value);
        p = q;
        return true;
    }
    // The next blank-delimited word; false when none is left.
    bool Word(std::wstring& out) {
        SkipBlanks();
        if (!*p) return false;
        const wchar_t* start = p;
        while (*p && !IsBlankChar(*p)) ++p;
        out.assign(start, p);
        return true;
    }
    // The rest without leading and trailing blanks.
    std::wstring Rest() {
        SkipBlanks();
        std::size_t n = std::wcslen(p);
        while (n > 0 && IsBlankChar(p[n - 1])) --n;
        return std::wstring(p, n);
    }
};

// The fields of a LINE, RECTANGLE or CIRCLE line (a line-width word, four
// numbers, an optional style word) and of an ARC line (eight numbers).
bool ParseSegment(SymbolLineCursor c, sLine& out);
bool ParseArc(SymbolLineCursor c, sArc& out);

// Reads an open file into the record, whose name already holds the file's
// path (messages name the symbol by it). Problems are alerted and reading goes
// on; lines that cannot be read are left out. Returns 0.
int ReadSymbolFile(std::FILE* file, sSymbol* symbol, bool fromLibrary);
// 0 solid, 1 "Dash", 2 "Dot", 3 "DashDot", 4 "DashDotDot" (any case), a leading digit its number.
std::int32_t LineStyleCode(const wchar_t* word);
// Pins without justification get the side of the drawing's box they sit on.
void AssignPinOrientations(sSymbol* symbol);
// Version 3: every coordinate times 4, version 4.
void UpgradeSymbolVersion3(sSymbol* symbol);
// The older binary form is not read: alerts with the file's path and returns -1.
int ReadBinarySymbolFile(std::FILE* file, sSymbol* symbol, int flags, const wchar_t* path);
// A model library in the protected form (either of its headers); rewinds.
// The symbol and schematic readers refuse such files.
bool IsProtectedStream(std::FILE* file);
// The alert text for a refused binary symbol file.
const wchar_t* BinarySymbolRefusal();

} // namespace tarvex

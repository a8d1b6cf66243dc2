// The .asc reader. Each keyword is a case-insensitive prefix of the line with
// the blank after it. Every field is bounded: names are cut to their fields,
// words are read as tokens of any length of which only the first letters
// matter, and coordinates are clamped so that scaling and transforms stay
// within 32 bits. A line whose fields cannot be read makes no record; the
// counts of such lines are reported once per kind.
#include "schematic/model/schematic_file.h"

#include "engine/core/checked_alloc.h"
#include "engine/core/file_owner.h"
#include "engine/core/file_utils.h"
#include "engine/core/string_utils.h"
#include "engine/core/text_line_reader.h"
#include "frontend/base/file_layer.h"
#include "frontend/base/numbers.h"
#include "schematic/model/attribute_table.h"
#include "schematic/model/net_merge.h"
#include "schematic/model/schematic_geometry.h"
#include "schematic/model/schematic_line_reader.h"
#include "schematic/model/schematic_settings.h"
#include "schematic/model/schematic_sheet.h"
#include "schematic/model/sheet_connectivity.h"
#include "schematic/model/symbol_reader.h"
#include "schematic/model/symbol_table.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

namespace tarvex {

namespace {

// Bounds only the excerpt shown in the unknown-syntax alert; the line itself is read at its full
// length.
constexpr std::size_t kLongestReportedLine = 128;

// Takes 64 bits so that callers can multiply or add first and clamp afterwards, as ScaleV3 does,
// without overflowing on the way.
std::int32_t ClampFileCoordinate(long long v) {
    return static_cast<std::int32_t>(std::clamp<long long>(v, -kLargestFileCoordinate, kLargestFileCoordinate));
}

// A blank-delimited word read leniently as an integer (U+2212 a minus, no digits 0).
std::int32_t LenientWordInt(SymbolLineCursor& c) {
    std::wstring word;
    // A missing word counts as 0 instead of failing, so a short TEXT or FLAG line still gets a
    // position. SymbolLineCursor::Int is used where a missing number must reject the line.
    if (!c.Word(word)) return 0;
    return ClampFileCoordinate(WideToInt(word.c_str()));
}

bool IsFlagNameEnd(wchar_t ch) {
    return ch == 0 || IsBlankChar(ch);
}

// An IOPIN line names only a position, so its mark waits here until the whole file is read and a
// flag at exactly the same point can be looked up.
struct IoPinMark {
    std::uint32_t kind;
    sPoint pnt;
};

// The records of one reading, kept until the sheet is assembled.
struct SheetParts {
    std::vector<sWire> wires;
    std::vector<sTap> taps;
    // Order matters while reading: SYMATTR and WINDOW lines apply to the last element, the
    // component of the latest SYMBOL line.
    std::vector<sComp> comps;
    std::vector<sFlag> flags;
    std::vector<sDataFlag> dataFlags;
    std::vector<sText> texts;
    std::vector<sLine> lines, rects, circles;
    std::vector<sArc> arcs;
    std::vector<IoPinMark> ioPins;
    // Lines of each kind seen, for the syntax reports.
    std::size_t wireLines = 0, compLines = 0, flagLines = 0, textLines = 0, lineLines = 0, rectLines = 0,
                circleLines = 0, arcLines = 0;

    // The vectors release their arrays but not the heap strings inside the records. Needed when
    // reading is abandoned before MoveToBlock; after that the sheet owns those strings.
    void FreeOwned() {
        for (sComp& c : comps) FreeCompContents(&c);
        for (sDataFlag& f : dataFlags) std::free(f.expr);
        for (sText& t : texts) std::free(t.text);
        comps.clear();
        dataFlags.clear();
        texts.clear();
    }
};

// Moves the records bytewise into a zeroed heap block of the sheet. Pointers inside them are
// copied, not duplicated, so the vector is cleared to leave one owner. T must therefore stay
// trivially copyable. An empty vector gives a null block and a count of 0.
template <typename T>
void MoveToBlock(std::vector<T>& items, T*& block, std::uint32_t& n) {
    n = static_cast<std::uint32_t>(items.size());
    block = nullptr;
    if (items.empty()) return;
    block = static_cast<T*>(xcalloc(items.size() * sizeof(T)));
    std::memcpy(block, items.data(), items.size() * sizeof(T));
    items.clear();
}

// Note the swapped arguments: StartsWithNoCase takes the keyword first, this helper takes the line
// first.
bool HasPrefix(const wchar_t* line, const wchar_t* keyword) {
    return StartsWithNoCase(keyword, line);
}

// Reads the name before the numbers because the name has its own escapes for blanks. A component
// is added only once its position and orientation are read; until then it owns no heap memory, so
// the early returns have nothing to free.
void ReadSymbolLine(const wchar_t* rest, SheetParts& parts) {
    ++parts.compLines;
    sComp comp{};
    const wchar_t* cursor = rest;
    ReadSymbolNameToken(comp.symbolName, kSymbolNameChars, cursor);
    if (!comp.symbolName[0]) {
        // Takes the line out of the count again, so a SYMBOL line without a name is dropped
        // without the "Symbol syntax" report. A line with a name but unreadable numbers stays
        // counted and is reported.
        --parts.compLines;
        return;
    }
    // Outside QRCsim mode a name with a folder is kept only when that .asy exists below the symbol
    // root. Otherwise just the file part remains: "Misc\foo" becomes "foo" when the root holds no
    // Misc\foo.asy, or when no root is set.
    if (!ModelQRCsimMode()) {
        const std::wstring& root = SchematicModel().symbolRoot;
        const bool inLibrary = !root.empty() && FileExists(MakePath(root.c_str(), comp.symbolName, L".asy"));
        if (!inLibrary)
            if (const wchar_t* separator = LastPathSeparator(comp.symbolName)) {
                // Copied out first because the separator points into the very field that
                // CopyToField then overwrites.
                const std::wstring filePart = separator + 1;
                CopyToField(comp.symbolName, filePart.c_str());
            }
    }
    SymbolLineCursor c{cursor};
    std::int32_t x = 0, y = 0;
    std::wstring orientation;
    if (!c.Int(x) || !c.Int(y) || !c.Word(orientation)) return;
    if (orientation.size() > 16) orientation.resize(16);
    SetCompPlacement(&comp, x, y, orientation.c_str());
    // Marks the symbol as not yet resolved. ResolveDefaultWindows and ConvertVersion3Comps test
    // for an index of at least 0 before they use it.
    comp.symIdx = -1;
    SetEmptyBox(comp.boundBox);
    SetEmptyBox(comp.bodyBoundBox);
    parts.comps.push_back(comp);
}

// Sets one attribute on the latest component; a SYMATTR line before the first SYMBOL line has
// nothing to apply to and is ignored.
void ReadSymattrLine(const wchar_t* rest, SheetParts& parts) {
    if (parts.comps.empty()) return;
    sComp& comp = parts.comps.back();
    SymbolLineCursor c{rest};
    std::wstring name;
    if (!c.Word(name)) return;
    c.SkipBlanks();
    const wchar_t* value = c.p;
    const std::int32_t id = LookupAttributeId(name.c_str());
    // Only in QRCsim mode do empty parentheses set an attribute to the empty text, and only on
    // this path is an unknown attribute name reported. Elsewhere an unknown name is skipped
    // silently.
    if (ModelQRCsimMode() && IsEmptyParensLine(value)) {
        if (id < 0) ShowModelAlertFormat(L"Unknown Symbol Attribute:  %ls", name.c_str());
        else SetCompAttribute(&comp, id, L"");
        return;
    }
    // A blank or comment value leaves the attribute unset, which differs from setting it to an
    // empty text.
    if (IsBlankOrCommentLine(value) || id < 0) return;
    std::wstring trimmed = SymbolLineCursor{value}.Rest();
    // A pair of quotes is how a file states an empty value: SYMATTR Value "" reaches
    // SetCompAttribute with an empty text.
    if (trimmed == L"\"\"") trimmed.clear();
    SetCompAttribute(&comp, id, trimmed.c_str());
}

void ReadWindowLine(const wchar_t* rest, SheetParts& parts) {
    if (parts.comps.empty()) return;
    SymbolLineCursor c{rest};
    std::int32_t number = 0, x = 0, y = 0, font = 0;
    std::wstring justification;
    // The five fields must all be readable, else the component's window stays as it was. WINDOW
    // lines are not counted, so nothing is reported.
    if (!c.Int(number) || !c.Int(x) || !c.Int(y) || !c.Word(justification) || !c.Int(font)) return;
    SetCompWindow(&parts.comps.back(), number, x, y, JustificationCode(justification.c_str()), font);
}

void ReadFlagLine(const wchar_t* rest, SheetParts& parts) {
    ++parts.flagLines;
    // Where the name starts: after two words and the blanks that follow them.
    SymbolLineCursor c{rest};
    std::wstring word;
    c.Word(word);
    c.Word(word);
    c.SkipBlanks();
    std::wstring line = rest;
    // An offset rather than a pointer, because the cut below is made in the copy. When the line
    // ends early the cursor stands at its end and the name length comes out as 0.
    const std::size_t nameStart = static_cast<std::size_t>(c.p - rest);
    if (line.size() - nameStart >= kFlagNameChars) {
        const std::wstring whole = line.substr(nameStart);
        const std::wstring kept = whole.substr(0, kFlagNameChars - 1);
        ShowModelAlertFormat(L"Flag name to long.  Truncating\n   %ls\nto\n   %ls", whole.c_str(), kept.c_str());
        // Leaves one place for the terminating 0, so that the name ParseFlagLine stores agrees
        // with the shortened text just shown.
        line.resize(nameStart + kFlagNameChars - 1);
    }
    sFlag flag{};
    // A line without a name makes no flag but was counted above, which later leads to the "Name
    // syntax" report.
    if (ParseFlagLine(line.c_str(), flag)) parts.flags.push_back(flag);
}

void ReadDataFlagLine(const wchar_t* rest, SheetParts& parts) {
    SymbolLineCursor c{rest};
    std::int32_t x = 0, y = 0;
    if (!c.Int(x) || !c.Int(y)) return;
    c.SkipBlanks();
    if (*c.p != L'"') return;
    // The whole quoted text, blanks included: the writer quotes the expression as it is.
    std::wstring expr = c.p + 1;
    while (!expr.empty() && IsBlankChar(expr.back())) expr.pop_back();
    // Drops only the closing quote, so quotes inside the expression survive: the line text "a "b"
    // c" gives a "b" c.
    if (!expr.empty() && expr.back() == L'"') expr.pop_back();
    sDataFlag flag{};
    flag.pnt = {x, y};
    // An empty expression is kept as null, and the flag itself is still recorded; freeing the null
    // later is harmless.
    flag.expr = expr.empty() ? nullptr : SafeWcsdup(expr.c_str());
    parts.dataFlags.push_back(flag);
}

void ReadIoPinLine(const wchar_t* rest, SheetParts& parts) {
    SymbolLineCursor c{rest};
    std::int32_t x = 0, y = 0;
    std::wstring kind;
    if (!c.Int(x) || !c.Int(y) || !c.Word(kind)) return;
    if (kind.size() > 8) kind.resize(8);
    // Any word other than In or Out, in either case, makes the port bidirectional; an unknown kind
    // is not an error.
    const std::uint32_t code = EqualsNoCase(kind.c_str(), L"In")    ? kFlagInput
                               : EqualsNoCase(kind.c_str(), L"Out") ? kFlagOutput
                                                                    : kFlagBidirectional;
    parts.ioPins.push_back({code, {x, y}});
}

// Multiples of 8 return unchanged, so 16 stays 16. Other values are divided by 8, rounded, and
// multiplied back in 64 bits before the clamp. This works in the units of the file, before a
// Version 3 sheet is scaled.
std::int32_t SnapToEight(std::int32_t v) {
    if (v % 8 == 0) return v;
    return ClampFileCoordinate(static_cast<long long>(RoundAway(v / 8.0)) * 8);
}

// Missing numbers and an unknown justification do not reject the line: a TEXT line always yields a
// record, so that no note or directive is lost.
void ReadTextLineRecord(const wchar_t* rest, SheetParts& parts) {
    ++parts.textLines;
    SymbolLineCursor c{rest};
    sText text{};
    text.pnt.x = SnapToEight(LenientWordInt(c));
    text.pnt.y = SnapToEight(LenientWordInt(c));
    std::wstring justification;
    c.Word(justification);
    text.justify = JustificationCode(justification.c_str());
    text.font = std::clamp(LenientWordInt(c), 0, 7);
    const std::wstring body = c.Rest();
    const wchar_t* p = body.c_str();
    // The first character decides whether the text is a directive. "!" and ";" are markers and are
    // dropped: "!.tran 1m" is stored as the directive ".tran 1m". After ";" the text stays a plain
    // note, even when it reads like a coupling line.
    if (*p == L'!') {
        text.isDirective = 1;
        ++p;
    } else if (*p == L';') {
        ++p;
    } else if (*p == L'.') {
        // The dot is part of the command, so unlike the markers it is not skipped.
        text.isDirective = 1;
    } else if (*p) {
        // Unmarked text is a plain note unless it has the form of a coupling line: "K1 L1 L2 0.9"
        // becomes a directive.
        text.isDirective = IsMutualInductanceLine(p) ? 1 : 0;
    }
    text.text = SafeWcsdup(UnescapeText(p).c_str());
    parts.texts.push_back(text);
}

template <typename T, typename Parse>
void ReadShapeLine(const wchar_t* rest, std::vector<T>& out, std::size_t& lines, Parse parse) {
    // Counted before parsing, so a failed parse leaves the line count above the record count, the
    // difference ReportSyntaxCounts looks for.
    ++lines;
    T shape{};
    if (parse(SymbolLineCursor{rest}, shape)) out.push_back(shape);
}

// Reads into local values first, so the points are touched only when all four numbers are present.
void ReadWireOrTap(const wchar_t* rest, sPoint pnt[2], bool& ok) {
    SymbolLineCursor c{rest};
    std::int32_t v[4];
    ok = c.Int(v[0]) && c.Int(v[1]) && c.Int(v[2]) && c.Int(v[3]);
    if (ok) {
        pnt[0] = {v[0], v[1]};
        pnt[1] = {v[2], v[3]};
    }
}

// The lines that each add one record to the parts, by their keyword (no keyword starts another).
struct PartsLine {
    // Includes the trailing blank, so its length is also the offset at which the fields begin. The
    // reader function receives the text from there on.
    const wchar_t* keyword;
    void (*read)(const wchar_t* rest, SheetParts& parts);
};
constexpr PartsLine kPartsLines[] = {
    {L"SYMATTR ", ReadSymattrLine},   {L"SYMBOL ", ReadSymbolLine}, {L"FLAG ", ReadFlagLine},
    {L"DATAFLAG ", ReadDataFlagLine}, {L"IOPIN ", ReadIoPinLine},   {L"WINDOW ", ReadWindowLine},
    {L"TEXT ", ReadTextLineRecord},
};

const PartsLine* FindPartsLine(const wchar_t* line) {
    for (const PartsLine& kind : kPartsLines)
        if (HasPrefix(line, kind.keyword)) return &kind;
    // Null is no error: ReadSchematicLine goes on to the keywords that it tests itself.
    return nullptr;
}

// One line of the parsing pass; false for a line of unknown syntax.
bool ReadSchematicLine(const wchar_t* line, SheetParts& parts, sSchematic& sheet) {
    const auto after = [&](const wchar_t* keyword) { return line + std::wcslen(keyword); };
    bool ok = false;
    if (HasPrefix(line, L"WIRE ")) {
        ++parts.wireLines;
        sWire w{};
        ReadWireOrTap(after(L"WIRE "), w.pnt, ok);
        if (ok) parts.wires.push_back(w);
    } else if (HasPrefix(line, L"BUSTAP ")) {
        sTap t{};
        ReadWireOrTap(after(L"BUSTAP "), t.pnt, ok);
        // Bus taps have no line counter, so a malformed BUSTAP line is dropped without a report,
        // unlike a malformed WIRE line.
        if (ok) parts.taps.push_back(t);
    } else if (const PartsLine* kind = FindPartsLine(line)) {
        kind->read(after(kind->keyword), parts);
    } else if (HasPrefix(line, L"Version 3")) {
        // Only recorded here. The scaling waits until the whole file is read, so it does not
        // depend on where the Version line stands.
        sheet.version = 3;
    } else if (HasPrefix(line, L"Version 4")) {
        sheet.version = 4;
    } else if (HasPrefix(line, L"SHEET ")) {
        SymbolLineCursor c{after(L"SHEET ")};
        std::int32_t skipped = 0, w = 0, h = 0;
        // The first number is read and discarded. The width is kept even when the height is
        // missing.
        if (c.Int(skipped) && c.Int(w)) {
            sheet.sheetSize.x = w;
            if (c.Int(h)) sheet.sheetSize.y = h;
        }
    } else if (HasPrefix(line, L"LINE ")) {
        ReadShapeLine(after(L"LINE "), parts.lines, parts.lineLines, ParseSegment);
    } else if (HasPrefix(line, L"RECTANGLE ")) {
        ReadShapeLine(after(L"RECTANGLE "), parts.rects, parts.rectLines, ParseSegment);
    } else if (HasPrefix(line, L"CIRCLE ")) {
        ReadShapeLine(after(L"CIRCLE "), parts.circles, parts.circleLines, ParseSegment);
    } else if (HasPrefix(line, L"ARC ")) {
        ReadShapeLine(after(L"ARC "), parts.arcs, parts.arcLines, ParseArc);
    } else {
        // These lines are accepted but leave nothing in the sheet. Without this list they would
        // count as unknown syntax and abort the whole reading.
        for (const wchar_t* ignored :
             {L"PINATTR ", L"\n", L"\r", L"TABLE ", L"TABLEATTR ", L"TABLEDATA ", L"NETATTR ", L"ATTRFLAG "})
            if (HasPrefix(line, ignored)) return true;
        return false;
    }
    return true;
}

// Compares the lines seen with the records made and alerts at most once per kind; the sheet is
// still built. Must run before MoveToBlock, which empties the vectors and would make every kind
// that has records look faulty.
void ReportSyntaxCounts(const SheetParts& parts) {
    const struct {
        std::size_t seen, made;
        const wchar_t* message;
    } checks[] = {
        {parts.lineLines, parts.lines.size(), L"Problem in schematic:  Line syntax"},
        {parts.rectLines, parts.rects.size(), L"Problem in schematic:  Rectangle syntax"},
        {parts.circleLines, parts.circles.size(), L"Problem in schematic:  Circle syntax"},
        {parts.arcLines, parts.arcs.size(), L"Problem in schematic:  Arc syntax"},
        {parts.wireLines, parts.wires.size(), L"Problem in schematic:  Wire syntax"},
        {parts.flagLines, parts.flags.size(), L"Problem in schematic:  Name syntax"},
        {parts.compLines, parts.comps.size(), L"Problem in schematic:  Symbol syntax"},
        {parts.textLines, parts.texts.size(), L"Problem in schematic:  Text syntax"},
    };
    for (const auto& check : checks)
        if (check.seen != check.made) ShowModelAlert(check.message);
}

// The first bytes of the file, the file rewound.
std::size_t PeekBytes(std::FILE* file, unsigned char* bytes, std::size_t n) {
    // Rewound before and after, so the caller's position does not matter and reading can start
    // afresh. A short file returns fewer bytes than asked for; only those may be examined.
    std::rewind(file);
    const std::size_t got = std::fread(bytes, 1, n, file);
    std::rewind(file);
    return got;
}

// The number (from 1) of the line that the reader has just read, ending at the
// file position `end`: the line breaks before it, a CR LF pair counted once.
long LineNumberBefore(std::FILE* file, long end) {
    const bool wide = !IsPlainTextFile(file);
    const std::size_t unit = wide ? 2 : 1;
    std::vector<unsigned char> bytes(end > 0 ? static_cast<std::size_t>(end) : 0);
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), file));
    std::rewind(file);
    const auto at = [&](std::size_t i) -> unsigned {
        // Wide files store the low byte first. An odd last byte falls outside the unit count, so
        // the index 2 * i + 1 stays inside the buffer.
        return wide ? bytes[2 * i] | (bytes[2 * i + 1] << 8) : bytes[i];
    };
    const std::size_t units = bytes.size() / unit;
    // For "A", CR LF, "B", CR LF the first LF raises the count to 2; its CR is skipped because an
    // LF follows. The final LF is left out of the loop, so the result is 2, the line of "B".
    long line = 1;
    // The last unit read is the line's own end (or its last character).
    for (std::size_t i = 0; i + 1 < units; ++i)
        if (at(i) == '\n' || (at(i) == '\r' && at(i + 1) != '\n')) ++line;
    return line;
}

void ScaleV3(sPoint& p) {
    p.x = ClampFileCoordinate(4LL * p.x);
    p.y = ClampFileCoordinate(4LL * p.y);
}

} // namespace

void ReadSymbolNameToken(wchar_t* out, std::size_t room, const wchar_t*& cursor) {
    while (*cursor == L' ' || *cursor == L'\t') ++cursor;
    std::size_t n = 0;
    while (*cursor && *cursor != L' ' && *cursor != L'\t') {
        wchar_t ch = *cursor++;
        if (ch == L'\\' && (*cursor == L' ' || *cursor == L'\\')) ch = *cursor++;
        // Characters beyond the room are still consumed, so the cursor ends after the word and the
        // coordinates that follow a long name are read correctly.
        if (n + 1 < room) out[n++] = ch;
    }
    if (room) out[n] = 0;
}

bool ParseFlagLine(const wchar_t* text, sFlag& flag) {
    // Also clears ioKind, which stays that way unless an IOPIN line at the same point sets it.
    std::memset(&flag, 0, sizeof flag);
    SymbolLineCursor c{text};
    flag.pnt.x = LenientWordInt(c);
    flag.pnt.y = LenientWordInt(c);
    c.SkipBlanks();
    std::size_t n = 0;
    // The name ends at the first blank: "0 0 VCC extra" gives VCC.
    while (!IsFlagNameEnd(c.p[n]) && n + 1 < static_cast<std::size_t>(kFlagNameChars)) {
        flag.name[n] = c.p[n];
        ++n;
    }
    flag.name[n] = 0;
    return n > 0;
}

std::wstring UnescapeText(const wchar_t* text) {
    std::wstring out;
    if (!text) return out;
    for (const wchar_t* p = text; *p; ++p) {
        // The doubled backslash must be tested before "\n". So "C:\\new" becomes "C:\new" and its
        // n does not turn into a line break. A backslash before any other character is kept as it
        // is.
        if (*p == L'\\' && p[1] == L'\\') {
            out.push_back(L'\\');
            ++p;
        } else if (*p == L'\\' && p[1] == L'n') {
            out += L"\r\n";
            ++p;
        } else {
            out.push_back(*p);
        }
    }
    return out;
}

bool IsMutualInductanceLine(const wchar_t* text) {
    if (!text) return false;
    SymbolLineCursor c{text};
    std::wstring first, second, third;
    // Three words are required, so "K1 L1" alone is not a coupling line.
    if (!c.Word(first) || !c.Word(second) || !c.Word(third)) return false;
    const auto starts = [](const std::wstring& word, wchar_t letter) { return ToUpperLatin1(word[0]) == letter; };
    return starts(first, L'K') && starts(second, L'L') && starts(third, L'L');
}

bool HasBinarySchematicSignature(const unsigned char* bytes, std::size_t n) {
    // An empty file is not binary; it goes on to the text reader and yields an empty sheet.
    if (n == 0) return false;
    if (n >= 2 && ((bytes[0] == 'W' && bytes[1] == 0xAC) || (bytes[0] == 0xAC && bytes[1] == 'W') ||
                   (bytes[0] == 'U' && bytes[1] == 0xAA) || (bytes[0] == 0xAA && bytes[1] == 'U')))
        return true;
    // A text schematic begins with a keyword (or a comment, or blanks): plain
    // ASCII, as one byte or as a 16-bit unit whose high byte is 0. What comes
    // later is the text reader's to judge, a stray NUL byte included.
    const auto printable = [](unsigned char b) { return (b >= 0x20 && b < 0x7F) || (b >= 9 && b <= 13); };
    // Only the first byte is judged here, so a file that starts with a byte-order mark (FF FE or
    // EF BB BF) is refused like a binary one.
    return !printable(bytes[0]);
}

namespace {

// The line (from 1) of the first NUL byte of an 8-bit text, 0 when it has none.
std::size_t NulByteLine(const unsigned char* bytes, std::size_t n) {
    // Returns 0 for "none", which cannot be mistaken for a line because counting starts at 1. Only
    // the bytes passed in are searched, in ReadSchematicFile at most the first 4096.
    if (n == 0 || HasNoNulWithin(bytes, n)) return 0;
    // A 16-bit file holds a 0 in the high byte of every ASCII character.
    if (n >= 2 && bytes[1] == 0) return 0;
    std::size_t line = 1;
    for (std::size_t i = 0; i < n && bytes[i] != 0; ++i)
        if (bytes[i] == '\n' || (bytes[i] == '\r' && (i + 1 >= n || bytes[i + 1] != '\n'))) ++line;
    return line;
}

} // namespace

const wchar_t* BinarySchematicRefusal() {
    // Holds one %ls, so callers must always pass a string with it; ReadSchematicFile has no path
    // and passes an empty one.
    return L"The schematic \"%ls\" is in the older binary schematic format, which cannot be read.\n"
           L"Only text schematic files (.asc) can be opened.";
}

sSchematic* ReadBinarySchematic(const wchar_t*, const wchar_t* path, int* errorFlag, int) {
    ShowModelAlertFormat(BinarySchematicRefusal(), path ? path : L"");
    if (errorFlag) *errorFlag = 1;
    return nullptr;
}

sSchematic* OpenBinarySchematicFile(const wchar_t* searchContext, const wchar_t* path, int* errorFlag, int mode) {
    if (!path) return nullptr;
    return ReadBinarySchematic(searchContext, path, errorFlag, mode);
}

// Runs after LoadSchematicSymbols, because it needs the symbol indices, and after the Version 3
// scaling, so the windows copied from a symbol are not multiplied by 4.
void ResolveDefaultWindows(sSchematic* sheet) {
    if (!sheet) return;
    for (std::uint32_t i = 0; i < sheet->nComps; ++i) {
        sComp& comp = sheet->comp[i];
        const sSymbol* symbol = comp.symIdx >= 0 ? SymbolAt(comp.symIdx) : nullptr;
        for (std::uint32_t k = 0; k < comp.nAttributes; ++k) {
            sAttribute& a = comp.attribute[k];
            if (a.window.justify != kWindowNotPlaced) continue;
            const sTextWindow* own = symbol ? GetSymbolWindow(symbol, a.id) : nullptr;
            if (own) a.window = *own;
            else a.window.justify = -1;
        }
    }
}

void ConvertVersion3Schematic(sSchematic* sheet, int) {
    // The version is set to 4 at the end, so a second call changes nothing and coordinates are not
    // scaled twice.
    if (!sheet || sheet->version != 3) return;
    for (sPoint& p : sheet->bounds) ScaleV3(p);
    for (std::uint32_t i = 0; i < sheet->nComps; ++i) {
        sComp& c = sheet->comp[i];
        // Only the translation part of the placement is scaled; multiplying the other elements as
        // well would enlarge the symbol itself.
        sPoint position{c.rotation[kTx], c.rotation[kTy]};
        ScaleV3(position);
        c.rotation[kTx] = position.x;
        c.rotation[kTy] = position.y;
        for (sPoint& p : c.boundBox) ScaleV3(p);
        for (sPoint& p : c.bodyBoundBox) ScaleV3(p);
        for (std::uint32_t k = 0; k < c.nAttributes; ++k) ScaleV3(c.attribute[k].window.pnt);
    }
    const auto scaleSegments = [](sLine* items, std::uint32_t n) {
        for (std::uint32_t i = 0; i < n; ++i)
            for (sPoint& p : items[i].pnt) ScaleV3(p);
    };
    scaleSegments(sheet->line, sheet->nLines);
    scaleSegments(sheet->rect, sheet->nRects);
    scaleSegments(sheet->circle, sheet->nCircles);
    for (std::uint32_t i = 0; i < sheet->nArcs; ++i)
        for (sPoint& p : sheet->arc[i].pnt) ScaleV3(p);
    for (std::uint32_t i = 0; i < sheet->nWires; ++i)
        for (sPoint& p : sheet->wire[i].pnt) ScaleV3(p);
    for (std::uint32_t i = 0; i < sheet->nTaps; ++i)
        for (sPoint& p : sheet->tap[i].pnt) ScaleV3(p);
    for (std::uint32_t i = 0; i < sheet->nFlags; ++i) ScaleV3(sheet->flag[i].pnt);
    for (std::uint32_t i = 0; i < sheet->nDataFlags; ++i) ScaleV3(sheet->dataFlag[i].pnt);
    // While a file is being read this loop finds nothing, since BuildJunctions runs later on
    // coordinates that are already scaled.
    for (std::uint32_t i = 0; i < sheet->nJuncts; ++i) ScaleV3(sheet->junct[i].pnt);
    for (std::uint32_t i = 0; i < sheet->nTexts; ++i) {
        sText& t = sheet->text[i];
        t.justify = kJustifyLeft;
        // The shift is in old units and so comes before the scaling: y = 8 becomes 14 and then 56.
        t.pnt.y = ClampFileCoordinate(t.pnt.y + 6LL);
        ScaleV3(t.pnt);
    }
    sheet->version = 4;
}

void ConvertVersion3Comps(sSchematic* sheet) {
    // The placements were scaled with the sheet; the boxes follow the symbols now known.
    if (!sheet) return;
    for (std::uint32_t i = 0; i < sheet->nComps; ++i)
        if (sheet->comp[i].symIdx >= 0) UpdateCompBoundBox(&sheet->comp[i], false);
}

sSchematic* ReadSchematicFile(std::FILE* file, const wchar_t* searchContext, int skipFlag) {
    if (!file || IsProtectedStream(file)) return nullptr;
    unsigned char head[4096];
    const std::size_t got = PeekBytes(file, head, sizeof head);
    if (HasBinarySchematicSignature(head, got)) {
        ShowModelAlertFormat(BinarySchematicRefusal(), L"");
        return nullptr;
    }
    if (const std::size_t line = NulByteLine(head, got)) {
        ShowModelAlertFormat(L"Aborting:\n\n  Line %d of the schematic holds a NUL byte, which no text schematic holds.",
                             static_cast<int>(line));
        return nullptr;
    }
    // Zeroed, so the counts are 0 and the pointers null until the records are moved in.
    auto* sheet = static_cast<sSchematic*>(xcalloc(sizeof(sSchematic)));
    SheetParts parts;
    std::rewind(file);
    ReadTextLine(nullptr);
    while (const wchar_t* line = ReadTextLine(file)) {
        if (ReadSchematicLine(line, parts, *sheet)) continue;
        std::wstring shown = line;
        if (shown.size() > kLongestReportedLine) shown.resize(kLongestReportedLine);
        // The count rereads the file from its start, so the reading position is lost. That is
        // acceptable only because the reading ends here.
        const long number = LineNumberBefore(file, std::ftell(file));
        ShowModelAlertFormat(L"Aborting:\n\n  Unknown schematic syntax on line %ld:\n\n  %ls", number, shown.c_str());
        ReadTextLine(nullptr);
        // Nothing has been moved into the sheet yet, so the parts free their own strings and a
        // plain free is enough for the sheet.
        parts.FreeOwned();
        std::free(sheet);
        return nullptr;
    }
    ReportSyntaxCounts(parts);
    for (const IoPinMark& pin : parts.ioPins) {
        // Matched after the last line, so an IOPIN line may come before its FLAG line. It must
        // also precede the Version 3 scaling, which moves the flags but not these marks. When
        // several flags share the point, the first one gets the kind.
        const auto flag = std::find_if(parts.flags.begin(), parts.flags.end(), [&](const sFlag& f) {
            return f.pnt.x == pin.pnt.x && f.pnt.y == pin.pnt.y;
        });
        if (flag == parts.flags.end()) ShowModelAlert(L"Trouble finding flags associated with iopins!");
        else flag->ioKind = pin.kind;
    }
    // Follows the IOPIN pass on purpose: only a plain flag named GND becomes the ground net "0",
    // while a port with that name keeps it.
    for (sFlag& flag : parts.flags)
        if (flag.ioKind == kFlagPlain && EqualsNoCase(flag.name, L"GND")) CopyToField(flag.name, L"0");
    MoveToBlock(parts.wires, sheet->wire, sheet->nWires);
    MoveToBlock(parts.taps, sheet->tap, sheet->nTaps);
    MoveToBlock(parts.comps, sheet->comp, sheet->nComps);
    MoveToBlock(parts.flags, sheet->flag, sheet->nFlags);
    MoveToBlock(parts.dataFlags, sheet->dataFlag, sheet->nDataFlags);
    MoveToBlock(parts.texts, sheet->text, sheet->nTexts);
    MoveToBlock(parts.lines, sheet->line, sheet->nLines);
    MoveToBlock(parts.rects, sheet->rect, sheet->nRects);
    MoveToBlock(parts.circles, sheet->circle, sheet->nCircles);
    MoveToBlock(parts.arcs, sheet->arc, sheet->nArcs);
    // Remembered here because ConvertVersion3Schematic sets the version to 4, yet the component
    // boxes can be updated only after the symbols are loaded.
    const bool version3 = sheet->version == 3;
    ConvertVersion3Schematic(sheet, 0);
    const bool missing = LoadSchematicSymbols(sheet, searchContext, skipFlag);
    ResolveDefaultWindows(sheet);
    if (version3) ConvertVersion3Comps(sheet);
    BuildJunctions(sheet);
    ComputeFlagDirections(sheet);
    ComputeSchematicBounds(sheet);
    BuildNets(sheet);
    NameUnconnectedPins(sheet);
    // Shorted nets are merged only when LoadSchematicSymbols reported nothing missing.
    if (!missing) MergeShortedNets(sheet);
    ReadTextLine(nullptr);
    DeleteEmptyTexts(sheet);
    return sheet;
}

sSchematic* OpenSchematicFile(const wchar_t* searchContext, const wchar_t* path, int* errorFlag, int mode) {
    FileOwner file(wfopen(path, L"rb"));
    if (!file) {
        ShowModelAlertFormat(L"Schematic not found: \"%ls\"", path ? path : L"");
        if (errorFlag) *errorFlag = 1;
        return nullptr;
    }
    // Cleared once the file is open. A file refused later for its syntax or as protected returns
    // null with the flag still 0, so callers must test the pointer as well.
    if (errorFlag) *errorFlag = 0;
    unsigned char head[4096];
    const std::size_t got = PeekBytes(file.get(), head, sizeof head);
    // Tested here, although ReadSchematicFile tests it too, because here the path is known: the
    // alert can name the file and the error flag is set.
    if (HasBinarySchematicSignature(head, got)) return ReadBinarySchematic(searchContext, path, errorFlag, mode);
    sSchematic* sheet = ReadSchematicFile(file.get(), searchContext, 0);
    if (sheet) sheet->path = SafeWcsdup(path);
    return sheet;
}

} // namespace tarvex

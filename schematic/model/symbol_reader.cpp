// The .asy grammar. A counting pass sizes the element arrays, a parsing pass
// fills them; each keyword is a case-insensitive prefix of the line. Every
// field is bounded: names are cut to their fields, words are read as tokens
// of any length and only their first letters are looked at, and numbers are
// clamped to kLargestFileCoordinate.
#include "schematic/model/symbol_reader.h"

#include "engine/core/char_classes.h"
#include "engine/core/checked_alloc.h"
#include "engine/core/protected_library.h"
#include "engine/core/string_utils.h"
#include "schematic/model/attribute_table.h"
#include "schematic/model/schematic_geometry.h"
#include "schematic/model/schematic_line_reader.h"
#include "schematic/model/schematic_settings.h"
#include "schematic/model/symbol_table.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>

namespace tarvex {

namespace {


// Turns the text of one symbol into the arrays, type, attributes and version of an sSymbol.
// ReadSymbolFile walks the file twice, and SymbolParse carries the symbol and its per-kind
// counters between the passes and the line parsers. ParseSymbolLine hands the rest of each line to
// one parser as a cursor by value. The array counts are published only after the second pass; pin
// numbering, sorting and checking, the version 3 scaling and the pin sides follow in that order.
// The kinds below index the keyword and message tables and the counters, so all of them change
// together.
enum ElementKind { kElemPin, kElemLine, kElemRect, kElemCircle, kElemArc, kElemText, kElemKinds };

// The trailing blank is part of the match: it keeps a "PINATTR " line from being counted as a pin.
constexpr const wchar_t* kElementKeywords[kElemKinds] = {L"PIN ", L"LINE ", L"RECTANGLE ", L"CIRCLE ", L"ARC ",
                                                         L"TEXT "};
// Shown at most once per kind, however many of its lines failed; the argument is the symbol's
// name.
constexpr const wchar_t* kElementProblems[kElemKinds] = {
    L"%ls:  Pin syntax problem",    L"%ls:  Line syntax problem", L"%ls:  Rectangle syntax problem",
    L"%ls:  Circle syntax problem", L"%ls:  Arc syntax problem",  L"%ls:  Text syntax problem"};

// counted is the number of slots allocated for a kind, filled the index of the next free one, so
// filled never exceeds counted. The last filled pin is also the one a PINATTR line belongs to.
struct SymbolParse {
    sSymbol* symbol;
    std::uint32_t counted[kElemKinds] = {};
    std::uint32_t filled[kElemKinds] = {};
};

// The default case stands for texts, so a new kind needs its own case here, in BlockField and in
// RecordSize.
std::uint32_t* CountField(sSymbol* s, int kind) {
    switch (kind) {
    case kElemPin: return &s->nPins;
    case kElemLine: return &s->nLines;
    case kElemRect: return &s->nRects;
    case kElemCircle: return &s->nCircles;
    case kElemArc: return &s->nArcs;
    default: return &s->nTexts;
    }
}

// Yields the address of the array pointer itself, so that the reader can allocate or clear the
// array of each kind in one loop.
void** BlockField(sSymbol* s, int kind) {
    switch (kind) {
    case kElemPin: return reinterpret_cast<void**>(&s->pin);
    case kElemLine: return reinterpret_cast<void**>(&s->line);
    case kElemRect: return reinterpret_cast<void**>(&s->rect);
    case kElemCircle: return reinterpret_cast<void**>(&s->circle);
    case kElemArc: return reinterpret_cast<void**>(&s->arc);
    default: return reinterpret_cast<void**>(&s->text);
    }
}

// Lines, rectangles and circles share the sLine record and fall to the default.
std::size_t RecordSize(int kind) {
    switch (kind) {
    case kElemPin: return sizeof(sPin);
    case kElemArc: return sizeof(sArc);
    case kElemText: return sizeof(sText);
    default: return sizeof(sLine);
    }
}

// The slot is written only once all four fields are read. A failed line therefore leaves it
// untouched for the next PIN line.
bool ParsePin(SymbolLineCursor c, sPin& out) {
    std::int32_t x, y, offset;
    std::wstring justify;
    if (!c.Int(x) || !c.Int(y) || !c.Word(justify) || !c.Int(offset)) return false;
    out.pnt = {x, y};
    out.justify = JustificationCode(justify.c_str());
    out.offset = offset;
    // 0 marks a pin without an explicit number; a later SpiceOrder attribute may replace it.
    out.spiceOrder = 0;
    return true;
}

// The string is duplicated last, after every field that can fail, so a rejected line allocates
// nothing.
bool ParseText(SymbolLineCursor c, sText& out) {
    std::int32_t x, y, font;
    std::wstring justify;
    if (!c.Int(x) || !c.Int(y) || !c.Word(justify) || !c.Int(font)) return false;
    out.pnt = {x, y};
    out.justify = JustificationCode(justify.c_str());
    out.font = font;
    out.text = SafeWcsdup(c.Rest().c_str());
    return true;
}

// Attributes follow their PIN line in the file and go to the pin filled last. Names other than
// PinName and SpiceOrder are ignored.
void ParsePinAttribute(SymbolParse& parse, SymbolLineCursor c) {
    sSymbol* s = parse.symbol;
    // Without a pin the index below would wrap around, so an attribute ahead of the first pin is
    // dropped.
    if (parse.filled[kElemPin] == 0) return;
    sPin& pin = s->pin[parse.filled[kElemPin] - 1];
    c.SkipBlanks();
    if (StartsWithNoCase(L"PinName ", c.p)) {
        // The length of the keyword with its blank; the same holds for the 11 of "SpiceOrder ".
        c.p += 8;
        CopyToField(pin.name, c.Rest().c_str());
    } else if (StartsWithNoCase(L"SpiceOrder ", c.p)) {
        c.p += 11;
        std::int32_t order = 0;
        // Unreadable, zero and negative numbers all become 0, the mark for no explicit number:
        // "SpiceOrder -2" stores 0.
        pin.spiceOrder = c.Int(order) && order > 0 ? static_cast<std::uint32_t>(order) : 0;
    }
}

// A name with a blank or comment value is skipped before the lookup, so it raises no alert even
// when the name is unknown.
void ParseSymbolAttribute(sSymbol* s, SymbolLineCursor c) {
    std::wstring name;
    if (!c.Word(name)) return;
    c.SkipBlanks();
    const wchar_t* value = c.p;
    if (IsBlankOrCommentLine(value)) return;
    std::int32_t id = LookupAttributeId(name.c_str());
    if (id < 0) {
        SymbolLineCursor number{name.c_str()};
        std::int32_t n = 0;
        // A name that is wholly a number from 1 up serves as the id itself: "39" gives 39. "12a"
        // is refused because the cursor stops at the 'a', and "0" because ids given this way start
        // at 1.
        if (IsDigit(name[0]) && number.Int(n) && !*number.p && n >= 1) id = n;
    }
    if (id < 0) {
        ShowModelAlertFormat(L"Unknown Symbol Attribute: %ls", name.c_str());
        return;
    }
    SetSymbolAttribute(s, id, value);
}

// All five fields must be present; otherwise the line changes nothing.
void ParseWindow(sSymbol* s, SymbolLineCursor c) {
    std::int32_t window, x, y, font;
    std::wstring justify;
    if (!c.Int(window) || !c.Int(x) || !c.Int(y) || !c.Word(justify) || !c.Int(font)) return;
    SetSymbolWindowByNumber(s, window, x, y, JustificationCode(justify.c_str()), font);
}

// The second letter matters only after C and G: "COMPONENT" and "CELL" part at O, "GRAPHIC" and
// "GATE" at R. An unknown word keeps the type the symbol already has.
void ParseSymbolType(sSymbol* s, SymbolLineCursor c) {
    const std::wstring word = c.Rest();
    if (word.empty()) return;
    const wchar_t first = ToUpperLatin1(word[0]);
    const wchar_t second = word.size() > 1 ? ToUpperLatin1(word[1]) : 0;
    switch (first) {
    case L'B': s->type = kSymbolBlock; break;
    case L'C': s->type = second == L'O' ? kSymbolComponent : kSymbolCell; break;
    case L'G': s->type = second == L'R' ? kSymbolGraphic : kSymbolGate; break;
    case L'M': s->type = kSymbolMaster; break;
    case L'P': s->type = kSymbolPin; break;
    default: break;
    }
}

// Fills the next slot of an element kind; a line that cannot be read leaves it free.
template <typename Record, typename Parser>
void ParseElement(SymbolParse& parse, int kind, Record* block, SymbolLineCursor c, Parser parser) {
    std::uint32_t& filled = parse.filled[kind];
    // Keeps the second pass inside the allocated block whatever it reads, and covers a kind with
    // no block at all.
    if (filled >= parse.counted[kind]) return;
    if (parser(c, block[filled])) ++filled;
}

// The first matching keyword takes the line. Empty lines pass silently, while any other unmatched
// line is alerted and skipped without stopping the read.
void ParseSymbolLine(SymbolParse& parse, const wchar_t* line) {
    sSymbol* s = parse.symbol;
    // The keyword includes its trailing blank, so the cursor starts at the first field or at extra
    // blanks before it.
    const auto after = [&](const wchar_t* keyword) {
        return SymbolLineCursor{line + std::wcslen(keyword)};
    };
    const auto is = [&](const wchar_t* keyword) { return StartsWithNoCase(keyword, line); };
    if (is(L"PIN ")) ParseElement(parse, kElemPin, s->pin, after(L"PIN "), ParsePin);
    else if (is(L"LINE ")) ParseElement(parse, kElemLine, s->line, after(L"LINE "), ParseSegment);
    else if (is(L"PINATTR ")) ParsePinAttribute(parse, after(L"PINATTR "));
    else if (is(L"SYMATTR ")) ParseSymbolAttribute(s, after(L"SYMATTR "));
    else if (is(L"WINDOW ")) ParseWindow(s, after(L"WINDOW "));
    else if (is(L"Version 3")) s->version = 3;
    else if (is(L"Version 4")) s->version = 4;
    else if (is(L"SymbolType ")) ParseSymbolType(s, after(L"SymbolType "));
    else if (is(L"CIRCLE ")) ParseElement(parse, kElemCircle, s->circle, after(L"CIRCLE "), ParseSegment);
    else if (is(L"ARC ")) ParseElement(parse, kElemArc, s->arc, after(L"ARC "), ParseArc);
    else if (is(L"RECTANGLE ")) ParseElement(parse, kElemRect, s->rect, after(L"RECTANGLE "), ParseSegment);
    else if (is(L"TEXT ")) ParseElement(parse, kElemText, s->text, after(L"TEXT "), ParseText);
    else if (line[0] && line[0] != L'\n') ShowModelAlertFormat(L"Unknown symbol syntax: \"%ls\"", line);
}

// Cannot overflow for coordinates read from a file: the clamp of 268435455 times 4 is 1073741820,
// which fits in 32 bits.
void ScaleBy4(sPoint& p) {
    p.x *= 4;
    p.y *= 4;
}

} // namespace

std::int32_t LineStyleCode(const wchar_t* word) {
    if (!word || !word[0]) return 0;
    // Leading digits decide and the rest of the word is ignored, so "2x" gives 2.
    if (IsDigit(word[0])) {
        SymbolLineCursor c{word};
        std::int32_t n = 0;
        return c.Int(n) ? n : 0;
    }
    static constexpr const wchar_t* kStyles[] = {L"Dash", L"Dot", L"DashDot", L"DashDotDot"};
    for (int i = 0; i < 4; ++i)
        if (EqualsNoCase(word, kStyles[i])) return i + 1;
    // Names must match in full, so an unknown word such as "Dashed" gives a solid line.
    return 0;
}

int ReadSymbolFile(std::FILE* file, sSymbol* s, bool fromLibrary) {
    FreeSymbolContents(s);
    // A refused file leaves the symbol emptied and still returns 0.
    if (IsProtectedStream(file)) return 0;

    SymbolParse parse{s};
    std::rewind(file);
    // Counts every line that begins with a keyword, readable or not, so a count is an upper bound
    // on the slots needed.
    while (const wchar_t* line = ReadTextLine(file)) {
        for (int kind = 0; kind < kElemKinds; ++kind)
            if (StartsWithNoCase(kElementKeywords[kind], line)) ++parse.counted[kind];
    }
    for (int kind = 0; kind < kElemKinds; ++kind)
        if (parse.counted[kind]) *BlockField(s, kind) = xcalloc(parse.counted[kind] * RecordSize(kind));

    // The counting pass left the stream at its end.
    std::rewind(file);
    while (const wchar_t* line = ReadTextLine(file)) {
        // Comment marks count only in the first column. No element keyword starts with one, so the
        // counting pass needs no such test.
        if (line[0] == L'#' || line[0] == L'*' || line[0] == L';') continue;
        ParseSymbolLine(parse, line);
    }

    for (int kind = 0; kind < kElemKinds; ++kind) {
        if (parse.filled[kind] < parse.counted[kind]) ShowModelAlertFormat(kElementProblems[kind], s->name);
        // Slots no line filled are left out, so an unreadable PIN never becomes a pin at (0, 0).
        *CountField(s, kind) = parse.filled[kind];
        // Either nothing of this kind was listed or no line could be read; a zero count then goes
        // with a null array.
        if (parse.filled[kind] == 0) {
            std::free(*BlockField(s, kind));
            *BlockField(s, kind) = nullptr;
        }
    }

    // Must come before the sort, which orders the pins by these numbers.
    AssignImpliedSpiceOrders(s, fromLibrary);
    SortPinsBySpiceOrder(s->pin, s->nPins);
    // In this mode only the order counts for a symbol from outside the library: sorted pins
    // numbered 2, 5, 7 become 1, 2, 3.
    if (ModelQRCsimMode() && !fromLibrary)
        for (std::uint32_t i = 0; i < s->nPins; ++i) s->pin[i].spiceOrder = i + 1;
    // A positive result is the duplicated pin number, a negative one another ordering problem.
    // Either is only reported, and the symbol keeps its pins.
    const std::int32_t check = CheckSpiceOrder(s->pin, s->nPins);
    if (check != 0 && !ModelQRCsimMode()) {
        if (check > 0)
            ShowModelAlertFormat(L"Symbol \"%ls\" incorrectly defined.\n  Duplicate pin number: %d", s->name, check);
        else
            ShowModelAlertFormat(L"Symbol \"%ls\" incorrectly defined.\n  Pin order problem", s->name);
    }
    for (std::uint32_t i = 0; i < s->nAttributes; ++i) s->attribute[i].window.uflags = 0;
    UpgradeSymbolVersion3(s);
    AssignPinOrientations(s);
    return 0;
}

// The version test and the final assignment make a second call harmless; without them coordinates
// would be scaled by 16. A point (16, -8) becomes (64, -32).
void UpgradeSymbolVersion3(sSymbol* s) {
    if (!s || s->version != 3) return;
    for (std::uint32_t i = 0; i < s->nAttributes; ++i) ScaleBy4(s->attribute[i].window.pnt);
    const auto scaleSegments = [](sLine* list, std::uint32_t n) {
        for (std::uint32_t i = 0; i < n; ++i)
            for (sPoint& p : list[i].pnt) ScaleBy4(p);
    };
    scaleSegments(s->line, s->nLines);
    scaleSegments(s->rect, s->nRects);
    scaleSegments(s->circle, s->nCircles);
    for (std::uint32_t i = 0; i < s->nArcs; ++i)
        for (sPoint& p : s->arc[i].pnt) ScaleBy4(p);
    for (std::uint32_t i = 0; i < s->nTexts; ++i) ScaleBy4(s->text[i].pnt);
    for (std::uint32_t i = 0; i < s->nPins; ++i) {
        ScaleBy4(s->pin[i].pnt);
        // The offset is a distance in the same units as the coordinates, so it scales with them.
        s->pin[i].offset *= 4;
    }
    s->version = 4;
}

// Arcs and texts do not widen the box. A side needs exact equality with an edge, so a pin inside
// the box keeps the orientation it had. At a corner the first test wins: in a box from (0, 0) to
// (64, 96), the pin at (0, 96) gets the bottom side.
void AssignPinOrientations(sSymbol* s) {
    sPoint box[2];
    SetEmptyBox(box);
    for (std::uint32_t i = 0; i < s->nPins; ++i) ExtendBoundsByPoints(box, &s->pin[i].pnt, 1);
    for (std::uint32_t i = 0; i < s->nLines; ++i) ExtendBoundsByPoints(box, s->line[i].pnt, 2);
    for (std::uint32_t i = 0; i < s->nRects; ++i) ExtendBoundsByPoints(box, s->rect[i].pnt, 2);
    for (std::uint32_t i = 0; i < s->nCircles; ++i) ExtendBoundsByPoints(box, s->circle[i].pnt, 2);
    // In a box without height every pin would match the bottom edge. With the vertical tests off,
    // two pins at (0, 0) and (64, 0) get left and right instead.
    const bool hasHeight = box[1].y > box[0].y, hasWidth = box[1].x > box[0].x;
    for (std::uint32_t i = 0; i < s->nPins; ++i) {
        sPin& pin = s->pin[i];
        if (pin.justify != 0) continue;
        if (hasHeight && pin.pnt.y == box[1].y) pin.orientation = kPinSideBottom;
        else if (hasHeight && pin.pnt.y == box[0].y) pin.orientation = kPinSideTop;
        else if (hasWidth && pin.pnt.x == box[0].x) pin.orientation = kPinSideLeft;
        else if (hasWidth && pin.pnt.x == box[1].x) pin.orientation = kPinSideRight;
    }
}

// The first word must be present but its value is dropped. The record is written only after all
// four numbers are read.
bool ParseSegment(SymbolLineCursor c, sLine& out) {
    std::wstring layer, style;
    if (!c.Word(layer)) return false;
    std::int32_t v[4];
    for (std::int32_t& x : v)
        if (!c.Int(x)) return false;
    out.pnt[0] = {v[0], v[1]};
    out.pnt[1] = {v[2], v[3]};
    // The style is optional; a line that ends after the numbers is solid.
    out.style = c.Word(style) ? LineStyleCode(style.c_str()) : 0;
    return true;
}

bool ParseArc(SymbolLineCursor c, sArc& out) {
    std::wstring layer, style;
    if (!c.Word(layer)) return false;
    std::int32_t v[8];
    for (std::int32_t& x : v)
        if (!c.Int(x)) return false;
    // The eight numbers pair up in file order, so the third point is v[4], v[5].
    for (int i = 0; i < 4; ++i) out.pnt[i] = {v[2 * i], v[2 * i + 1]};
    out.style = c.Word(style) ? LineStyleCode(style.c_str()) : 0;
    return true;
}

// Each header test reads from the start, hence the rewinds between them; the last one hands the
// stream back at its start for the caller's own passes.
bool IsProtectedStream(std::FILE* file) {
    std::rewind(file);
    ProtectedBlockState block;
    const bool blockForm = ReadProtectedHeader(file, &block) != 0;
    std::rewind(file);
    DeckLineState state;
    std::uint32_t headerLength = 0;
    const bool signatureForm = !blockForm && CheckProtectedLibraryHeader(file, state, &headerLength) != 0;
    std::rewind(file);
    return blockForm || signatureForm;
}

const wchar_t* BinarySymbolRefusal() {
    return L"The symbol file \"%ls\" is in the older binary symbol format, which cannot be read.\n"
           L"Only text symbol files (.asy) can be used.";
}

// Opens and changes nothing: the stream, the symbol and the flags are ignored, and a null path
// shows as an empty name.
int ReadBinarySymbolFile(std::FILE*, sSymbol*, int, const wchar_t* path) {
    ShowModelAlertFormat(BinarySymbolRefusal(), path ? path : L"");
    return -1;
}

} // namespace tarvex

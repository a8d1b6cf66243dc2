// Creation, freeing, copying and deletion of sheet records, and the sheet
// bounds. Net names are shared pointers: into the sheet's own name list, into
// a label's name field, or to a static text; a copy looks every one of them up
// again in itself, so no pointer of a copy reaches into its source.
#include "schematic/model/schematic_sheet.h"

#include "engine/core/checked_alloc.h"
#include "engine/core/string_utils.h"
#include "frontend/base/file_layer.h"
#include "schematic/model/attribute_table.h"
#include "schematic/model/schematic_geometry.h"
#include "schematic/model/schematic_helpers.h"
#include "schematic/model/sheet_connectivity.h"
#include "schematic/model/symbol_search.h"
#include "schematic/model/symbol_table.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>
#include <utility>
#include <vector>

namespace tarvex {

namespace {

// Manages a sheet as a record of counted heap arrays, where an array that loses its last record is
// freed and its pointer set to null. Freeing goes from the inside out: owned strings and
// per-component blocks, then the arrays, then the record itself. CopySchematic duplicates the
// record and its arrays bitwise, replaces the owned pointers, and restores nets last, once the
// copy has its own names and labels to find them in. Deletion works by address or by mark and
// closes the gap, so pointers to later records of that array go stale. ComputeSchematicBounds
// reads the finished arrays, junctions included, and so runs after they are built.
template <typename T>
T* CopySheetBlock(const T* block, std::uint32_t n) {
    // The count is widened before the multiplication, so the byte size is computed in size_t. The
    // copy is bitwise: pointers inside the records still refer to the source until the caller
    // replaces them.
    return static_cast<T*>(MemDup(block, static_cast<std::size_t>(n) * sizeof(T)));
}

// Removes record index i of a counted array; the block goes when it empties.
template <typename T>
void EraseSheetRecord(T*& block, std::uint32_t& n, std::uint32_t i) {
    // Needs i < n, and whatever the record owns must be freed already, because the move overwrites
    // it. With n = 5 and i = 1 three records slide down one place; for the last record zero bytes
    // move. The block keeps its size.
    std::memmove(block + i, block + i + 1, (n - i - 1) * sizeof(T));
    // A zero count goes with a null block, the same state that MemDup and a zero-filled sheet
    // give.
    if (--n == 0) {
        std::free(block);
        block = nullptr;
    }
}

// The index of the record the address falls in, or -1.
template <typename T>
std::int64_t IndexOfAddress(const T* block, std::uint32_t n, const void* object) {
    // The compare is on bytes, so the address of a field inside a record finds that record too:
    // with 40-byte records, an address 85 bytes past the start gives 85 / 40 = 2.
    if (!block || n == 0) return -1;
    const auto* p = static_cast<const unsigned char*>(object);
    const auto* first = reinterpret_cast<const unsigned char*>(block);
    const auto* end = reinterpret_cast<const unsigned char*>(block + n);
    if (p < first || p >= end) return -1;
    return (p - first) / static_cast<std::ptrdiff_t>(sizeof(T));
}

// Both pointers are nulled after the free, so a second call on the same record does nothing.
void FreeTextContents(sText& text) {
    std::free(text.text);
    std::free(text.netlistText);
    text.text = text.netlistText = nullptr;
}

// Also the length of the component's net array, which has one entry per pin of the symbol; a
// component without a symbol counts as having none.
std::uint32_t PinCountOf(const sComp& comp) {
    const sSymbol* symbol = SymbolOfComp(&comp);
    return symbol ? symbol->nPins : 0;
}

// The index advances only when a record stays, because an erase moves the next record into place
// i. Both block and n are references, so the loop sees the shrinking count and the block that
// becomes null at the end.
template <typename T, typename Free>
void DeleteMarkedIn(T*& block, std::uint32_t& n, std::uint32_t mask, Free freeRecord) {
    for (std::uint32_t i = 0; i < n;) {
        if (block[i].uflags & mask) {
            freeRecord(block[i]);
            EraseSheetRecord(block, n, i);
        } else {
            ++i;
        }
    }
}

// For records whose pointers are borrowed, such as the net of a wire or tap: those names belong to
// the name list or a label and must outlive the record.
constexpr auto NoOwnedContents = [](const auto&) {};

// Deletes the record the address falls in, with what it owns; false when it is not in this array.
template <typename T, typename Free>
bool EraseByAddress(T*& block, std::uint32_t& n, const void* object, Free freeRecord) {
    // The contents are freed before the erase, since the erase moves the following records over
    // this one and its pointers would be lost.
    const std::int64_t i = IndexOfAddress(block, n, object);
    if (i < 0) return false;
    freeRecord(block[i]);
    EraseSheetRecord(block, n, static_cast<std::uint32_t>(i));
    return true;
}

// One row of the offset table: the justification code, then the multipliers that ExtentPart
// applies to width and height.
struct TextBoxRow {
    std::int32_t code;
    // (ox, oy) in halves and wholes of w and h: ox = wx * w / 2 + hx * h / 2, oy likewise.
    std::int32_t oxW, oxH, oyW, oyH;
};
// Offsets of a text line's box corner from its anchor, per justification.
constexpr TextBoxRow kTextBoxRows[10] = {
    {1, 0, 0, 0, 1},   {2, -2, 0, 0, 1},  {4, -1, 0, 0, 2},  {8, -1, 0, 0, 0},  {16, -1, 0, 0, 1},
    {33, 0, 0, 1, 0},  {34, 0, -2, 1, 0}, {36, 0, -1, 2, 0}, {40, 0, -1, 0, 0}, {48, 0, -1, 1, 0},
};

// Null for a code outside the ten rows; AddTextBounds replaces such a code with 1 before it
// dereferences the result.
const TextBoxRow* TextBoxRowOf(std::int32_t code) {
    for (const TextBoxRow& row : kTextBoxRows)
        if (row.code == code) return &row;
    return nullptr;
}

// Half of an extent as the box rules take it: 2 counts the whole, 1 half, -x negative.
std::int32_t ExtentPart(std::int32_t units, std::int32_t extent) {
    // The whole extent is handled apart from the halves because halving truncates: for an extent
    // of 7, one unit gives 3 and two units give 7, where 2 * (7 / 2) would give 6.
    if (units == 2) return extent;
    if (units == -2) return -extent;
    return units * (extent / 2);
}

// Widens the box by every placed line of the text. With code 2 and a line of 30 by 12, ox = -30
// and oy = 6, so the corners are the anchor plus (-30, 6) and plus (0, -6): the text ends at its
// anchor and is centred on it vertically.
void AddTextBounds(sPoint box[2], sText& text) {
    if (text.justify == -1 || !text.text || !text.text[0]) return;
    // The replacement is written into the record, so a text with an unlisted code keeps
    // justification 1 from here on. That is why the text is not const.
    if (!TextBoxRowOf(text.justify)) text.justify = 1;
    const TextBoxRow& row = *TextBoxRowOf(text.justify);
    // Bit 32 marks vertical text, whose box is h wide and w high. Code 33 with a 30 by 12 line
    // gives (0, 15) and (12, -15) from the anchor.
    const bool vertical = (text.justify & 32) != 0;
    std::vector<PlacedText> lines;
    PlaceTextLines(text.text, text.pnt, text.justify, text.font, lines);
    // The sheet's bounds take each line's corners from its offsets, which for an odd
    // extent lie a unit apart from the drawn box.
    for (const PlacedText& line : lines) {
        const TextSize size = TextExtentSize(line.text.c_str(), text.font);
        const std::int32_t w = size.width, h = size.height;
        const std::int32_t ox = ExtentPart(row.oxW, w) + ExtentPart(row.oxH, h);
        const std::int32_t oy = ExtentPart(row.oyW, w) + ExtentPart(row.oyH, h);
        const sPoint anchor = line.anchor;
        sPoint corners[2] = {{anchor.x + ox, anchor.y + oy},
                             vertical ? sPoint{anchor.x + ox + h, anchor.y + oy - w}
                                      : sPoint{anchor.x + ox + w, anchor.y + oy - h}};
        ExtendBoundsByPoints(box, corners, 2);
    }
}

// The box of a label or data label's text for a direction; corner 0 is the larger one.
void LabelCorners(sPoint p, TextSize size, std::uint32_t direction, sPoint out[2]) {
    const std::int32_t x = p.x, y = p.y, w = size.width, h = size.height;
    // Extents below 4 count as a half of 1, so that even an empty text gets a box with some
    // thickness across its direction.
    const auto half = [](std::int32_t extent) { return extent < 4 ? 1 : extent / 2; };
    // Directions 4 and 8 put the box to the left and right of the point, 2 and 1 below and above
    // it in y, with width and height exchanged. Direction 3 centres vertical text on the point's
    // y; the rest centre it on x. Direction 8 at (100, 50) with a 40 by 10 text gives (140, 55)
    // and (100, 45).
    switch (direction) {
    case 4: out[0] = {x, y + half(h)}; out[1] = {x - w, y - half(h)}; break;
    case 8: out[0] = {x + w, y + half(h)}; out[1] = {x, y - half(h)}; break;
    case 2: out[0] = {x + half(h), y}; out[1] = {x - half(h), y - w}; break;
    case 1: out[0] = {x + half(h), y + w}; out[1] = {x - half(h), y}; break;
    case 3: out[0] = {x, y + half(w)}; out[1] = {x - h, y - half(w)}; break;
    default: out[0] = {x + half(w), y}; out[1] = {x - half(w), y - h}; break;
    }
}

// Only adds the offsets, so a caller that wants the box larger passes positive values for corner 0
// and negative ones for corner 1.
void GrowCorners(sPoint c[2], std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1) {
    c[0].x += x0;
    c[0].y += y0;
    c[1].x += x1;
    c[1].y += y1;
}

// Takes one of three forms: a bare square round the point for plain ground and "com" labels, the
// square plus room for the name for flags drawn as a glyph, and otherwise the name's text box with
// a margin.
void AddFlagBounds(sPoint box[2], const sFlag& flag) {
    constexpr std::int32_t s = kSchematicFontSize, d = (2 * s) / 3;
    const bool plain = flag.ioKind == kFlagPlain;
    sPoint square[2] = {{flag.pnt.x - d, flag.pnt.y - d}, {flag.pnt.x + d, flag.pnt.y + d}};
    if (plain && (IsGroundNetName(flag.name) || EqualsNoCase(flag.name, L"com"))) {
        ExtendBoundsByPoints(box, square, 2);
        return;
    }
    if (const wchar_t glyph = FlagGlyphChar(flag)) {
        const TextSize size = TextExtentSize(flag.name, 2);
        const std::int32_t w = size.width, h = size.height;
        // The glyph character tells where the name is drawn: b, d and f need room to the right,
        // the second group half the width on both sides, and of those p also needs the height
        // above and r below.
        if (std::wcschr(L"bdf", glyph)) square[1].x += w;
        if (std::wcschr(L"hjlnpr", glyph)) {
            square[0].x -= w / 2;
            square[1].x += w / 2;
        }
        if (glyph == L'p') square[1].y += h;
        if (glyph == L'r') square[0].y -= h;
        ExtendBoundsByPoints(box, square, 2);
        return;
    }
    const TextSize size = TextExtentSize(flag.name, 2);
    std::uint32_t direction = flag.dir;
    // For a flag that is not plain, a single horizontal bit outweighs the vertical ones: dir 5
    // becomes 4. With both horizontal bits (12) the value stays and LabelCorners centres the text.
    if (!plain && ((flag.dir & 12) == 4 || (flag.dir & 12) == 8)) direction = flag.dir & 12;
    sPoint corners[2];
    LabelCorners(flag.pnt, size, direction, corners);
    // A plain, non-global name gets half a font size as margin and a whole font size more on the
    // larger-y side; ports and global nets get two font sizes on every side.
    if (plain && GlobalNetCode(flag.name) == 0) {
        const std::int32_t m = std::max(1, s / 2);
        GrowCorners(corners, m, m + s, -m, -m);
    } else {
        GrowCorners(corners, 2 * s, 2 * s, -2 * s, -2 * s);
    }
    ExtendBoundsByPoints(box, corners, 2);
}

void AddDataFlagBounds(sPoint box[2], const sDataFlag& flag) {
    constexpr std::int32_t s = kSchematicFontSize;
    const TextSize size = TextExtentSize(flag.shown[0] ? flag.shown : L"???", 2);
    std::uint32_t direction = flag.dir;
    // LabelCorners knows no sums of three wires. 7 is 4 + 2 + 1, where the left wire decides, and
    // 11 is 8 + 2 + 1, where the right one does. From 12 up both horizontal bits are set and the
    // text is centred.
    if (direction == 7) direction = 4;
    else if (direction == 11) direction = 8;
    else if (direction >= 12) direction = 0;
    sPoint corners[2];
    LabelCorners(flag.pnt, size, direction, corners);
    const std::int32_t k = std::max(1, s / 2);
    GrowCorners(corners, k, k + s, -k, -k);
    ExtendBoundsByPoints(box, corners, 2);
}

// Rounds toward zero to a multiple of 4.
std::int32_t DownToFour(std::int32_t v) {
    return (v / 4) * 4;
}

// Expects `to` to be a bitwise copy of the record already, since it takes the component count from
// there. Each pointer a component holds is then either duplicated or nulled; one left as it is
// would be shared with the source and freed twice.
void CopyComps(const sSchematic& from, sSchematic& to) {
    to.comp = CopySheetBlock(from.comp, from.nComps);
    for (std::uint32_t i = 0; i < to.nComps; ++i) {
        sComp& c = to.comp[i];
        c.attribute = CopySheetBlock(from.comp[i].attribute, c.nAttributes);
        for (std::uint32_t k = 0; k < c.nAttributes; ++k) {
            c.attribute[k].value = SafeWcsdup(c.attribute[k].value);
            // Derived texts are not carried over; the copy starts without them.
            c.attribute[k].computed = nullptr;
            c.attribute[k].renamed = nullptr;
        }
        // Stays null until CopySchematic has filled the copy's name list and labels, because the
        // entries must point into those.
        c.net = nullptr;
        c.pwrLegInfo = nullptr;
        c.nPwrLegs = 0;
        c.spritedWindow = nullptr;
        c.ratingIssues = nullptr;
        c.tmpSym = CopySymbol(from.comp[i].tmpSym);
    }
}

} // namespace

void* MemDup(const void* block, std::size_t n) {
    // Returning null for an empty array keeps the rule that a zero count has a null block, so
    // copies need no special case.
    if (!block || n == 0) return nullptr;
    void* copy = xcalloc(n);
    std::memcpy(copy, block, n);
    return copy;
}

sSchematic* NewSchematic() {
    auto* sheet = static_cast<sSchematic*>(xcalloc(sizeof(sSchematic)));
    // The empty sheet's fallback box of 440 by 345 lies within this size, so the bounds pass below
    // leaves it at 880 by 680. The other passes find no wires or pins and add nothing.
    sheet->sheetSize = {880, 680};
    BuildJunctions(sheet);
    ComputeSchematicBounds(sheet);
    BuildNets(sheet);
    NameUnconnectedPins(sheet);
    return sheet;
}

void FreeCompContents(sComp* comp) {
    FreeCompAttributes(comp);
    // Frees the array alone. The names in it are borrowed from the sheet's list, a label or a
    // static text.
    std::free(comp->net);
    comp->net = nullptr;
    std::free(comp->pwrLegInfo);
    comp->pwrLegInfo = nullptr;
    comp->nPwrLegs = 0;
    FreeSymbol(comp->tmpSym);
    comp->tmpSym = nullptr;
    FreeRatingIssues(comp);
}

void FreeRatingIssues(sComp* comp) {
    // The list ends with a null pointer and has no count, so the texts must be freed before the
    // list that leads to them.
    if (comp->ratingIssues)
        for (wchar_t* const* text = comp->ratingIssues; *text; ++text) std::free(*text);
    std::free(comp->ratingIssues);
    comp->ratingIssues = nullptr;
}

// Resets the sheet but keeps the record allocated, so it can be filled again through the same
// pointer. Bounds and sheet size are zeroed as well.
void FreeSchematicContents(sSchematic* sheet) {
    if (!sheet) return;
    std::free(sheet->path);
    // The contents go first, since these loops read the arrays that are freed below. Bridges,
    // wires, taps and flags have no loop because they own nothing.
    for (std::uint32_t i = 0; i < sheet->nComps; ++i) FreeCompContents(&sheet->comp[i]);
    for (std::uint32_t i = 0; i < sheet->nDataFlags; ++i) std::free(sheet->dataFlag[i].expr);
    for (std::uint32_t i = 0; i < sheet->nTexts; ++i) FreeTextContents(sheet->text[i]);
    for (std::uint32_t i = 0; i < sheet->nNetNames; ++i) std::free(sheet->netName[i]);
    for (std::uint32_t i = 0; i < sheet->nBuses; ++i) std::free(sheet->bus[i].name);
    for (void* block : {static_cast<void*>(sheet->comp), static_cast<void*>(sheet->line),
                        static_cast<void*>(sheet->rect), static_cast<void*>(sheet->circle),
                        static_cast<void*>(sheet->arc), static_cast<void*>(sheet->wire),
                        static_cast<void*>(sheet->flag), static_cast<void*>(sheet->dataFlag),
                        static_cast<void*>(sheet->junct), static_cast<void*>(sheet->text),
                        static_cast<void*>(sheet->bridge), static_cast<void*>(sheet->netName),
                        static_cast<void*>(sheet->tap), static_cast<void*>(sheet->bus)})
        std::free(block);
    // These three fields survive the memset: the ports, which only FreeSchematic may release, and
    // the power interval.
    const std::uint32_t nPorts = sheet->nPorts;
    sPort* port = sheet->port;
    const double powerInterval = sheet->powerInterval;
    std::memset(sheet, 0, sizeof *sheet);
    sheet->nPorts = nPorts;
    sheet->port = port;
    sheet->powerInterval = powerInterval;
}

void FreeSchematic(sSchematic* sheet, bool freePorts) {
    if (!sheet) return;
    FreeSchematicContents(sheet);
    // The port list is still reachable here because FreeSchematicContents puts it back. Pass false
    // when another sheet still uses the same list.
    if (freePorts) {
        for (std::uint32_t i = 0; i < sheet->nPorts; ++i) {
            std::free(sheet->port[i].name);
            std::free(sheet->port[i].extra);
        }
        std::free(sheet->port);
    }
    std::free(sheet);
}

sSchematic* CopySchematic(sSchematic* from) {
    if (!from) return nullptr;
    // The source's own pointers first become its canonical ones, so that every
    // name below is found by its text in the copy.
    for (std::uint32_t i = 0; i < from->nComps; ++i) {
        // This changes the source, which is why the parameter is not const. A name the sheet
        // doesn't know is left as it was.
        sComp& c = from->comp[i];
        const std::uint32_t pins = PinCountOf(c);
        for (std::uint32_t k = 0; c.net && k < pins; ++k)
            if (const wchar_t* canonical = FindNetName(from, c.net[k])) c.net[k] = canonical;
    }
    for (std::uint32_t i = 0; i < from->nWires; ++i)
        if (const wchar_t* canonical = FindNetName(from, from->wire[i].net)) from->wire[i].net = canonical;
    for (std::uint32_t i = 0; i < from->nTaps; ++i)
        if (const wchar_t* canonical = FindNetName(from, from->tap[i].net)) from->tap[i].net = canonical;

    // Counts, sizes and bounds come across with this copy, and so does each pointer. A pointer
    // field added to the record must therefore be duplicated or nulled below, or both sheets would
    // free the same block.
    auto* to = static_cast<sSchematic*>(MemDup(from, sizeof(sSchematic)));
    // Ports belong to the netlister's pass over a block; an undo copy has none.
    to->nPorts = 0;
    to->port = nullptr;
    to->path = SafeWcsdup(from->path);
    CopyComps(*from, *to);
    to->line = CopySheetBlock(from->line, from->nLines);
    to->rect = CopySheetBlock(from->rect, from->nRects);
    to->circle = CopySheetBlock(from->circle, from->nCircles);
    to->arc = CopySheetBlock(from->arc, from->nArcs);
    to->flag = CopySheetBlock(from->flag, from->nFlags);
    to->dataFlag = CopySheetBlock(from->dataFlag, from->nDataFlags);
    // At this point the copied record still holds the source's pointer, so duplicating through
    // `to` reads the source's text.
    for (std::uint32_t i = 0; i < to->nDataFlags; ++i) to->dataFlag[i].expr = SafeWcsdup(to->dataFlag[i].expr);
    to->wire = CopySheetBlock(from->wire, from->nWires);
    to->tap = CopySheetBlock(from->tap, from->nTaps);
    to->text = CopySheetBlock(from->text, from->nTexts);
    for (std::uint32_t i = 0; i < to->nTexts; ++i) {
        to->text[i].text = SafeWcsdup(to->text[i].text);
        to->text[i].netlistText = SafeWcsdup(to->text[i].netlistText);
    }
    // Bridges are pairs of borrowed names; they are dropped here and BuildNets collects them anew.
    to->nBridges = 0;
    to->bridge = nullptr;

    // The list and the labels copied above must both be in place before the lookups that follow,
    // since FindNetName searches exactly these two in the copy.
    to->netName = CopySheetBlock(from->netName, from->nNetNames);
    for (std::uint32_t i = 0; i < to->nNetNames; ++i) to->netName[i] = SafeWcsdup(from->netName[i]);
    for (std::uint32_t i = 0; i < to->nComps; ++i) {
        const sComp& source = from->comp[i];
        const std::uint32_t pins = PinCountOf(source);
        // The net array stays null, as CopyComps left it, when the source has none or its symbol
        // has no pins.
        if (!source.net || pins == 0) continue;
        to->comp[i].net = static_cast<const wchar_t**>(xcalloc(pins * sizeof(const wchar_t*)));
        // Looked up by text, so the entry points into the copy. A name found in neither list gives
        // null.
        for (std::uint32_t k = 0; k < pins; ++k) to->comp[i].net[k] = FindNetName(to, source.net[k]);
    }
    for (std::uint32_t i = 0; i < to->nWires; ++i) to->wire[i].net = FindNetName(to, from->wire[i].net);
    for (std::uint32_t i = 0; i < to->nTaps; ++i) to->tap[i].net = FindNetName(to, from->tap[i].net);
    to->junct = CopySheetBlock(from->junct, from->nJuncts);
    to->bus = CopySheetBlock(from->bus, from->nBuses);
    for (std::uint32_t i = 0; i < to->nBuses; ++i) to->bus[i].name = SafeWcsdup(from->bus[i].name);
    return to;
}

void DeleteSchematicObject(sSchematic* sheet, const void* object) {
    if (!sheet || !object) return;
    const auto freeComp = [](sComp& c) { FreeCompContents(&c); };
    const auto freeDataFlag = [](sDataFlag& f) { std::free(f.expr); };
    // The chain of || stops at the first array that holds the address, so the order of arrays
    // doesn't affect the result and at most one record goes. Erasing a flag moves the labels
    // behind it, and with them the name fields that nets may point into, so the nets need
    // rebuilding afterwards.
    EraseByAddress(sheet->comp, sheet->nComps, object, freeComp) ||
        EraseByAddress(sheet->wire, sheet->nWires, object, NoOwnedContents) ||
        EraseByAddress(sheet->tap, sheet->nTaps, object, NoOwnedContents) ||
        EraseByAddress(sheet->flag, sheet->nFlags, object, NoOwnedContents) ||
        EraseByAddress(sheet->dataFlag, sheet->nDataFlags, object, freeDataFlag) ||
        EraseByAddress(sheet->line, sheet->nLines, object, NoOwnedContents) ||
        EraseByAddress(sheet->rect, sheet->nRects, object, NoOwnedContents) ||
        EraseByAddress(sheet->circle, sheet->nCircles, object, NoOwnedContents) ||
        EraseByAddress(sheet->arc, sheet->nArcs, object, NoOwnedContents) ||
        EraseByAddress(sheet->text, sheet->nTexts, object, FreeTextContents) ||
        EraseByAddress(sheet->junct, sheet->nJuncts, object, NoOwnedContents);
}

void DeleteMarkedObjects(sSchematic* sheet, std::uint32_t mask) {
    // With no bits in the mask nothing could match, so the sweeps are skipped. As with single
    // deletions, nets that point into label names need rebuilding once flags are gone.
    if (!sheet || mask == 0) return;
    DeleteMarkedIn(sheet->comp, sheet->nComps, mask, [](sComp& c) { FreeCompContents(&c); });
    DeleteMarkedIn(sheet->flag, sheet->nFlags, mask, NoOwnedContents);
    DeleteMarkedIn(sheet->dataFlag, sheet->nDataFlags, mask, [](sDataFlag& f) { std::free(f.expr); });
    DeleteMarkedIn(sheet->text, sheet->nTexts, mask, FreeTextContents);
    DeleteMarkedIn(sheet->line, sheet->nLines, mask, NoOwnedContents);
    DeleteMarkedIn(sheet->rect, sheet->nRects, mask, NoOwnedContents);
    DeleteMarkedIn(sheet->circle, sheet->nCircles, mask, NoOwnedContents);
    DeleteMarkedIn(sheet->arc, sheet->nArcs, mask, NoOwnedContents);
    DeleteMarkedIn(sheet->wire, sheet->nWires, mask, NoOwnedContents);
    DeleteMarkedIn(sheet->tap, sheet->nTaps, mask, NoOwnedContents);
    DeleteMarkedIn(sheet->junct, sheet->nJuncts, mask, NoOwnedContents);
}

void DeleteEmptyTexts(sSchematic* sheet) {
    if (!sheet) return;
    for (std::uint32_t i = 0; i < sheet->nTexts;) {
        // A null text and a zero-length one count alike. The netlist text goes too, even if it is
        // not empty.
        if (!sheet->text[i].text || !sheet->text[i].text[0]) {
            FreeTextContents(sheet->text[i]);
            EraseSheetRecord(sheet->text, sheet->nTexts, i);
        } else {
            ++i;
        }
    }
}

std::wstring NextFreeInstName(const sSchematic* sheet, const wchar_t* prefix, const sSchematic* other) {
    // The element letter names the part (QN and QP both give Q, L_Ferrite_Bead
    // gives L); a subcircuit is a U, as the netlist writes it with its X in front.
    // A block, without a prefix, is an X: its netlist line keeps that name.
    std::wstring lead = L"X";
    // "QN" gives Q, "x1" gives U and an empty prefix keeps X. Only the first letter matters.
    if (prefix && prefix[0]) {
        const wchar_t letter = ToUpperLatin1(prefix[0]);
        lead.assign(1, letter == L'X' ? L'U' : letter);
    }
    long highest = 0;
    for (const sSchematic* s : {sheet, other}) {
        for (std::uint32_t i = 0; s && i < s->nComps; ++i) {
            const wchar_t* name = GetCompInstName(&s->comp[i]);
            // The name must be longer than the letter, and case is ignored, so "r3" counts for R
            // while a bare "R" doesn't.
            if (!name || std::wcslen(name) <= lead.size() || wcsncasecmp(name, lead.c_str(), lead.size()) != 0)
                continue;
            const wchar_t* digits = name + lead.size();
            // Names such as "R12A" or "Rload" don't take part, as only a pure number after the
            // letter can clash with a generated name.
            if (!std::all_of(digits, digits + std::wcslen(digits), [](wchar_t c) { return c >= L'0' && c <= L'9'; }))
                continue;
            highest = std::max(highest, std::wcstol(digits, nullptr, 10));
        }
    }
    // Gaps are not filled: with R1 and R7 present the result is R8. With no numbered name it ends
    // in 1.
    return lead + std::to_wstring(highest + 1);
}

void GiveFreshInstNames(sSchematic* copies, const sSchematic* sheet) {
    if (!copies) return;
    // Renaming one at a time lets each new name count for the next. A sheet with R1 and R2 that
    // receives copies of both gives R3 first, then R4, because R3 is already among the copies.
    for (std::uint32_t i = 0; i < copies->nComps; ++i) {
        sComp& comp = copies->comp[i];
        const wchar_t* name = GetCompInstName(&comp);
        // Unnamed components are left alone too, so no name is invented for a part that had none.
        if (!name || !name[0] || IsBusNetName(name)) continue;
        // The copies still named as their originals are counted through the sheet;
        // those already renamed count themselves.
        const std::wstring fresh = NextFreeInstName(sheet, GetCompPrefix(&comp), copies);
        SetCompAttribute(&comp, kAttrInstName, fresh.c_str());
    }
}

bool IsPinlessKind5Comp(const sComp* comp) {
    // False when the component has no symbol. FindStackedComps uses this to let such components
    // lie on each other.
    const sSymbol* symbol = SymbolOfComp(comp);
    return symbol && symbol->type == kSymbolMaster && symbol->nPins == 0;
}

const wchar_t* FindStackedComps(sSchematic* sheet) {
    // The result points into this per-thread buffer and holds until the next call on the same
    // thread.
    thread_local std::wstring pair;
    if (!sheet) {
        // Swapping with an empty string gives the memory back, which clear() would not have to do.
        std::wstring().swap(pair);
        return nullptr;
    }
    for (std::uint32_t i = 0; i < sheet->nComps; ++i) {
        const sComp& a = sheet->comp[i];
        for (std::uint32_t k = i + 1; k < sheet->nComps; ++k) {
            const sComp& b = sheet->comp[k];
            // Equal symbol and equal transform mean the same part at the same place in the same
            // orientation. Parts that overlap but are turned or shifted differently don't count.
            if (a.symIdx != b.symIdx || std::memcmp(a.rotation, b.rotation, sizeof a.rotation) != 0) continue;
            if (IsPinlessKind5Comp(&a)) continue;
            pair = std::wstring(GetCompInstName(&a)) + L" and " + GetCompInstName(&b);
            return pair.c_str();
        }
    }
    return nullptr;
}

// Writes the orientation's name and the transform derived from it together, so the text and the
// matrix stay in step.
void SetCompPlacement(sComp* comp, std::int32_t x, std::int32_t y, const wchar_t* orientationName) {
    CopyToField(comp->mirRotStr, orientationName);
    ParseOrientation(orientationName, x, y, comp->rotation);
}

std::int32_t RotateSideJustification(std::int32_t code, const wchar_t* orientationName) {
    // 16 and 48 are the centred codes, with offsets of half the width and half the height in the
    // table above, and turning doesn't move a centre. Names that start with neither R nor M leave
    // the code as it is.
    if (code == 16 || code == 48 || !orientationName) return code;
    if (orientationName[0] != L'R' && orientationName[0] != L'M') return code;
    return RotateJustification(code, orientationName);
}

std::int32_t UnrotateJustification(std::int32_t code, const wchar_t* orientationName) {
    // Inverts RotateJustification by trial: it turns each of the ten codes and returns the first
    // that lands on the given one. Code 0 and a code that none of them reaches come back
    // unchanged.
    if (code == 0) return code;
    for (std::int32_t candidate : {1, 4, 2, 8, 16, 40, 33, 36, 34, 48})
        if (RotateJustification(candidate, orientationName) == code) return candidate;
    return code;
}

void ComputeSchematicBounds(sSchematic* sheet) {
    if (!sheet) return;
    sPoint box[2];
    // The box starts inverted, with its lower corner above its upper one, so that the first point
    // sets both. The tests for an empty axis further down rely on this.
    SetEmptyBox(box);
    const auto kept = [](std::uint32_t uflags) { return (uflags & kMarkOutOfBounds) == 0; };
    for (std::uint32_t i = 0; i < sheet->nTexts; ++i)
        if (kept(sheet->text[i].uflags)) AddTextBounds(box, sheet->text[i]);
    const auto addSegments = [&](const sLine* items, std::uint32_t n) {
        for (std::uint32_t i = 0; i < n; ++i)
            if (kept(items[i].uflags)) ExtendBoundsByPoints(box, items[i].pnt, 2);
    };
    addSegments(sheet->line, sheet->nLines);
    addSegments(sheet->rect, sheet->nRects);
    addSegments(sheet->circle, sheet->nCircles);
    for (std::uint32_t i = 0; i < sheet->nWires; ++i)
        if (kept(sheet->wire[i].uflags)) ExtendBoundsByPoints(box, sheet->wire[i].pnt, 2);
    for (std::uint32_t i = 0; i < sheet->nTaps; ++i)
        if (kept(sheet->tap[i].uflags)) ExtendBoundsByPoints(box, sheet->tap[i].pnt, 2);
    for (std::uint32_t i = 0; i < sheet->nArcs; ++i)
        if (kept(sheet->arc[i].uflags)) ArcBoundBox(sheet->arc[i].pnt, box, false);
    for (std::uint32_t i = 0; i < sheet->nFlags; ++i)
        if (kept(sheet->flag[i].uflags)) AddFlagBounds(box, sheet->flag[i]);
    for (std::uint32_t i = 0; i < sheet->nDataFlags; ++i)
        if (kept(sheet->dataFlag[i].uflags)) AddDataFlagBounds(box, sheet->dataFlag[i]);
    for (std::uint32_t i = 0; i < sheet->nComps; ++i) {
        sComp& comp = sheet->comp[i];
        // Without a resolved symbol there are no extents to compute.
        if (!kept(comp.uflags) || comp.symIdx == -1) continue;
        UpdateCompBoundBox(&comp, false);
        ExtendBoundsByPoints(box, comp.boundBox, 2);
        NormalizeValueSuffix(&comp);
    }
    for (std::uint32_t i = 0; i < sheet->nJuncts; ++i) {
        const sPoint p = sheet->junct[i].pnt;
        // Junctions carry no mark test; each adds a square of 4 units to every side of its point.
        const sPoint square[2] = {{p.x - 4, p.y - 4}, {p.x + 4, p.y + 4}};
        ExtendBoundsByPoints(box, square, 2);
    }
    // Still inverted means nothing was added on this axis. The axes are tested apart, each with
    // its own fallback extent.
    if (box[0].x > box[1].x) {
        box[0].x = 0;
        box[1].x = 440;
    }
    if (box[0].y > box[1].y) {
        box[0].y = 0;
        box[1].y = 345;
    }
    sheet->bounds[0] = {box[0].x - 1, box[0].y - 1};
    sheet->bounds[1] = {box[1].x + 1, box[1].y + 1};
    // The sheet only grows here. A right edge at 901 on an 880-wide sheet gives (902 / 4) * 4 + 4
    // = 904, a multiple of 4 that lies beyond the edge.
    if (sheet->sheetSize.x <= box[1].x) sheet->sheetSize.x = DownToFour(box[1].x + 1) + 4;
    if (sheet->sheetSize.y <= box[1].y) sheet->sheetSize.y = DownToFour(box[1].y + 1) + 4;
}

} // namespace tarvex

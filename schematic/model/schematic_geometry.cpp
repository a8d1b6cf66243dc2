// Orientation table, justification rotation, text extents and component boxes.
// Text widths come from the shipped proportional font at 33 points (the size of
// font index 2), so boxes are the same with and without a display.
#include "schematic/model/schematic_geometry.h"

#include "engine/core/char_classes.h"
#include "engine/core/math_constants.h"
#include "engine/core/string_utils.h"
#include "frontend/base/font_metrics.h"
#include "schematic/model/attribute_table.h"
#include "schematic/model/schematic_helpers.h"
#include "schematic/model/schematic_settings.h"
#include "schematic/model/sheet_connectivity.h"
#include "schematic/model/symbol_table.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <cwchar>
#include <vector>

namespace tarvex {

namespace {

// Places symbols on the sheet: it turns symbol-local points, text anchors and justification codes
// into sheet ones, measures text, and derives boxes and label positions from the results. A
// placement is six integers, a 2x2 matrix plus a translation, and the matrix must be one of eight
// quarter turns or mirrored turns. UpdateCompBoundBox gathers a component's geometry into stored
// boxes, while ComponentTexts gives its texts line by line. FlagTexts uses both to find a free
// spot for a net label, so the boxes must be up to date before it runs. The tables are constant;
// symbols are looked up through SymbolAt.
struct OrientationRow {
    const wchar_t* name;
    // Matrix by rows: x' = m[0]*x + m[1]*y and y' = m[2]*x + m[3]*y.
    std::int32_t m[4];
};

// The row order matters: InverseTransformPoint swaps rows 1 and 3 by index, and row 0 is the
// unrotated fallback. The names must match those in kRotationColumns, which is searched with a
// case-sensitive compare.
constexpr OrientationRow kOrientations[8] = {
    {L"R0", {1, 0, 0, 1}},   {L"R90", {0, -1, 1, 0}}, {L"R180", {-1, 0, 0, -1}}, {L"R270", {0, 1, -1, 0}},
    {L"M0", {-1, 0, 0, 1}},  {L"M90", {0, 1, 1, 0}},  {L"M180", {1, 0, 0, -1}},  {L"M270", {0, -1, -1, 0}},
};

// Indexed by font index. Index 2 has scale 1.5, which the two-thirds factor used by the text code
// brings back to 1.
constexpr double kFontScales[8] = {0.625, 1.0, 1.5, 2.0, 2.5, 3.5, 5.0, 7.0};

// Codes of the rotation table, in its row order, and the sheet codes per orientation.
constexpr std::int32_t kRotatedCodes[10] = {1, 2, 4, 8, 16, 33, 34, 36, 40, 48};
// One orientation's result for each code: codes[i] is what kRotatedCodes[i] turns into, so both
// arrays must keep the same order.
struct RotationColumn {
    const wchar_t* name;
    std::int32_t codes[10];
};
// R0 has no column, and RotateJustification then returns the code as it came. The columns chain
// like the turns themselves: R90 takes 1 to 36 and 36 to 2, and R180 takes 1 straight to 2.
constexpr RotationColumn kRotationColumns[7] = {
    {L"R90", {36, 40, 34, 33, 48, 4, 8, 2, 1, 16}},  {L"R180", {2, 1, 8, 4, 16, 34, 33, 40, 36, 48}},
    {L"R270", {40, 36, 33, 34, 48, 8, 4, 1, 2, 16}}, {L"M0", {2, 1, 4, 8, 16, 34, 33, 36, 40, 48}},
    {L"M90", {36, 40, 33, 34, 48, 4, 8, 1, 2, 16}},  {L"M180", {1, 2, 8, 4, 16, 33, 34, 40, 36, 48}},
    {L"M270", {40, 36, 34, 33, 48, 8, 4, 2, 1, 16}},
};

// Doubles as a validity test: 0 (no justification) and -1 (invisible) are not in the table and
// give -1, which PlaceTextLines uses to drop such texts.
int RotatedCodeIndex(std::int32_t code) {
    for (int i = 0; i < 10; ++i)
        if (kRotatedCodes[i] == code) return i;
    return -1;
}

// Compares the matrix part and ignores the translation. A matrix that is not one of the eight
// gives -1, and the callers fall back to row 0.
int OrientationRowOf(const std::int32_t t[6]) {
    for (int i = 0; i < 8; ++i) {
        const std::int32_t* m = kOrientations[i].m;
        if (m[0] == t[kTa] && m[1] == t[kTb] && m[2] == t[kTc] && m[3] == t[kTd]) return i;
    }
    return -1;
}

// The logo markers' half sizes per k unit.
struct LogoMarker {
    const wchar_t* text;
    std::int32_t halfWidth;
    std::int32_t halfHeight;
};
constexpr LogoMarker kLogoMarkers[2] = {{L"TV", 32, 16}, {L"VLM", 48, 14}};

// The name box of a pin at sheet point (x, y); false for codes without one.
bool PinNameCorners(sPoint p, TextSize size, std::int32_t o, std::int32_t j, sPoint out[2]) {
    // The box starts at the pin and runs away from it, and the offset o lengthens it in that
    // direction. Code 1 at (100, 100) with w 40, h 20 and o 8 gives (100, 90) to (148, 110). Codes
    // from 33 up are vertical and swap width with height.
    const std::int32_t x = p.x, y = p.y, w = size.width, h = size.height;
    switch (j) {
    case 1: out[0] = {x, y - h / 2}; out[1] = {x + w + o, y + h / 2}; return true;
    case 2: out[0] = {x - w - o, y - h / 2}; out[1] = {x, y + h / 2}; return true;
    case 4: out[0] = {x - w / 2, y}; out[1] = {x + w / 2, y + h + o}; return true;
    case 8: out[0] = {x - w / 2, y - h - o}; out[1] = {x + w / 2, y}; return true;
    case 33: out[0] = {x, y - w / 2}; out[1] = {x + h + o, y + w / 2}; return true;
    case 34: out[0] = {x - h - o, y - w / 2}; out[1] = {x, y + w / 2}; return true;
    case 36: out[0] = {x - h / 2, y}; out[1] = {x + h / 2, y + w + o}; return true;
    case 40: out[0] = {x - h / 2, y - w - o}; out[1] = {x + h / 2, y}; return true;
    default: return false;
    }
}

// Points are transformed before they extend the box. For a rectangle two opposite corners are
// enough, because quarter turns and mirrors keep its sides parallel to the axes.
void AddTransformed(sPoint box[2], const std::int32_t t[6], const sPoint* points, int count) {
    for (int i = 0; i < count; ++i) {
        sPoint p = TransformPoint(t, points[i]);
        ExtendBoundsByPoints(box, &p, 1);
    }
}

// Adds the symbol's own texts, skipping invisible and empty ones. The two marker strings are boxed
// by their fixed half sizes, not measured as text.
void AddSymbolTexts(sPoint box[2], const sComp& comp, const sSymbol& sym) {
    for (std::uint32_t i = 0; i < sym.nTexts; ++i) {
        const sText& text = sym.text[i];
        if (text.justify < 0 || !text.text || !text.text[0]) continue;
        sPoint pts[3] = {text.pnt, text.pnt, text.pnt};
        const LogoMarker* logo = nullptr;
        for (const LogoMarker& m : kLogoMarkers)
            if (std::wcscmp(text.text, m.text) == 0) logo = &m;
        if (logo) {
            // The marker's scale is rounded up to a whole number. Font index 7 gives 7.0 * 2/3 =
            // 4.67, so k is 5 and a half width of 32 becomes 160.
            const auto k = std::max<std::int32_t>(
                static_cast<std::int32_t>(std::ceil(FontScaleOf(text.font) * 0.6666666666666666)), 1);
            pts[1] = {text.pnt.x - logo->halfWidth * k, text.pnt.y - logo->halfHeight * k};
            pts[2] = {text.pnt.x + logo->halfWidth * k, text.pnt.y + logo->halfHeight * k};
        } else {
            const TextSize size = TextExtentSize(text.text, text.font);
            TextBoxCorners(text.pnt, size, RotateJustification(text.justify, comp.mirRotStr), pts + 1);
        }
        AddTransformed(box, comp.rotation, pts, 3);
    }
}

void AddSymbolPins(sPoint box[2], const sComp& comp, const sSymbol& sym) {
    for (std::uint32_t i = 0; i < sym.nPins; ++i) {
        const sPin& pin = sym.pin[i];
        // A name that starts with a backslash leaves the whole pin out of the box, its square
        // included.
        if (pin.name[0] == L'\\') continue;
        const sPoint square[2] = {{pin.pnt.x - 4, pin.pnt.y - 4}, {pin.pnt.x + 4, pin.pnt.y + 4}};
        AddTransformed(box, comp.rotation, square, 2);
        // Justification 0 means that no name is shown, so the pin adds just its 8 by 8 square.
        if (pin.justify == 0 || !pin.name[0]) continue;
        const TextSize size = TextExtentSize(pin.name, 2);
        const sPoint p = TransformPoint(comp.rotation, pin.pnt);
        ExtendBoundsByPoints(box, &p, 1);
        sPoint corners[2];
        if (PinNameCorners(p, size, pin.offset, RotateJustification(pin.justify, comp.mirRotStr), corners))
            ExtendBoundsByPoints(box, corners, 2);
    }
}

// Runs after the body box has been stored, so these texts widen boundBox alone. The anchor is
// symbol-local and is transformed first; the text box is then laid out in sheet coordinates with
// the rotated justification.
void AddAttributeWindows(sPoint box[2], const sComp& comp) {
    for (std::uint32_t i = 0; i < comp.nAttributes; ++i) {
        const sAttribute& attr = comp.attribute[i];
        if (attr.window.justify < 0) continue;
        // The instance name comes from GetCompInstName, not from the attribute's stored value;
        // ComponentTexts makes the same choice and the two must agree, or box and text would
        // differ.
        const wchar_t* text = attr.id == kAttrInstName ? GetCompInstName(&comp) : attr.value;
        if (!text || !text[0]) continue;
        const TextSize size = TextExtentSize(text, attr.window.font);
        sPoint pts[3];
        pts[0] = TransformPoint(comp.rotation, attr.window.pnt);
        TextBoxCorners(pts[0], size, RotateJustification(attr.window.justify, comp.mirRotStr), pts + 1);
        ExtendBoundsByPoints(box, pts, 3);
    }
}

} // namespace

// Gives the sheet box of a text from its anchor. The code names the side where the anchor lies: 1
// puts the box to its right, 8 above it, as y grows downwards. Vertical codes swap the sizes: code
// 33 at (0, 0) with width 40 and height 20 gives (0, -20) to (20, 20). Halves are integer
// divisions, so an odd size loses one unit.
void TextBoxCorners(sPoint anchor, TextSize size, std::int32_t j, sPoint out[2]) {
    const std::int32_t x = anchor.x, y = anchor.y, w = size.width, h = size.height;
    switch (j) {
    case 1: out[0] = {x, y - h / 2}; out[1] = {x + w, y + h / 2}; break;
    case 2: out[0] = {x - w, y - h / 2}; out[1] = {x, y + h / 2}; break;
    case 4: out[0] = {x - w / 2, y}; out[1] = {x + w / 2, y + h}; break;
    case 8: out[0] = {x - w / 2, y - h}; out[1] = {x + w / 2, y}; break;
    case 16: out[0] = {x - w / 2, y - h / 2}; out[1] = {x + w / 2, y + h / 2}; break;
    case 33: out[0] = {x, y - w / 2}; out[1] = {x + h, y + w / 2}; break;
    case 34: out[0] = {x - h, y - w / 2}; out[1] = {x, y + w / 2}; break;
    case 36: out[0] = {x - h / 2, y}; out[1] = {x + h / 2, y + w}; break;
    case 40: out[0] = {x - h / 2, y - w}; out[1] = {x + h / 2, y}; break;
    case 48: out[0] = {x - h / 2, y - w / 2}; out[1] = {x + h / 2, y + w / 2}; break;
    default: out[0] = {x + w, y + w}; out[1] = {x - w, y - w}; break;
    }
}

// An index outside 0 to 7 gets the scale of index 2, which keeps a bad font number from reading
// past the table.
double FontScaleOf(std::int32_t fontIndex) {
    return kFontScales[(fontIndex >= 0 && fontIndex < 8) ? fontIndex : 2];
}

// Halves go away from zero: 2.5 gives 3 and -2.5 gives -3. The cast truncates, so the value must
// fit in 32 bits.
std::int32_t RoundAway(double value) {
    return static_cast<std::int32_t>(value >= 0 ? value + 0.5 : value - 0.5);
}

// Rebuilds a clean name from the first letter and the text from the first digit on, then looks it
// up: "m90" becomes "M90", row 5. A wrong first letter raises an alert and counts as R. An unknown
// name raises an alert and gives R0, so transform is filled in either way. The name returned
// points into the constant table and needs no freeing.
void ParseOrientation(const wchar_t* text, std::int32_t tx, std::int32_t ty, std::int32_t transform[6],
                      const wchar_t** matchedName) {
    wchar_t name[8] = {L'R', 0};
    const wchar_t first = text ? text[0] : 0;
    if (first == L'M' || first == L'm') name[0] = L'M';
    else if (first != L'R' && first != L'r') ShowModelAlert(L"Internal Error:  Bad mirror/rotation specified");
    if (text) {
        const wchar_t* digits = text;
        while (*digits && !IsDigit(*digits)) ++digits;
        // Copies at most five characters into positions 1 to 5 of the zeroed buffer of eight, so a
        // terminator remains.
        for (int i = 0; i < 5 && digits[i]; ++i) name[1 + i] = digits[i];
    }
    int row = -1;
    for (int i = 0; i < 8 && row < 0; ++i)
        if (EqualsNoCase(name, kOrientations[i].name)) row = i;
    if (row < 0) {
        ShowModelAlert(L"Internal Error:  Unknown mirror/rotation -- using unrotated");
        row = 0;
    }
    for (int i = 0; i < 4; ++i) transform[i] = kOrientations[row].m[i];
    transform[kTx] = tx;
    transform[kTy] = ty;
    if (matchedName) *matchedName = kOrientations[row].name;
}

const wchar_t* OrientationName(const std::int32_t transform[6]) {
    const int row = OrientationRowOf(transform);
    return kOrientations[row < 0 ? 0 : row].name;
}

// A negative determinant means mirrored: M0 gives -1 * 1 < 0, while R90 gives 0 < -1, which is
// false. The 64-bit products avoid overflow.
bool IsMirroredTransform(const std::int32_t t[6]) {
    return static_cast<std::int64_t>(t[kTa]) * t[kTd] < static_cast<std::int64_t>(t[kTb]) * t[kTc];
}

// Applies the matrix, then the translation. With R90 and a translation of (100, 50), the point
// (10, 0) goes to (100, 60).
sPoint TransformPoint(const std::int32_t t[6], sPoint p) {
    return {t[kTa] * p.x + t[kTb] * p.y + t[kTx], t[kTc] * p.x + t[kTd] * p.y + t[kTy]};
}

// Undoes the turn but not the translation, so a caller with a sheet point must subtract the
// component's origin first. An unknown matrix is treated as R0.
sPoint InverseTransformPoint(sPoint v, const std::int32_t transform[6]) {
    // R90 and R270 are each other's inverse; every other row is its own.
    int row = OrientationRowOf(transform);
    if (row < 0) row = 0;
    else if (row == 1) row = 3;
    else if (row == 3) row = 1;
    const std::int32_t* m = kOrientations[row].m;
    return {m[0] * v.x + m[1] * v.y, m[2] * v.x + m[3] * v.y};
}

// Matches the first two letters in either case, so "Left" gives 1 and "VTop" 33. An unknown or
// shorter word gives 0, and Invisible gives -1. The names that JustificationName returns must keep
// distinct first two letters to be read back.
std::int32_t JustificationCode(const wchar_t* word) {
    static constexpr struct {
        const wchar_t* prefix;
        std::int32_t code;
    } kWords[] = {{L"LE", 1},  {L"RI", 2},  {L"TO", 4},  {L"BO", 8},  {L"CE", 16}, {L"VL", 40},
                  {L"VR", 36}, {L"VT", 33}, {L"VB", 34}, {L"VC", 48}, {L"IN", -1}};
    if (!word || !word[0] || !word[1]) return 0;
    for (const auto& w : kWords)
        if (StartsWithNoCase(w.prefix, word)) return w.code;
    return 0;
}

// Negative codes share one name, and a code without its own case, 0 included, is called Left. A 0
// that is written out therefore comes back as 1.
const wchar_t* JustificationName(std::int32_t code) {
    if (code < 0) return L"Invisible";
    switch (code) {
    case 2: return L"Right";
    case 4: return L"Top";
    case 8: return L"Bottom";
    case 16: return L"Center";
    case 33: return L"VTop";
    case 34: return L"VBottom";
    case 36: return L"VRight";
    case 40: return L"VLeft";
    case 48: return L"VCenter";
    default: return L"Left";
    }
}

std::int32_t RotateJustification(std::int32_t code, const wchar_t* orientationName) {
    const int i = RotatedCodeIndex(code);
    if (i < 0 || !orientationName) return code;
    for (const RotationColumn& column : kRotationColumns)
        if (std::wcscmp(column.name, orientationName) == 0) return column.codes[i];
    return code;
}

// Moves the point towards the side where TextBoxCorners lays the text, so a pin's name starts
// clear of the pin. Centred codes have no such side and stay put.
sPoint OffsetByJustification(sPoint p, std::int32_t distance, std::int32_t code) {
    switch (code) {
    case 1: case 33: p.x += distance; break;
    case 2: case 34: p.x -= distance; break;
    case 4: case 36: p.y += distance; break;
    case 8: case 40: p.y -= distance; break;
    default: break;
    }
    return p;
}

float SchematicCharWidth(wchar_t ch) {
    // Codes beyond Latin-1 take the missing glyph's advance (code 1 has no glyph).
    const std::uint8_t code = (ch >= 0 && ch < 256) ? static_cast<std::uint8_t>(ch) : 1;
    if (code == 0) return 0.0f;
    return static_cast<float>(ShippedFontAdvance(ShippedFont::Proportional, code) * 1.5 * kSchematicFontSize);
}

// Measures the longest line and the number of lines, then scales both for the font. Characters
// whose mask entry is cleared take no width. Null is measured as one blank, and an empty text as
// one line of width 0.
TextSize TextExtentSize(const wchar_t* text, std::int32_t fontIndex) {
    if (!text) text = L" ";
    const std::size_t n = std::wcslen(text);
    std::vector<std::uint8_t> mask(n + 1, 1);
    ComputeOverbarMask(text, mask.data());
    double widest = 0.0, line = 0.0;
    int lines = 0;
    bool inBreak = false, lineOpen = false;
    for (std::size_t i = 0; i < n; ++i) {
        if (!mask[i]) continue;
        const wchar_t c = text[i];
        if (c == L'\r' || c == L'\n') {
            // A run of line breaks ends one line; a leading one counts an empty line.
            if (!inBreak) {
                // Breaks close lines and the last line is closed after the loop. "A\n\nB" counts
                // two lines, "\nA" also two, and "A\n" one, since nothing is open after its break.
                lines += 1;
                widest = std::max(widest, std::ceil(line));
                line = 0.0;
                lineOpen = false;
            }
            inBreak = true;
            continue;
        }
        inBreak = false;
        lineOpen = true;
        line += SchematicCharWidth(c);
    }
    if (lineOpen || lines == 0) {
        lines += 1;
        widest = std::max(widest, std::ceil(line));
    }
    const float pitch = std::trunc(1.5f * kSchematicFontSize + 0.5f);
    const double height = static_cast<double>(pitch) * lines;
    // Widths and pitch were both computed 1.5 times too large for this font size, and the division
    // takes that out. At size 33 the pitch is 50; font index 2 makes s two thirds, so one line is
    // 33 high and two are 67, rounded after the sum rather than per line.
    const double s = FontScaleOf(fontIndex) * 0.6666666666666667 / 1.5;
    return {RoundAway(s * widest), RoundAway(s * height)};
}

// Packs the width into the low 32 bits and the height into the high ones. Going through the
// unsigned type first keeps a negative width from spilling into the height.
std::uint64_t TextExtent(const wchar_t* text, std::int32_t fontIndex) {
    const TextSize size = TextExtentSize(text, fontIndex);
    return static_cast<std::uint32_t>(size.width) |
           (static_cast<std::uint64_t>(static_cast<std::uint32_t>(size.height)) << 32);
}

// The corners are inverted, minimum at the high end and maximum at the low end, so that the first
// point added sets both. ExtendBoundsByPoints relies on a box that started this way or already
// holds real bounds.
void SetEmptyBox(sPoint box[2]) {
    box[0] = {kEmptyBoxExtent, kEmptyBoxExtent};
    box[1] = {-kEmptyBoxExtent, -kEmptyBoxExtent};
}

bool IsEmptyBox(const sPoint box[2]) {
    return box[0].x == kEmptyBoxExtent && box[0].y == kEmptyBoxExtent && box[1].x == -kEmptyBoxExtent &&
           box[1].y == -kEmptyBoxExtent;
}

void ExtendBoundsByPoints(sPoint box[2], const sPoint* points, int count) {
    for (int i = 0; i < count; ++i) {
        box[0].x = std::min(box[0].x, points[i].x);
        box[0].y = std::min(box[0].y, points[i].y);
        box[1].x = std::max(box[1].x, points[i].x);
        box[1].y = std::max(box[1].y, points[i].y);
    }
}

// Extends the box by an arc without resetting it. The first two points are opposite corners of the
// full circle's box; the last two give the directions of the ends. The radius averages the two
// half sizes: corners (0, 0) and (100, 100) give 200 * 0.25 = 50.
void ArcBoundBox(const sPoint p[4], sPoint box[2], bool mirrored) {
    const double cx = (p[0].x + p[1].x) * 0.5, cy = (p[0].y + p[1].y) * 0.5;
    const double r = (std::abs(p[1].y - p[0].y) + std::abs(p[1].x - p[0].x)) * 0.25;
    const double a2 = std::atan2(p[2].y - cy, p[2].x - cx);
    const double a3 = std::atan2(p[3].y - cy, p[3].x - cx);
    // The sweep runs from the fourth point to the third by increasing angle. Mirroring reverses
    // the sense of rotation, so the ends swap; otherwise the box would cover the other part of the
    // circle.
    const double start = mirrored ? a2 : a3;
    const double stop = mirrored ? a3 : a2;
    double span = stop - start;
    // The arc crosses the angle where atan2 jumps from pi to -pi. From 3.0 to -3.0 the span
    // becomes -6.0 + 6.28 = 0.28, the short way across.
    if (stop < start) span += 2.0 * kPi;
    const double step = span / 20.0;
    for (int i = 0; i <= 20; ++i) {
        const double theta = start + i * step;
        const sPoint q = {RoundAway(cx + r * std::cos(theta)), RoundAway(cy + r * std::sin(theta))};
        ExtendBoundsByPoints(box, &q, 1);
    }
}

// Recomputes both stored boxes. A component with no symbol leaves boundBox empty and returns
// before bodyBoundBox is written, so readers must test boundBox first, as LabelObstacles does.
void UpdateCompBoundBox(sComp* comp, bool coarseArcs) {
    SetEmptyBox(comp->boundBox);
    const sSymbol* sym = comp->symIdx >= 0 ? SymbolAt(comp->symIdx) : comp->tmpSym;
    if (!sym) return;
    sPoint* box = comp->boundBox;
    const auto addSegments = [&](const sLine* items, std::uint32_t n) {
        for (std::uint32_t i = 0; i < n; ++i) AddTransformed(box, comp->rotation, items[i].pnt, 2);
    };
    addSegments(sym->line, sym->nLines);
    addSegments(sym->rect, sym->nRects);
    addSegments(sym->circle, sym->nCircles);
    for (std::uint32_t i = 0; i < sym->nArcs; ++i) {
        sPoint q[4];
        for (int k = 0; k < 4; ++k) q[k] = TransformPoint(comp->rotation, sym->arc[i].pnt[k]);
        // The coarse form takes the corners of the full circle: no trigonometry, but a box that
        // may be larger than the arc drawn.
        if (coarseArcs) ExtendBoundsByPoints(box, q, 2);
        else ArcBoundBox(q, box, IsMirroredTransform(comp->rotation));
    }
    AddSymbolTexts(box, *comp, *sym);
    AddSymbolPins(box, *comp, *sym);
    // Must come before the attribute windows are added: this copy holds the symbol's drawing,
    // texts and pins, and labels are kept clear of it separately from the attribute texts.
    comp->bodyBoundBox[0] = box[0];
    comp->bodyBoundBox[1] = box[1];
    AddAttributeWindows(box, *comp);
    if (IsEmptyBox(box)) {
        // A symbol that draws nothing gets a box of zero size at its origin instead of the
        // inverted empty one. bodyBoundBox stays empty in that case.
        box[0] = box[1] = {comp->rotation[kTx], comp->rotation[kTy]};
    }
}

bool EqualRect(const sPoint a[2], const sPoint b[2]) {
    return a[0].x == b[0].x && a[0].y == b[0].y && a[1].x == b[1].x && a[1].y == b[1].y;
}

// Splits a text into lines and appends one PlacedText for each to out, without clearing it. Blank
// lines are dropped, and a code outside the table, such as invisible, adds nothing.
void PlaceTextLines(const wchar_t* text, sPoint anchor, std::int32_t code, std::int32_t font,
                    std::vector<PlacedText>& out) {
    if (!text || !text[0] || RotatedCodeIndex(code) < 0) return;
    std::vector<std::wstring> lines;
    for (const wchar_t* c = text; *c;) {
        const wchar_t* end = c;
        while (*end && *end != L'\r' && *end != L'\n') ++end;
        if (end > c) lines.emplace_back(c, end);
        c = end;
        while (*c == L'\r' || *c == L'\n') ++c;
    }
    if (lines.empty()) return;
    // Codes above the centred one are vertical, and their lines step along x instead of y.
    const bool vertical = code > kJustifyCenter;
    const double pitch = FontScaleOf(font) * 0.6666666666666666 * kSchematicFontSize;
    // A text justified at its bottom ends at the anchor: its first line starts higher up.
    const std::int32_t back = RoundAway(pitch * static_cast<double>(lines.size() - 1));
    if (code == kJustifyBottom) anchor.y -= back;
    if (code == kJustifyVBottom) anchor.x -= back;
    for (std::wstring& line : lines) {
        PlacedText placed{std::move(line), anchor, code, font, {}, false};
        // Measures placed.text because line has been moved from by now.
        TextBoxCorners(anchor, TextExtentSize(placed.text.c_str(), font), code, placed.box);
        out.push_back(std::move(placed));
        (vertical ? anchor.x : anchor.y) += RoundAway(pitch);
    }
}

// Lists a component's visible texts in sheet coordinates: symbol texts, pin names, then
// attributes. Anchors go through the component's transform and codes through RotateJustification;
// an invisible symbol text keeps its -1 there and is dropped by PlaceTextLines.
std::vector<PlacedText> ComponentTexts(const sComp& comp) {
    std::vector<PlacedText> out;
    const sSymbol* symbol = comp.symIdx >= 0 ? SymbolAt(comp.symIdx) : comp.tmpSym;
    if (!symbol) return out;
    for (std::uint32_t k = 0; k < symbol->nTexts; ++k) {
        const sText& t = symbol->text[k];
        PlaceTextLines(t.text, TransformPoint(comp.rotation, t.pnt), RotateJustification(t.justify, comp.mirRotStr),
                       t.font, out);
    }
    for (std::uint32_t k = 0; k < symbol->nPins; ++k) {
        const sPin& pin = symbol->pin[k];
        if (pin.justify == 0 || IsUnwiredPin(pin)) continue;
        const std::int32_t code = RotateJustification(pin.justify, comp.mirRotStr);
        PlaceTextLines(pin.name, OffsetByJustification(TransformPoint(comp.rotation, pin.pnt), pin.offset, code), code,
                       2, out);
    }
    // Marks what has been gathered so far as belonging to the body, so it has to run before the
    // attribute texts are added.
    for (PlacedText& t : out) t.ofBody = true;
    for (std::uint32_t k = 0; k < comp.nAttributes; ++k) {
        const sAttribute& a = comp.attribute[k];
        const wchar_t* text = a.id == kAttrInstName ? GetCompInstName(&comp) : a.value;
        if (a.window.justify < 0 || !IsVisibleAttributeText(text)) continue;
        PlaceTextLines(text, TransformPoint(comp.rotation, a.window.pnt),
                       RotateJustification(a.window.justify, comp.mirRotStr), a.window.font, out);
    }
    return out;
}

// A ground name that does not start with 0 fails this test, so FlagTexts still writes it out as a
// label.
bool IsGroundSymbolFlag(const sFlag& flag) { return IsGroundNetName(flag.name) && flag.name[0] == L'0'; }

namespace {

// Strict comparisons make boxes that share just an edge count as apart. A flat box still overlaps
// one it passes through: a wire at y = 100 hits a box from 90 to 110 but not one from 80 to 100.
bool BoxesOverlap(const sPoint a[2], const sPoint b[2]) {
    return a[0].x < b[1].x && b[0].x < a[1].x && a[0].y < b[1].y && b[0].y < a[1].y;
}

// What a label's name must keep clear of within a region: the spans of the wires
// (a box only touching a wire does not overlap it), the components' bodies and texts.
std::vector<std::array<sPoint, 2>> LabelObstacles(const sSchematic& sheet, const sPoint region[2]) {
    std::vector<std::array<sPoint, 2>> found;
    for (std::uint32_t i = 0; i < sheet.nWires; ++i) {
        const sWire& w = sheet.wire[i];
        const std::array<sPoint, 2> span = {
            sPoint{std::min(w.pnt[0].x, w.pnt[1].x), std::min(w.pnt[0].y, w.pnt[1].y)},
            sPoint{std::max(w.pnt[0].x, w.pnt[1].x), std::max(w.pnt[0].y, w.pnt[1].y)}};
        if (BoxesOverlap(span.data(), region)) found.push_back(span);
    }
    for (std::uint32_t i = 0; i < sheet.nComps; ++i) {
        const sComp& comp = sheet.comp[i];
        // The full box is a quick filter. The body and the separate text boxes are what gets
        // recorded, so free space between a body and its attribute texts stays open to labels.
        if (IsEmptyBox(comp.boundBox) || !BoxesOverlap(comp.boundBox, region)) continue;
        if (!IsEmptyBox(comp.bodyBoundBox)) found.push_back({comp.bodyBoundBox[0], comp.bodyBoundBox[1]});
        for (const PlacedText& t : ComponentTexts(comp)) found.push_back({t.box[0], t.box[1]});
    }
    return found;
}

} // namespace

// Tries six spots around the flag in order of preference and takes the first whose box is clear of
// the obstacles. An empty name or a ground symbol gets no text.
std::vector<PlacedText> FlagTexts(const sSchematic& sheet, const sFlag& flag) {
    std::vector<PlacedText> out;
    if (IsGroundSymbolFlag(flag) || !flag.name[0]) return out;
    const std::int32_t x = flag.pnt.x, y = flag.pnt.y;
    const TextSize size = TextExtentSize(flag.name, 2);
    // Left- and right-justified boxes are centred on y, so this lifts the lower edge to 4 above
    // the flag. A height of 33 gives y - 20 and a box from y - 36 to y - 4.
    const std::int32_t raised = y - 4 - size.height / 2;
    // Above a wire that leaves to the right comes first: a label reads along its wire.
    const struct {
        sPoint anchor;
        std::int32_t code;
    } candidates[] = {
        {{x + 8, raised}, kJustifyLeft}, {{x, y - 8}, kJustifyBottom}, {{x - 8, raised}, kJustifyRight},
        {{x + 16, y}, kJustifyLeft},     {{x - 16, y}, kJustifyRight}, {{x, y + 8}, kJustifyTop},
    };
    // The margin of 32 exceeds the largest shift of a candidate, 16, so one collection of
    // obstacles serves for the six tries.
    const sPoint region[2] = {{x - size.width - 32, y - size.height - 32}, {x + size.width + 32, y + size.height + 32}};
    const std::vector<std::array<sPoint, 2>> obstacles = LabelObstacles(sheet, region);
    const auto clear = [&](const PlacedText& placed) {
        return std::none_of(obstacles.begin(), obstacles.end(),
                            [&](const std::array<sPoint, 2>& o) { return BoxesOverlap(o.data(), placed.box); });
    };
    for (const auto& c : candidates) {
        PlaceTextLines(flag.name, c.anchor, c.code, 2, out);
        if (!out.empty() && clear(out.front())) return out;
        // A rejected placement has to be removed, because PlaceTextLines appends and the next try
        // looks at the first entry.
        out.clear();
    }
    // With no clear spot the label is still shown, centred above the flag, even though it overlaps
    // something.
    PlaceTextLines(flag.name, candidates[1].anchor, candidates[1].code, 2, out);
    return out;
}

} // namespace tarvex

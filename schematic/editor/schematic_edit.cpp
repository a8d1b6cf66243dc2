/*
 * Edits a schematic sheet in place: it finds what lies at a point, marks objects with bits in
 * their uflags, then moves, turns, copies or probes them. Those bits are the state shared between
 * the steps. A stretching move runs MarkAttachedWireEnds, then MoveMarked, then SettleBridgeWires,
 * which lays the pulled wires on square paths. Merged and appended wires carry no net, so
 * GrandUpdate has to follow such an edit before nets and bounds are read. SchematicHistory keeps
 * whole sheet copies for undo and redo, taken by SnapShot before an edit.
 */
#include "schematic/editor/schematic_edit.h"

#include "engine/core/checked_alloc.h"
#include "schematic/model/attribute_table.h"
#include "schematic/model/netlist_writer.h"
#include "schematic/model/schematic_file.h"
#include "schematic/model/schematic_geometry.h"
#include "schematic/model/schematic_helpers.h"
#include "schematic/model/schematic_sheet.h"
#include "schematic/model/sheet_connectivity.h"
#include "schematic/model/symbol_table.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <functional>
#include <queue>
#include <utility>
#include <string>

namespace tarvex {

namespace {

// The reach is a square, not a circle: with tolerance 4, an offset of (4, 4) still counts as near.
bool EditNear(sPoint a, sPoint b, std::int32_t tolerance) {
    return std::abs(a.x - b.x) <= tolerance && std::abs(a.y - b.y) <= tolerance;
}

bool EditSamePoint(sPoint a, sPoint b) { return a.x == b.x && a.y == b.y; }

bool EditInBox(sPoint p, sPoint lo, sPoint hi) { return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y; }

// Projects p onto the segment and clamps the foot to its two ends. For a=(0,0), b=(10,0), the
// point (5,3) has t=0.5 and distance 3, while (14,3) has t=1.4 clamped to 1 and distance 5. A
// segment of no length takes t=0, which avoids dividing by zero and gives the distance to a.
double EditSegmentDistance(sPoint p, sPoint a, sPoint b) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double length2 = dx * dx + dy * dy;
    double t = length2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / length2 : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    const double ex = a.x + t * dx - p.x, ey = a.y + t * dy - p.y;
    return std::sqrt(ex * ex + ey * ey);
}

// Moves the records of one array of src to the end of the same array of dst;
// src's array is left empty. Shared net pointers must have been cleared.
template <class T>
void EditMoveRecords(T*& dst, std::uint32_t& nDst, T*& src, std::uint32_t& nSrc, std::uint32_t mark) {
    if (nSrc == 0) return;
    dst = static_cast<T*>(xrealloc(dst, (nDst + nSrc) * sizeof(T)));
    for (std::uint32_t i = 0; i < nSrc; ++i) {
        // The records are copied member by member, so whatever their pointers own now belongs to
        // dst. That is why src's array is released below with a plain free that leaves the
        // contents of its records alone.
        dst[nDst + i] = src[i];
        // The mark replaces the old bits instead of joining them, so a selection mark held in src
        // does not survive the move.
        dst[nDst + i].uflags = mark;
    }
    nDst += nSrc;
    std::free(src);
    src = nullptr;
    nSrc = 0;
}

// Every drawable object of src moves into dst carrying `mark`; src is freed.
void EditMergeSheet(sSchematic* dst, sSchematic* src, std::uint32_t mark) {
    // Nets and window pointers are dropped before the records change sheets, since a moved record
    // would otherwise still point at data tied to src. The moved wires therefore have no net until
    // connectivity is worked out again, and NetOfHit returns null for them until then.
    ClearNets(src);
    for (std::uint32_t i = 0; i < src->nComps; ++i) src->comp[i].spritedWindow = nullptr;
    for (std::uint32_t i = 0; i < src->nWires; ++i) src->wire[i].net = nullptr;
    EditMoveRecords(dst->comp, dst->nComps, src->comp, src->nComps, mark);
    EditMoveRecords(dst->wire, dst->nWires, src->wire, src->nWires, mark);
    EditMoveRecords(dst->flag, dst->nFlags, src->flag, src->nFlags, mark);
    EditMoveRecords(dst->text, dst->nTexts, src->text, src->nTexts, mark);
    EditMoveRecords(dst->line, dst->nLines, src->line, src->nLines, mark);
    EditMoveRecords(dst->rect, dst->nRects, src->rect, src->nRects, mark);
    EditMoveRecords(dst->circle, dst->nCircles, src->circle, src->nCircles, mark);
    EditMoveRecords(dst->arc, dst->nArcs, src->arc, src->nArcs, mark);
    // By now the eight arrays above are empty and null in src, so freeing it cannot touch the
    // objects that dst has taken over.
    FreeSchematic(src, false);
}

// The array may be relocated by the growth, so the returned reference, like any earlier pointer
// into the array, holds only until the next append to it. The T{} assignment is needed because the
// grown memory starts with undefined contents.
template <class T> T& EditAppendRecord(T*& array, std::uint32_t& count) {
    array = static_cast<T*>(xrealloc(array, (count + 1) * sizeof(T)));
    array[count] = T{};
    return array[count++];
}

template <class T, class Fn> void EditForEach(T* array, std::uint32_t n, Fn fn) {
    for (std::uint32_t i = 0; i < n; ++i) fn(array[i]);
}

// Calls fn on every point of the objects carrying the mask (and the marked wire ends).
template <class Fn> void EditForMarkedPoints(sSchematic* sheet, std::uint32_t mask, Fn fn) {
    // The wire end bits are honoured whatever the mask holds, so a stretched wire gives up its
    // marked end without being marked as a whole. Each end is passed at most once even when
    // several bits match, which keeps a move from being applied twice. Components are not visited
    // here; callers treat them separately.
    EditForEach(sheet->wire, sheet->nWires, [&](sWire& w) {
        const bool whole = (w.uflags & mask) != 0;
        if (whole || (w.uflags & kMarkWireEnd0)) fn(w.pnt[0]);
        if (whole || (w.uflags & kMarkWireEnd1)) fn(w.pnt[1]);
    });
    EditForEach(sheet->flag, sheet->nFlags, [&](sFlag& f) { if (f.uflags & mask) fn(f.pnt); });
    EditForEach(sheet->text, sheet->nTexts, [&](sText& t) { if (t.uflags & mask) fn(t.pnt); });
    EditForEach(sheet->line, sheet->nLines, [&](sLine& l) { if (l.uflags & mask) for (sPoint& p : l.pnt) fn(p); });
    EditForEach(sheet->rect, sheet->nRects, [&](sRect& l) { if (l.uflags & mask) for (sPoint& p : l.pnt) fn(p); });
    EditForEach(sheet->circle, sheet->nCircles,
                [&](sCircle& l) { if (l.uflags & mask) for (sPoint& p : l.pnt) fn(p); });
    EditForEach(sheet->arc, sheet->nArcs, [&](sArc& l) { if (l.uflags & mask) for (sPoint& p : l.pnt) fn(p); });
}


// Whether a wire from a to b would touch only its own two ends: square, no
// connection point strictly inside it, and not lying along another wire.
bool EditWireClear(const sSchematic* sheet, const std::vector<sPoint>& points, sPoint a, sPoint b,
                   std::uint32_t skip) {
    // A slanted wire is refused outright, which makes the caller look for a square route.
    if (a.x != b.x && a.y != b.y) return false;
    for (const sPoint& p : points)
        if (PointOnSegment(p, a, b)) return false;
    // The wire at index skip is the one being laid, so it must not count as an obstacle to itself.
    for (std::uint32_t i = 0; i < sheet->nWires; ++i)
        if (i != skip && (PointInsideWire(a, sheet->wire[i]) || PointInsideWire(b, sheet->wire[i]))) return false;
    return true;
}

// The square path on the grid from a to b with the fewest corners (then the
// shortest) that neither runs through a connection point, nor turns on a wire,
// nor runs along one: a wire drawn on it joins no net the move did not join.
// Empty when a or b is off the grid or no such path lies near the sheet.
std::vector<sPoint> EditRoute(const sSchematic* sheet, const std::vector<sPoint>& points, sPoint a, sPoint b,
                              std::uint32_t skip) {
    constexpr std::int32_t g = kSchematicGridStep;
    // The search visits grid points only, so an end off the grid could never be reached.
    if (a.x % g || a.y % g || b.x % g || b.y % g) return {};
    sPoint lo{std::min({a.x, b.x, sheet->bounds[0].x}), std::min({a.y, b.y, sheet->bounds[0].y})};
    sPoint hi{std::max({a.x, b.x, sheet->bounds[1].x}), std::max({a.y, b.y, sheet->bounds[1].y})};
    // The division rounds towards zero, which for a negative coordinate is inwards. The four extra
    // steps on each side make up for that and leave room to go round the outermost objects.
    lo = {lo.x / g * g - 4 * g, lo.y / g * g - 4 * g};
    hi = {hi.x / g * g + 4 * g, hi.y / g * g + 4 * g};
    const std::int32_t nx = (hi.x - lo.x) / g + 1, ny = (hi.y - lo.y) / g + 1;
    // The cap bounds memory, as each grid point needs four costs and four back links. It also
    // keeps the state number, at most 4,000,000, well within 32 bits, and supports the corner
    // weight chosen below.
    if (static_cast<std::int64_t>(nx) * ny > 1'000'000) return {};
    // Valid only for points inside the box and on the grid; others must be filtered out before the
    // call.
    auto cell = [&](sPoint p) { return static_cast<std::size_t>((p.y - lo.y) / g) * nx + (p.x - lo.x) / g; };
    // Per grid point: 1 a connection point, 2 inside a level wire, 4 inside an upright one.
    std::vector<std::uint8_t> blocked(static_cast<std::size_t>(nx) * ny, 0);
    auto inBox = [&](sPoint p) { return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y; };
    for (const sPoint& p : points)
        if (inBox(p) && p.x % g == 0 && p.y % g == 0) blocked[cell(p)] |= 1;
    for (std::uint32_t i = 0; i < sheet->nWires; ++i) {
        const sWire& w = sheet->wire[i];
        if (i == skip) continue;
        // Rounding the start down may begin the scan one step before the wire, and a slanted
        // wire's box holds points it never meets. PointInsideWire sorts both out, so the loops
        // only need to cover enough points.
        for (std::int32_t y = std::max(lo.y, std::min(w.pnt[0].y, w.pnt[1].y) / g * g);
             y <= std::min(hi.y, std::max(w.pnt[0].y, w.pnt[1].y)); y += g)
            for (std::int32_t x = std::max(lo.x, std::min(w.pnt[0].x, w.pnt[1].x) / g * g);
                 x <= std::min(hi.x, std::max(w.pnt[0].x, w.pnt[1].x)); x += g)
                if (PointInsideWire({x, y}, w)) blocked[cell({x, y})] |= w.pnt[0].y == w.pnt[1].y ? 2 : 4;
    }
    // Opposite directions sit side by side, so d ^ 1 is the reverse of d: 0 and 1 are level, 2 and
    // 3 upright. The reversal test and the d < 2 test below both rely on this order.
    const sPoint step[4] = {{g, 0}, {-g, 0}, {0, g}, {0, -g}};
    // One corner costs as much as a million steps. With at most 1,000,000 grid points, a path that
    // visits no point twice has at most 999,999 steps, so a corner always outweighs length, and
    // length decides only between paths with equally many corners.
    constexpr std::int64_t kCorner = 1'000'000;
    // Cost is kept per grid point and direction of arrival, since whether the next step is a
    // corner depends on how the point was reached.
    std::vector<std::int64_t> cost(blocked.size() * 4, INT64_MAX);
    std::vector<std::int32_t> from(blocked.size() * 4, -1);
    using Entry = std::pair<std::int64_t, std::int32_t>;  // cost, state (cell * 4 + direction)
    std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> queue;
    // All four directions start at cost 0, so the first leg may leave a any way without being
    // charged for a corner.
    for (int d = 0; d < 4; ++d) {
        cost[cell(a) * 4 + d] = 0;
        queue.push({0, static_cast<std::int32_t>(cell(a) * 4 + d)});
    }
    std::int32_t end = -1;
    while (!queue.empty()) {
        const auto [c, state] = queue.top();
        queue.pop();
        // An improved state is pushed again rather than changed in the queue, so an outdated entry
        // turns up later with a higher cost and is skipped here.
        if (c != cost[state]) continue;
        const std::size_t at = state / 4;
        const int dir = state % 4;
        const sPoint p{lo.x + static_cast<std::int32_t>(at % nx) * g, lo.y + static_cast<std::int32_t>(at / nx) * g};
        // The first time b leaves the queue its cost is the lowest possible. The test comes before
        // the one for connection points because b is usually one itself.
        if (EditSamePoint(p, b)) {
            end = state;
            break;
        }
        // A connection point may be reached but not left again, a being the exception, so no path
        // runs through one.
        if (!EditSamePoint(p, a) && (blocked[at] & 1)) continue;
        for (int d = 0; d < 4; ++d) {
            if ((d ^ 1) == dir) continue;
            const bool turn = d != dir && !EditSamePoint(p, a);
            // Any blocked bit forbids a corner. Going straight across a wire is allowed, because
            // two wires that cross in mid-run stay separate, whereas a corner there would put a
            // wire end on the other wire and join them.
            if (turn && blocked[at]) continue;
            const sPoint q{p.x + step[d].x, p.y + step[d].y};
            if (!inBox(q)) continue;
            const std::size_t next = cell(q);
            // A level step may not enter a point inside a level wire, nor an upright step one
            // inside an upright wire, as the new wire would then lie along the old one.
            if (blocked[next] & (d < 2 ? 2 : 4)) continue;
            const std::int64_t nc = c + 1 + (turn ? kCorner : 0);
            const std::size_t ns = next * 4 + d;
            if (nc < cost[ns]) {
                cost[ns] = nc;
                from[ns] = state;
                queue.push({nc, static_cast<std::int32_t>(ns)});
            }
        }
    }
    if (end < 0) return {};
    std::vector<sPoint> path{b};
    for (std::int32_t state = end; from[state] >= 0; state = from[state]) {
        const std::int32_t prev = from[state];
        const std::size_t at = prev / 4;
        const sPoint p{lo.x + static_cast<std::int32_t>(at % nx) * g, lo.y + static_cast<std::int32_t>(at / nx) * g};
        // Only corners and the start are kept. Three steps right and then two down give a, the
        // corner and b: three points for five steps. When a equals b there is no back link to
        // follow, and the path is that single point.
        if (prev % 4 != state % 4 || from[prev] < 0) path.push_back(p);
    }
    std::reverse(path.begin(), path.end());
    if (!EditSamePoint(path.front(), a)) path.insert(path.begin(), a);
    return path;
}

} // namespace

// Rounds to the nearest grid point, halves going away from zero. Negative values are negated first
// because integer division cuts towards zero. With a step of 16, for example, 7 goes to 0, 8 to 16
// and -8 to -16.
sPoint SnapToGrid(sPoint p) {
    auto snap = [](std::int32_t v) {
        const std::int32_t half = kSchematicGridStep / 2;
        return (v >= 0 ? (v + half) / kSchematicGridStep : -((-v + half) / kSchematicGridStep)) * kSchematicGridStep;
    };
    return {snap(p.x), snap(p.y)};
}

void SheetTextBox(const sText& text, sPoint box[2]) {
    std::vector<PlacedText> lines;
    PlaceTextLines(text.text, text.pnt, text.justify, text.font, lines);
    SetEmptyBox(box);
    for (const PlacedText& line : lines) ExtendBoundsByPoints(box, line.box, 2);
    // A text that yields no lines collapses to its anchor point, so callers get a usable box
    // instead of the empty extents set above.
    if (lines.empty()) box[0] = box[1] = text.pnt;
}

// The order of the tests is the priority: flags, pins, wires, texts, then bodies. Bodies come last
// because their boxes are large and would hide whatever lies over them. Within a kind the lowest
// index wins. A pin and a body both report Comp; only a pin hit has a pin number of 0 or more.
SheetHit HitTestSheet(const sSchematic* sheet, sPoint p, std::int32_t tolerance) {
    SheetHit hit;
    if (!sheet) return hit;
    for (std::uint32_t i = 0; i < sheet->nFlags; ++i)
        if (EditNear(sheet->flag[i].pnt, p, tolerance)) return {SheetHitKind::Flag, i, -1};
    if (const SheetHit pin = HitTestPin(sheet, p, tolerance); pin.kind != SheetHitKind::None) return pin;
    for (std::uint32_t i = 0; i < sheet->nWires; ++i)
        if (EditSegmentDistance(p, sheet->wire[i].pnt[0], sheet->wire[i].pnt[1]) <= tolerance)
            return {SheetHitKind::Wire, i, -1};
    for (std::uint32_t i = 0; i < sheet->nTexts; ++i) {
        sPoint box[2];
        SheetTextBox(sheet->text[i], box);
        if (EditInBox(p, {box[0].x - tolerance, box[0].y - tolerance}, {box[1].x + tolerance, box[1].y + tolerance}))
            return {SheetHitKind::Text, i, -1};
    }
    for (std::uint32_t i = 0; i < sheet->nComps; ++i)
        if (EditInBox(p, sheet->comp[i].bodyBoundBox[0], sheet->comp[i].bodyBoundBox[1]))
            return {SheetHitKind::Comp, i, -1};
    return hit;
}

namespace {

// Near the outline of the ellipse in the box (a circle's, or an arc's whole ellipse).
bool NearEllipse(sPoint p, const sPoint box[2], std::int32_t tolerance) {
    const double a = std::abs(box[1].x - box[0].x) / 2.0, b = std::abs(box[1].y - box[0].y) / 2.0;
    // A box with no width or no height would divide by zero below, so it is never hit.
    if (a <= 0 || b <= 0) return false;
    const double dx = (p.x - (box[0].x + box[1].x) / 2.0) / a, dy = (p.y - (box[0].y + box[1].y) / 2.0) / b;
    // The distance is approximate: the point's normalised radius less 1, scaled by the smaller
    // half axis. For the box (0,0) to (20,10), the point (23,5) has radius 1.3, giving 0.3 * 5 =
    // 1.5 although it lies 3 outside the outline.
    return std::abs(std::sqrt(dx * dx + dy * dy) - 1) * std::min(a, b) <= tolerance;
}

} // namespace

bool HitTestAttributeText(const sSchematic* sheet, sPoint p, std::int32_t tolerance, std::uint32_t& comp,
                          std::uint32_t& attribute) {
    // The loops run on the caller's own variables, so on true they hold the indexes of the hit.
    // After false they hold no usable index.
    for (comp = 0; sheet && comp < sheet->nComps; ++comp) {
        const sComp& c = sheet->comp[comp];
        for (attribute = 0; attribute < c.nAttributes; ++attribute) {
            const sAttribute& a = c.attribute[attribute];
            // The instance name comes from GetCompInstName and not from the stored value; the
            // other attributes use their value as it stands.
            const wchar_t* text = a.id == kAttrInstName ? GetCompInstName(&c) : a.value;
            if (a.window.justify < 0 || !IsVisibleAttributeText(text)) continue;
            std::vector<PlacedText> lines;
            // The window point is relative to the symbol, so it goes through the component's
            // matrix, and the justification is turned to match. Without both, a rotated part's
            // text would be sought in the wrong place.
            PlaceTextLines(text, TransformPoint(c.rotation, a.window.pnt),
                           RotateJustification(a.window.justify, c.mirRotStr), a.window.font, lines);
            for (const PlacedText& line : lines)
                if (EditInBox(p, {line.box[0].x - tolerance, line.box[0].y - tolerance},
                              {line.box[1].x + tolerance, line.box[1].y + tolerance}))
                    return true;
        }
    }
    return false;
}

// Returns a letter for the kind, with index pointing into that kind's array, or 0 for no hit, when
// index must not be used. Shapes are hit on their outline only, so a click inside a rectangle goes
// through it.
char HitTestGraphic(const sSchematic* sheet, sPoint p, std::int32_t tolerance, std::uint32_t& index) {
    if (!sheet) return 0;
    for (index = 0; index < sheet->nLines; ++index)
        if (EditSegmentDistance(p, sheet->line[index].pnt[0], sheet->line[index].pnt[1]) <= tolerance) return 'L';
    for (index = 0; index < sheet->nRects; ++index) {
        const sPoint a = sheet->rect[index].pnt[0], c = sheet->rect[index].pnt[1];
        const sPoint b{c.x, a.y}, d{a.x, c.y};
        if (EditSegmentDistance(p, a, b) <= tolerance || EditSegmentDistance(p, b, c) <= tolerance ||
            EditSegmentDistance(p, c, d) <= tolerance || EditSegmentDistance(p, d, a) <= tolerance)
            return 'R';
    }
    for (index = 0; index < sheet->nCircles; ++index)
        if (NearEllipse(p, sheet->circle[index].pnt, tolerance)) return 'C';
    for (index = 0; index < sheet->nArcs; ++index)
        if (NearEllipse(p, sheet->arc[index].pnt, tolerance)) return 'A';
    return 0;
}

SheetHit HitTestPin(const sSchematic* sheet, sPoint p, std::int32_t tolerance) {
    for (std::uint32_t i = 0; sheet && i < sheet->nComps; ++i) {
        const sComp& comp = sheet->comp[i];
        // A component whose symbol is not found has no pins to test and is passed over.
        const sSymbol* symbol = SymbolOfComp(&comp);
        for (std::uint32_t k = 0; symbol && k < symbol->nPins; ++k)
            if (EditNear(PinSheetPoint(comp, symbol->pin[k]), p, tolerance))
                return {SheetHitKind::Comp, i, static_cast<int>(k)};
    }
    return {};
}

// The indexes are checked against the current counts, so a hit that now points past the end of its
// array gives null. The returned pointer is the sheet's own text, not a copy, and can be null for
// a wire or pin that has no net. A hit on a text or a component body has no net either.
const wchar_t* NetOfHit(const sSchematic* sheet, const SheetHit& hit) {
    if (!sheet) return nullptr;
    if (hit.kind == SheetHitKind::Wire && hit.index < sheet->nWires) return sheet->wire[hit.index].net;
    if (hit.kind == SheetHitKind::Flag && hit.index < sheet->nFlags) return sheet->flag[hit.index].name;
    if (hit.kind == SheetHitKind::Comp && hit.pin >= 0 && hit.index < sheet->nComps) {
        const sComp& comp = sheet->comp[hit.index];
        const sSymbol* symbol = SymbolOfComp(&comp);
        if (comp.net && symbol && static_cast<std::uint32_t>(hit.pin) < symbol->nPins) return comp.net[hit.pin];
    }
    return nullptr;
}

namespace {

// The current into a component's pin as the engine's waveform file names it;
// empty for a pin whose device has no current of its own there.
std::wstring PinCurrentTrace(const sComp& comp, std::uint32_t pin) {
    const sSymbol* symbol = SymbolOfComp(&comp);
    if (!symbol || pin >= symbol->nPins) return {};
    const wchar_t letter = CompPrefixLetter(&comp);
    std::wstring name = InstanceNetlistName(&comp);
    // A subcircuit's pin currents go by its instance path, the name its netlist
    // line starts with less the element letter (a block's line keeps an InstName
    // that starts with X), and the pin's name.
    if (letter == 0) {
        const wchar_t* inst = GetCompInstName(&comp);
        if (inst && (inst[0] == L'X' || inst[0] == L'x')) name = inst;
    }
    // The first letter of the name is cut off: a part named XU1 with a pin called out gives
    // Ix(U1:out). A name of one letter or none leaves nothing to refer to and gives an empty
    // string.
    if (letter == L'X' || letter == 0)
        return name.size() > 1 ? L"Ix(" + name.substr(1) + L":" + symbol->pin[pin].name + L")"
                               : std::wstring();
    // The terminal currents of the transistors, by terminal (the pin's netlist order).
    static constexpr struct {
        wchar_t letter;
        const wchar_t* terminals[4];
    } kTerminalCurrents[] = {
        {L'Q', {L"Ic", L"Ib", L"Ie", L"Is"}},
        {L'M', {L"Id", L"Ig", L"Is", L"Ib"}},
        {L'J', {L"Id", L"Ig", L"Is", nullptr}},
        {L'Z', {L"Id", L"Ig", L"Is", nullptr}},
    };
    // An order of 0 means none was set, and the pin's position, counted from 1, stands in. For a Q
    // part named Q1, order 2 picks the second entry and gives Ib(Q1).
    const std::uint32_t order = symbol->pin[pin].spiceOrder ? symbol->pin[pin].spiceOrder : pin + 1;
    for (const auto& device : kTerminalCurrents) {
        if (device.letter != letter) continue;
        // Orders beyond the table, and the null fourth entry of the three-terminal kinds, have no
        // current of their own. The result is then empty, not a guess at another terminal.
        const wchar_t* current = order <= 4 ? device.terminals[order - 1] : nullptr;
        return current ? std::wstring(current) + L"(" + name + L")" : std::wstring();
    }
    // A two-terminal part, and the output pair of a controlled source or switch,
    // carry the element's one current.
    const bool outputPair = order <= 2 && std::wcschr(L"EFGHS", letter);
    return symbol->nPins == 2 || outputPair ? L"I(" + name + L")" : std::wstring();
}

// The pins at the point, the pins of parts with more than two first (a
// two-terminal part's current is also on its body, a transistor's are only on its pins).
std::vector<SheetHit> PinsAtPoint(const sSchematic* sheet, sPoint at) {
    std::vector<SheetHit> pins;
    for (std::uint32_t i = 0; i < sheet->nComps; ++i) {
        const sSymbol* symbol = SymbolOfComp(&sheet->comp[i]);
        for (std::uint32_t k = 0; symbol && k < symbol->nPins; ++k)
            if (EditSamePoint(PinSheetPoint(sheet->comp[i], symbol->pin[k]), at))
                pins.push_back({SheetHitKind::Comp, i, static_cast<int>(k)});
    }
    // The partition is stable, so pins within each group keep the sheet's order and the same click
    // always picks the same trace. Every entry has a symbol, as only parts with one were added
    // above.
    std::stable_partition(pins.begin(), pins.end(), [sheet](const SheetHit& pin) {
        return SymbolOfComp(&sheet->comp[pin.index])->nPins > 2;
    });
    return pins;
}

} // namespace

std::wstring ProbeTraceAt(const sSchematic* sheet, sPoint p, std::int32_t tolerance) {
    if (!sheet) return {};
    // Pins are tried before the general hit test, which would put a flag first and so hide the
    // current of a pin that has a ground flag on it.
    const SheetHit first = HitTestPin(sheet, p, tolerance);
    if (first.kind != SheetHitKind::None) {
        const sComp& comp = sheet->comp[first.index];
        // Further tests use the pin's exact position, not the click, so that only what truly meets
        // this pin is counted.
        const sPoint at = PinSheetPoint(comp, SymbolOfComp(&comp)->pin[first.pin]);
        const wchar_t* net = NetOfHit(sheet, first);
        const bool ground = net && IsGroundNetName(net);
        const std::vector<SheetHit> pins = PinsAtPoint(sheet, at);
        // A label where parts meet names their node.
        bool labelled = false;
        for (std::uint32_t i = 0; i < sheet->nFlags; ++i)
            labelled =
                labelled || (EditSamePoint(sheet->flag[i].pnt, at) && !IsGroundNetName(sheet->flag[i].name));
        // A labelled point where several pins meet gives the node's voltage, for example V(out).
        // With one pin, or no label other than ground, the first pin that has a current decides.
        // If none has, the voltage is the fallback, and ground gives nothing.
        if (!(labelled && pins.size() > 1))
            for (const SheetHit& pin : pins)
                if (std::wstring current =
                        PinCurrentTrace(sheet->comp[pin.index], static_cast<std::uint32_t>(pin.pin));
                    !current.empty())
                    return current;
        return net && !ground ? L"V(" + std::wstring(net) + L")" : std::wstring();
    }
    const SheetHit hit = HitTestSheet(sheet, p, tolerance);
    if (hit.kind == SheetHitKind::Comp) {
        // A body stands for the one current of a two-terminal part; a part of
        // more pins has a current per pin, so its body names none.
        const sSymbol* symbol = SymbolOfComp(&sheet->comp[hit.index]);
        return symbol && symbol->nPins == 2 ? PinCurrentTrace(sheet->comp[hit.index], 0) : std::wstring();
    }
    const wchar_t* net = NetOfHit(sheet, hit);
    return net && !IsGroundNetName(net) ? L"V(" + std::wstring(net) + L")" : std::wstring();
}

void ClearMarks(sSchematic* sheet, std::uint32_t mask) {
    if (!sheet) return;
    auto clear = [mask](auto& record) { record.uflags &= ~mask; };
    EditForEach(sheet->comp, sheet->nComps, clear);
    EditForEach(sheet->wire, sheet->nWires, clear);
    EditForEach(sheet->flag, sheet->nFlags, clear);
    EditForEach(sheet->text, sheet->nTexts, clear);
    EditForEach(sheet->line, sheet->nLines, clear);
    EditForEach(sheet->rect, sheet->nRects, clear);
    EditForEach(sheet->circle, sheet->nCircles, clear);
    EditForEach(sheet->arc, sheet->nArcs, clear);
}

// The hit must come from this sheet in its present state, as neither the sheet nor the index is
// checked here.
void MarkHit(sSchematic* sheet, const SheetHit& hit, std::uint32_t mark) {
    switch (hit.kind) {
    case SheetHitKind::Comp: sheet->comp[hit.index].uflags |= mark; break;
    case SheetHitKind::Wire: sheet->wire[hit.index].uflags |= mark; break;
    case SheetHitKind::Flag: sheet->flag[hit.index].uflags |= mark; break;
    case SheetHitKind::Text: sheet->text[hit.index].uflags |= mark; break;
    case SheetHitKind::None: break;
    }
}

// The corners may come in any order. A component counts only when its whole body box is inside.
// Marks are added to those already set, so a caller that wants a fresh selection clears them
// first.
void SelectInBox(sSchematic* sheet, sPoint a, sPoint b) {
    const sPoint lo{std::min(a.x, b.x), std::min(a.y, b.y)}, hi{std::max(a.x, b.x), std::max(a.y, b.y)};
    EditForEach(sheet->comp, sheet->nComps, [&](sComp& c) {
        if (EditInBox(c.bodyBoundBox[0], lo, hi) && EditInBox(c.bodyBoundBox[1], lo, hi)) c.uflags |= kMarkSelected;
    });
    EditForEach(sheet->wire, sheet->nWires, [&](sWire& w) {
        const bool in0 = EditInBox(w.pnt[0], lo, hi), in1 = EditInBox(w.pnt[1], lo, hi);
        // A wire with one end inside gets only that end's bit, so a later move stretches it
        // instead of carrying it along.
        if (in0 && in1) w.uflags |= kMarkSelected;
        else if (in0) w.uflags |= kMarkWireEnd0;
        else if (in1) w.uflags |= kMarkWireEnd1;
    });
    EditForEach(sheet->flag, sheet->nFlags, [&](sFlag& f) { if (EditInBox(f.pnt, lo, hi)) f.uflags |= kMarkSelected; });
    EditForEach(sheet->text, sheet->nTexts, [&](sText& t) { if (EditInBox(t.pnt, lo, hi)) t.uflags |= kMarkSelected; });
}

// Only components, wires, flags and texts are looked at, so SelectionSheet and what builds on it
// need a mark on at least one of these.
bool HasMarks(const sSchematic* sheet, std::uint32_t mask) {
    if (!sheet) return false;
    bool any = false;
    auto test = [&](const auto& record) { any = any || (record.uflags & mask) != 0; };
    EditForEach(sheet->comp, sheet->nComps, test);
    EditForEach(sheet->wire, sheet->nWires, test);
    EditForEach(sheet->flag, sheet->nFlags, test);
    EditForEach(sheet->text, sheet->nTexts, test);
    return any;
}

// Has to run before the move, because it finds attachments by equal coordinates. Pins, flags and
// wires carrying the mask give the moving points; unmarked pins and flags, and all taps, give the
// staying ones. Pins that IsUnwiredPin reports need no wire to follow them and are left out.
void MarkAttachedWireEnds(sSchematic* sheet, std::uint32_t mask) {
    std::vector<sPoint> moving, staying;
    EditForEach(sheet->comp, sheet->nComps, [&](sComp& c) {
        const sSymbol* symbol = SymbolOfComp(&c);
        for (std::uint32_t k = 0; symbol && k < symbol->nPins; ++k)
            if (!IsUnwiredPin(symbol->pin[k]))
                ((c.uflags & mask) ? moving : staying).push_back(PinSheetPoint(c, symbol->pin[k]));
    });
    EditForEach(sheet->flag, sheet->nFlags, [&](sFlag& f) { ((f.uflags & mask) ? moving : staying).push_back(f.pnt); });
    EditForEach(sheet->tap, sheet->nTaps, [&](sTap& t) { staying.insert(staying.end(), {t.pnt[0], t.pnt[1]}); });
    EditForEach(sheet->wire, sheet->nWires, [&](sWire& w) {
        if (w.uflags & mask) moving.insert(moving.end(), {w.pnt[0], w.pnt[1]});
    });
    EditForEach(sheet->wire, sheet->nWires, [&](sWire& w) {
        if (w.uflags & mask) return;
        for (const sPoint& p : moving) {
            if (EditSamePoint(w.pnt[0], p)) w.uflags |= kMarkWireEnd0;
            if (EditSamePoint(w.pnt[1], p)) w.uflags |= kMarkWireEnd1;
        }
    });
    // A label, pin or tap that stays where a moving point is has no wire end to
    // stretch: a wire of no length yet bridges it, its second end following.
    std::sort(moving.begin(), moving.end(), PointLessYX);
    // Several marked objects can share a point. Without removing the repeats, each of them would
    // add a bridge of its own there.
    moving.erase(std::unique(moving.begin(), moving.end(), EditSamePoint), moving.end());
    std::sort(staying.begin(), staying.end(), PointLessYX);
    for (const sPoint& p : moving) {
        if (!std::binary_search(staying.begin(), staying.end(), p, PointLessYX)) continue;
        sWire& bridge = EditAppendRecord(sheet->wire, sheet->nWires);
        bridge.pnt[0] = bridge.pnt[1] = p;
        // Only the second end carries a bit, so MoveMarked pulls that end along while the first
        // stays on the object left behind.
        bridge.uflags = kMarkBridgeWire | kMarkWireEnd1;
    }
}

void SettleBridgeWires(sSchematic* sheet) {
    if (!sheet) return;
    constexpr std::uint32_t kDrop = 1u << 30;
    // The count is taken before the loop, so the legs appended below are not visited themselves.
    const std::uint32_t count = sheet->nWires;
    for (std::uint32_t i = 0; i < count; ++i) {
        sWire& w = sheet->wire[i];
        const bool bridge = (w.uflags & kMarkBridgeWire) != 0;
        // Besides bridges, unselected wires with a pulled end are settled too. A selected wire
        // moved as a whole and keeps its shape.
        const bool stretched = !(w.uflags & kMarkSelected) && (w.uflags & (kMarkWireEnd0 | kMarkWireEnd1));
        w.uflags &= ~kMarkBridgeWire;
        if (!bridge && !stretched) continue;
        const sPoint a = w.pnt[0], b = w.pnt[1];
        if (EditSamePoint(a, b)) {
            // Deletion waits until after the loop, since removing a wire now would shift the
            // indexes still to be visited. This also clears away bridges whose move came to
            // nothing.
            w.uflags |= kDrop;
            continue;
        }
        // The wire's own ends count as connection points of the others only.
        w.pnt[1] = a;
        // Collected anew for each wire, because an earlier turn may have added legs that this one
        // has to avoid.
        const std::vector<sPoint> points = CollectConnectionPoints(sheet, false);
        if (EditWireClear(sheet, points, a, b, i)) {
            sheet->wire[i].pnt[1] = b;
            continue;
        }
        std::vector<sPoint> path = EditRoute(sheet, points, a, b, i);
        // With no route found, a plain corner is used: from (0,0) to (32,48) the wire goes by way
        // of (32,0). This path is not checked against other objects.
        if (path.size() < 2) path = {a, {b.x, a.y}, b};
        // The mark is read out first, and the wire is addressed by index from here on, because
        // AppendWire may relocate the array and leave the reference w invalid.
        const std::uint32_t mark = sheet->wire[i].uflags;
        sheet->wire[i].pnt[1] = path[1];
        for (std::size_t k = 2; k < path.size(); ++k) AppendWire(sheet, path[k - 1], path[k], mark);
    }
    DeleteMarkedObjects(sheet, kDrop);
}

void MoveMarked(sSchematic* sheet, std::uint32_t mask, sPoint delta) {
    if (!sheet || (delta.x == 0 && delta.y == 0)) return;
    EditForEach(sheet->comp, sheet->nComps, [&](sComp& c) {
        // A component's position is the translation part of its matrix. Its body box is refreshed
        // at once because hit testing, box selection and MarkedCentre all read it.
        if (!(c.uflags & mask)) return;
        c.rotation[kTx] += delta.x;
        c.rotation[kTy] += delta.y;
        UpdateCompBoundBox(&c, false);
    });
    EditForMarkedPoints(sheet, mask, [&](sPoint& p) {
        p.x += delta.x;
        p.y += delta.y;
    });
}

bool MarkedCentre(sSchematic* sheet, std::uint32_t mask, sPoint& centre) {
    sPoint lo{kEmptyBoxExtent, kEmptyBoxExtent}, hi{-kEmptyBoxExtent, -kEmptyBoxExtent};
    auto extend = [&](sPoint p) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    };
    EditForEach(sheet->comp, sheet->nComps, [&](const sComp& c) {
        if (c.uflags & mask) {
            extend(c.bodyBoundBox[0]);
            extend(c.bodyBoundBox[1]);
        }
    });
    EditForMarkedPoints(sheet, mask & ~(kMarkWireEnd0 | kMarkWireEnd1), [&](sPoint& p) { extend(p); });
    // Nothing extended the box, so lo is still above hi. The caller's centre is then left
    // unchanged.
    if (lo.x > hi.x) return false;
    // The centre is snapped so that a quarter turn or mirror about it takes grid points to grid
    // points. With a step of 16, a box from (0,0) to (48,80) has its middle at (24,40), which
    // becomes (32,48).
    centre = SnapToGrid({(lo.x + hi.x) / 2, (lo.y + hi.y) / 2});
    return true;
}

void TransformMarked(sSchematic* sheet, std::uint32_t mask, bool mirror) {
    sPoint centre;
    if (!MarkedCentre(sheet, mask, centre)) return;
    std::int32_t r[6];
    ParseOrientation(mirror ? L"M0" : L"R90", 0, 0, r);
    auto map = [&](sPoint& p) {
        const std::int32_t x = p.x - centre.x, y = p.y - centre.y;
        p = {centre.x + r[kTa] * x + r[kTb] * y, centre.y + r[kTc] * x + r[kTd] * y};
    };
    EditForEach(sheet->comp, sheet->nComps, [&](sComp& c) {
        if (!(c.uflags & mask)) return;
        const std::int32_t* m = c.rotation;
        // The new matrix is r times the component's own, so the turn applies on top of the
        // orientation it already has. It is built in t because m points into the array being
        // replaced, and writing there directly would spoil terms still to be read.
        std::int32_t t[6] = {r[kTa] * m[kTa] + r[kTb] * m[kTc], r[kTa] * m[kTb] + r[kTb] * m[kTd],
                             r[kTc] * m[kTa] + r[kTd] * m[kTc], r[kTc] * m[kTb] + r[kTd] * m[kTd], m[kTx], m[kTy]};
        sPoint origin{m[kTx], m[kTy]};
        map(origin);
        t[kTx] = origin.x;
        t[kTy] = origin.y;
        std::copy(t, t + 6, c.rotation);
        // The orientation name is derived again from the new matrix. Text placement reads the name
        // and the points read the matrix, so the two must agree.
        CopyToField(c.mirRotStr, OrientationName(c.rotation));
        UpdateCompBoundBox(&c, false);
    });
    EditForMarkedPoints(sheet, mask, map);
}

// Copies the whole sheet and deletes from the copy whatever is not selected, leaving the original
// as it was. A wire with only an end marked is dropped too. The caller owns the result, either
// freeing it or handing it to MergeCopies, and must expect null when nothing is selected.
sSchematic* SelectionSheet(sSchematic* sheet) {
    if (!sheet || !HasMarks(sheet, kMarkSelected)) return nullptr;
    constexpr std::uint32_t kDrop = 1u << 30;
    sSchematic* copy = CopySchematic(sheet);
    auto dropUnselected = [](auto& record) {
        if (!(record.uflags & kMarkSelected)) record.uflags |= kDrop;
    };
    EditForEach(copy->comp, copy->nComps, dropUnselected);
    EditForEach(copy->wire, copy->nWires, dropUnselected);
    EditForEach(copy->flag, copy->nFlags, dropUnselected);
    EditForEach(copy->text, copy->nTexts, dropUnselected);
    EditForEach(copy->line, copy->nLines, dropUnselected);
    EditForEach(copy->rect, copy->nRects, dropUnselected);
    EditForEach(copy->circle, copy->nCircles, dropUnselected);
    EditForEach(copy->arc, copy->nArcs, dropUnselected);
    EditForEach(copy->dataFlag, copy->nDataFlags, dropUnselected);
    EditForEach(copy->tap, copy->nTaps, dropUnselected);
    EditForEach(copy->junct, copy->nJuncts, dropUnselected);
    DeleteMarkedObjects(copy, kDrop);
    return copy;
}

void MergeCopies(sSchematic* sheet, sSchematic* copies, std::uint32_t mark) {
    // Names are renewed while the two sheets are still apart, so the copies can be checked against
    // those in use. Old marks are then cleared so that after the merge only the new objects carry
    // an editing mark. The copies sheet is used up by the call.
    GiveFreshInstNames(copies, sheet);
    ClearMarks(sheet, kMarkAllEditing);
    EditMergeSheet(sheet, copies, mark);
}

void DuplicateSelection(sSchematic* sheet, std::uint32_t mark) {
    if (sSchematic* copies = SelectionSheet(sheet)) MergeCopies(sheet, copies, mark);
}

std::wstring SelectionText(sSchematic* sheet) {
    sSchematic* copies = SelectionSheet(sheet);
    if (!copies) return {};
    std::wstring text = SchematicFileText(copies);
    FreeSchematic(copies, false);
    return text;
}

sSchematic* ReadSheetText(const std::wstring& text, const wchar_t* searchContext) {
    std::string bytes;
    bytes.reserve(text.size() * 2);
    for (wchar_t ch : text) {
        // Each character becomes two bytes, low byte first, so R (0x52) is written as 52 00.
        bytes.push_back(static_cast<char>(ch & 0xFF));
        bytes.push_back(static_cast<char>((ch >> 8) & 0xFF));
    }
    // A memory stream of size zero may be refused, so empty text ends here with null, just like a
    // failed open.
    if (bytes.empty()) return nullptr;
    std::FILE* file = fmemopen(bytes.data(), bytes.size(), "rb");
    if (!file) return nullptr;
    sSchematic* sheet = ReadSchematicFile(file, searchContext ? searchContext : L"");
    // The stream reads straight from bytes, so it has to be closed before that string goes out of
    // scope.
    std::fclose(file);
    return sheet;
}

bool AppendComponent(sSchematic* sheet, const wchar_t* symbolName, sPoint at, const wchar_t* instName,
                     const wchar_t* searchContext, std::uint32_t mark) {
    // The part is written as a small schematic of its own and read back, so it is resolved by the
    // same reader as a loaded file. The given name is used as it is; NextInstName can supply a
    // free one.
    std::wstring text = L"Version 4\nSHEET 1 880 680\nSYMBOL " + EscapeSymbolName(symbolName) + L" " +
                        std::to_wstring(at.x) + L" " + std::to_wstring(at.y) + L" R0\n";
    if (instName && instName[0]) text += L"SYMATTR InstName " + std::wstring(instName) + L"\n";
    sSchematic* part = ReadSheetText(text, searchContext);
    if (!part) return false;
    // The symbol must have been found as well as the line read. Otherwise the temporary sheet is
    // freed and the target stays untouched.
    const bool resolved = part->nComps == 1 && part->comp[0].symIdx >= 0;
    if (!resolved) {
        FreeSchematic(part, true);
        return false;
    }
    EditMergeSheet(sheet, part, mark);
    return true;
}

void AppendWire(sSchematic* sheet, sPoint a, sPoint b, std::uint32_t mark) {
    // A wire of no length is ignored, so callers need not filter out path legs that collapse to a
    // point.
    if (a.x == b.x && a.y == b.y) return;
    sWire& wire = EditAppendRecord(sheet->wire, sheet->nWires);
    wire.pnt[0] = a;
    wire.pnt[1] = b;
    wire.uflags = mark;
}

void AppendFlag(sSchematic* sheet, sPoint at, const wchar_t* name, std::uint32_t mark) {
    sFlag& flag = EditAppendRecord(sheet->flag, sheet->nFlags);
    flag.pnt = at;
    CopyToField(flag.name, name);
    flag.uflags = mark;
}

void AppendText(sSchematic* sheet, sPoint at, const wchar_t* text, bool directive, std::uint32_t mark,
                std::int32_t justify, std::int32_t font) {
    sText& record = EditAppendRecord(sheet->text, sheet->nTexts);
    record.pnt = at;
    record.isDirective = directive ? 1 : 0;
    record.justify = justify;
    record.font = font;
    std::wstring lines;
    for (const wchar_t* p = text ? text : L""; *p; ++p) {
        // Line ends are brought to one form: both a lone \n and a \r\n become \r\n, as every \r in
        // the input is dropped and written again before the \n.
        if (*p == L'\n') lines += L"\r\n";
        else if (*p != L'\r') lines += *p;
    }
    record.text = SafeWcsdup(lines.c_str());
    record.uflags = mark;
}

std::wstring NextInstName(const sSchematic* sheet, const wchar_t* symbolName, const wchar_t* searchContext) {
    const sSymbol* symbol = LookupSymbol(symbolName, searchContext ? searchContext : L"");
    // An unknown symbol passes a null prefix on and leaves the choice of name to NextFreeInstName.
    return NextFreeInstName(sheet, symbol ? GetSymbolPrefix(symbol) : nullptr);
}

std::vector<sPoint> DanglingWireEnds(const sSchematic* sheet) {
    std::vector<sPoint> ends;
    if (!sheet) return ends;
    std::vector<sPoint> points = CollectConnectionPoints(sheet, false);
    std::sort(points.begin(), points.end(), PointLessYX);
    for (std::uint32_t i = 0; i < sheet->nWires; ++i)
        for (const sPoint& p : sheet->wire[i].pnt) {
            const auto [first, last] = std::equal_range(points.begin(), points.end(), p, PointLessYX);
            // The list holds a point once for each thing that meets there, the wire's own end
            // included. One entry therefore means nothing else is attached, while two wires
            // meeting end to end give two and neither end is reported.
            if (last - first == 1) ends.push_back(p);
        }
    return ends;
}

void GrandUpdate(sSchematic* sheet) {
    if (!sheet) return;
    UpdateConnectivity(sheet);
    ComputeSchematicBounds(sheet);
}

SchematicHistory::~SchematicHistory() { Clear(); }

// Objects still being placed are removed and editing marks cleared on the copy alone, so a stored
// step holds neither a half-placed part nor an old selection. The caller owns the copy.
sSchematic* CopyAsSaved(sSchematic* sheet) {
    sSchematic* copy = CopySchematic(sheet);
    if (!copy) return nullptr;
    DeleteMarkedObjects(copy, kMarkPlacing);
    ClearMarks(copy, kMarkAllEditing);
    return copy;
}

sSchematic* SchematicHistory::Copy(sSchematic* sheet) { return CopyAsSaved(sheet); }

void SchematicHistory::SnapShot(sSchematic* sheet) {
    if (!sheet) return;
    // The test must come before the push. Saved at depth 2 and undone to depth 1, 2 > 1 shows that
    // the saved state lies among the redo steps about to be freed. After the push the depth would
    // be 2 again, and the new edit would pass for the saved state.
    if (m_savedStep != kNoSavedStep && m_savedStep > m_undo.size()) m_savedStep = kNoSavedStep;  // its redo step goes
    m_undo.push_back(Copy(sheet));
    for (sSchematic* step : m_redo) FreeSchematic(step, false);
    m_redo.clear();
}

// Takes the newest step off one stack and puts a copy of the current sheet on the other, so undo
// and redo mirror each other and the undo depth changes by one. The returned sheet passes to the
// caller, and current stays the caller's as well. With nothing to step to, it returns null and
// copies nothing.
sSchematic* SchematicHistory::Step(std::vector<sSchematic*>& from, std::vector<sSchematic*>& to,
                                   sSchematic* current) {
    if (from.empty()) return nullptr;
    to.push_back(Copy(current));
    sSchematic* step = from.back();
    from.pop_back();
    return step;
}

sSchematic* SchematicHistory::Undo(sSchematic* current) {
    return Step(m_undo, m_redo, current);
}

sSchematic* SchematicHistory::Redo(sSchematic* current) {
    return Step(m_redo, m_undo, current);
}

void SchematicHistory::Clear() {
    // With both stacks emptied, depth 0 is the present state, which therefore counts as saved.
    m_savedStep = 0;
    for (sSchematic* step : m_undo) FreeSchematic(step, false);
    for (sSchematic* step : m_redo) FreeSchematic(step, false);
    m_undo.clear();
    m_redo.clear();
}

} // namespace tarvex

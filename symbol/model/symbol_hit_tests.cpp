// Distances, label boxes and the hit tests of the symbol view.
#include "symbol/model/symbol_hit_tests.h"

#include "schematic/model/attribute_table.h"
#include "schematic/model/schematic_geometry.h"
#include "symbol/model/symbol_view_state.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cwchar>
#include <numbers>
#include <string>
#include <utility>

namespace tarvex {

namespace {

// Finds which item of a symbol lies under a point and which points of a shape lie in a selection
// box. The Find functions return an index into the symbol's arrays, or -1 for a null symbol or no
// hit. Pins, attribute windows and texts are tried by anchor first and then by the box of their
// label, whose size comes from the caller's text measure. Lines, circles and arcs are compared by
// squared distance and the nearest one within reach wins, while rectangles are taken in array
// order. The shared measure object below holds no data, and the symbol is only read.
class ShippedMeasure final : public SymbolTextMeasure {
public:
    TextSize Extent(const wchar_t* text, std::int32_t fontIndex) const override {
        return TextExtentSize(text, fontIndex);
    }
};

// The 64-bit parameter widens a coordinate difference before it is multiplied: 50000 squared is
// 2500000000, too large for 32 bits.
std::int64_t Square(std::int64_t v) {
    return v * v;
}

std::int64_t PointDistanceSquared(double x, double y, sPoint p) {
    const double d = (p.x - x) * (p.x - x) + (p.y - y) * (p.y - y);
    // Adding 0.5 before the cut rounds to the nearest whole number, so a point 2.1 units away
    // gives 4.41 and then 4, a hit in Nearest, while 2.2 units gives 4.84 and then 5, a miss.
    return static_cast<std::int64_t>(d + 0.5);
}

// Outside the box of the corners grown by 4 on every side (edges count inside).
bool OutsideGrownBox(const sPoint* pts, int count, sPoint p) {
    // The corners may come in any order, so the limits are sorted out here. For curves and
    // segments this is a cheap first rejection; FindRectAt uses it as the whole test.
    std::int32_t x0 = pts[0].x, x1 = pts[0].x, y0 = pts[0].y, y1 = pts[0].y;
    for (int i = 1; i < count; ++i) {
        x0 = std::min(x0, pts[i].x);
        x1 = std::max(x1, pts[i].x);
        y0 = std::min(y0, pts[i].y);
        y1 = std::max(y1, pts[i].y);
    }
    return p.x < x0 - 4 || p.x > x1 + 4 || p.y < y0 - 4 || p.y > y1 + 4;
}

bool Within(std::int32_t a, std::int32_t b, std::int32_t n) {
    // One operand is widened first so that the difference of two far-apart coordinates cannot
    // overflow.
    return std::abs(static_cast<std::int64_t>(a) - b) <= n;
}

// The logo texts have boxes of their own; the size of any other text is measured.
bool TextBox(const sText& t, const SymbolTextMeasure& measure, sPoint box[2]) {
    const double s = FontScaleOf(t.font);
    // The logo box is centred on the anchor and ignores the justification. ka and kb are half
    // sizes: at scale 1 "TV" reaches 20 units to each side and 11 up and down, a box of 40 by 22.
    const auto logoBox = [&](double ka, double kb) {
        const std::int32_t a = static_cast<std::int32_t>(ka * s + 0.5),
                           b = static_cast<std::int32_t>(kb * s + 0.5);
        box[0] = {t.pnt.x - a, t.pnt.y - b};
        box[1] = {t.pnt.x + a, t.pnt.y + b};
        return true;
    };
    if (t.text && std::wcscmp(t.text, L"TV") == 0) return logoBox(20.000000000000004, 10.666666666666668);
    if (t.text && std::wcscmp(t.text, L"VLM") == 0) return logoBox(36.00000000000001, 9.333333333333334);
    return LabelBox(t.pnt, measure.Extent(t.text, t.font), 0, t.justify, true, box);
}

std::int32_t Half(std::int32_t v) {
    // Rounds down for negative values too, so 7 gives 3 and -3 gives -2. A label 7 high therefore
    // spans 3 units on either side of its anchor.
    return static_cast<std::int32_t>(std::floor(v / 2.0));
}

template <typename Distance> std::int32_t Nearest(std::uint32_t n, Distance distance) {
    std::int32_t best = -1;
    std::int64_t bestDistance = 0;
    for (std::uint32_t i = 0; i < n; ++i) {
        const std::int64_t d = distance(i);
        // The strict comparison lets the lower index win a tie.
        if (best < 0 || d < bestDistance) {
            best = static_cast<std::int32_t>(i);
            bestDistance = d;
        }
    }
    // Squared distances up to 4 count as a hit: an offset of (2, 0) gives 4 and hits, (1, 2) gives
    // 5 and misses.
    return best >= 0 && bestDistance < 5 ? best : -1;
}

} // namespace

const SymbolTextMeasure& ShippedSymbolTextMeasure() {
    // Built on the first call and kept until the program ends, so callers may hold the reference.
    static const ShippedMeasure measure;
    return measure;
}

std::int64_t SegmentDistanceSquared(const sPoint seg[2], sPoint p) {
    if (OutsideGrownBox(seg, 2, p)) return kFarDistanceSquared;
    const sPoint a = seg[0], b = seg[1];
    const auto intervalDistance = [](std::int32_t v, std::int32_t lo, std::int32_t hi) -> std::int64_t {
        if (lo > hi) std::swap(lo, hi);
        return v < lo ? lo - v : v > hi ? v - hi : 0;
    };
    // Level and upright segments are handled apart because the general formula divides by the
    // slope and by the x difference. A segment of zero length also ends here and is measured as a
    // point.
    if (a.y == b.y) return Square(intervalDistance(p.x, a.x, b.x)) + Square(p.y - a.y);
    if (a.x == b.x) return Square(p.x - a.x) + Square(intervalDistance(p.y, a.y, b.y));
    const double m = static_cast<double>(b.y - a.y) / (b.x - a.x);
    const double c = a.y - m * a.x;
    // Foot of the perpendicular from p, held in whole units. For a segment from (0, 0) to (10, 10)
    // and p (4, 2), m is 1 and c is 0, the foot is (3, 3) and the squared distance is 2.
    const std::int32_t xf = RoundAway((p.x / m + p.y - c) / (m + 1 / m));
    const std::int32_t yf = RoundAway(m * xf + c);
    // A foot beyond the segment does not count, so the nearer end is measured instead: for p (12,
    // 12) on the same segment that is (10, 10), squared distance 8.
    if (xf < std::min(a.x, b.x) || xf > std::max(a.x, b.x) || yf < std::min(a.y, b.y) ||
        yf > std::max(a.y, b.y))
        return std::min(Square(p.x - a.x) + Square(p.y - a.y), Square(p.x - b.x) + Square(p.y - b.y));
    return Square(p.x - xf) + Square(p.y - yf);
}

std::int64_t EllipseDistanceSquared(const sPoint corners[2], sPoint p) {
    if (OutsideGrownBox(corners, 2, p)) return kFarDistanceSquared;
    const double cx = (corners[0].x + corners[1].x) / 2.0, cy = (corners[0].y + corners[1].y) / 2.0;
    const double rx = std::abs(corners[1].x - corners[0].x) / 2.0,
                 ry = std::abs(corners[1].y - corners[0].y) / 2.0;
    // The outline is sampled about every 0.1 unit along the larger radius: radius 10 gives 628
    // points. At least one point is taken, so a box of zero size still has a distance.
    const int n = std::max(1, static_cast<int>(20 * std::numbers::pi * std::max(rx, ry) + 0.5));
    std::int64_t best = kFarDistanceSquared;
    for (int k = 0; k < n; ++k) {
        const double a = 2 * std::numbers::pi * k / n;
        best = std::min(best, PointDistanceSquared(cx + rx * std::cos(a), cy + ry * std::sin(a), p));
    }
    return best;
}

std::int64_t ArcDistanceSquared(const sPoint pts[4], sPoint p) {
    // Only the first two points bound the arc. The other two give directions from the centre and
    // may lie outside the box.
    if (OutsideGrownBox(pts, 2, p)) return kFarDistanceSquared;
    const double cx = (pts[0].x + pts[1].x) / 2.0, cy = (pts[0].y + pts[1].y) / 2.0;
    const double rx = std::abs(pts[1].x - pts[0].x) / 2.0, ry = std::abs(pts[1].y - pts[0].y) / 2.0;
    const int n = static_cast<int>(20 * std::numbers::pi * std::max(rx, ry) + 5);
    if (n < 0) return kFarDistanceSquared;
    const double ae = std::atan2(pts[3].y - cy, pts[3].x - cx);
    double as = std::atan2(pts[2].y - cy, pts[2].x - cx);
    // The samples run from the angle of pts[3] upwards to that of pts[2], so the latter must not
    // be smaller. With 2.5 and -2.5 radians, the second becomes about 3.78 and the sweep about
    // 1.28.
    if (as < ae) as += 2 * std::numbers::pi;
    std::int64_t best = kFarDistanceSquared;
    // Unlike the closed ellipse, both ends are sampled, hence k up to and including n.
    for (int k = 0; k <= n; ++k) {
        const double a = n ? ae + k * (as - ae) / n : ae;
        best = std::min(best, PointDistanceSquared(cx + rx * std::cos(a), cy + ry * std::sin(a), p));
    }
    return best;
}

// Expects ordered limits, and the edges count as inside. A line from (0, 0) to (20, 0) against a
// box from (0, -5) to (10, 5) gives kItemPoint0 when dragging and 0 otherwise. With xmax 20 both
// ends are inside, and kItemSelected replaces the point bits.
std::uint32_t FlagPointsInBox(std::int32_t xmin, std::int32_t ymin, std::int32_t xmax, std::int32_t ymax,
                              const sPoint* points, int count, bool drag) {
    std::uint32_t bits = 0;
    int inside = 0;
    for (int k = 0; k < count; ++k) {
        if (points[k].x >= xmin && points[k].x <= xmax && points[k].y >= ymin && points[k].y <= ymax) {
            bits |= kItemPoint0 << k;
            ++inside;
        }
    }
    if (inside == count) return kItemSelected;
    return drag ? bits : 0;
}

bool LabelBox(sPoint a, TextSize size, std::int32_t d, std::int32_t code, bool centredAllowed,
              sPoint box[2]) {
    // A vertical label (bit 32) takes the box of its horizontal placement with
    // width and height exchanged.
    std::int32_t W = size.width, H = size.height;
    if ((code & 32) != 0) {
        std::swap(W, H);
        code &= ~32;
    }
    // Stores the smaller corner first, the order PointInsideBox relies on.
    const auto set = [&](std::int32_t x0, std::int32_t x1, std::int32_t y0, std::int32_t y1) {
        box[0] = {x0, y0};
        box[1] = {x1, y1};
        return true;
    };
    // For an anchor at (0, 0), size 30 by 12 and d 4, code 1 gives x 4 to 34 and y -6 to 6. Code
    // 33 exchanges the sizes first and gives x 4 to 16 and y -15 to 15.
    switch (code) {
    case 1:
        return set(a.x + d, a.x + d + W, a.y - Half(H), a.y + Half(H));
    case 2:
        return set(a.x - d - W, a.x - d, a.y - Half(H), a.y + Half(H));
    case 4:
        return set(a.x - Half(W), a.x + Half(W), a.y + d, a.y + d + H);
    case 8:
        return set(a.x - Half(W), a.x + Half(W), a.y - d - H, a.y - d);
    case 16:
        if (!centredAllowed) return false;
        return set(a.x - Half(W), a.x + Half(W), a.y - Half(H), a.y + Half(H));
    default:
        // The box is left unset for other codes, so callers must test the result before reading
        // it.
        return false;
    }
}

bool PointInsideBox(const sPoint box[2], sPoint p) {
    // The edges count as outside, so a box of zero width or height contains no point.
    return p.x > box[0].x && p.x < box[1].x && p.y > box[0].y && p.y < box[1].y;
}

namespace {

// The first item whose anchor lies within 4 units of p on both axes; -1 when none.
template <class Item> std::int32_t AnchorAt(const Item* items, std::uint32_t n, sPoint p) {
    for (std::uint32_t i = 0; i < n; ++i)
        if (Within(items[i].pnt.x, p.x, 4) && Within(items[i].pnt.y, p.y, 4))
            return static_cast<std::int32_t>(i);
    return -1;
}

} // namespace

std::int32_t FindPinAt(const sSymbol* s, sPoint p, const SymbolTextMeasure& measure) {
    if (!s) return -1;
    // All anchors are tried before any label, so a label lying over another pin's anchor does not
    // hide that pin.
    if (const std::int32_t anchored = AnchorAt(s->pin, s->nPins, p); anchored >= 0) return anchored;
    for (std::uint32_t i = 0; i < s->nPins; ++i) {
        const sPin& pin = s->pin[i];
        sPoint box[2];
        if (pin.justify == 0) continue;
        if (LabelBox(pin.pnt, measure.Extent(pin.name, 2), pin.offset, pin.justify, false, box) &&
            PointInsideBox(box, p))
            return static_cast<std::int32_t>(i);
    }
    return -1;
}

std::int32_t FindAttributeWindowAt(const sSymbol* s, sPoint p, const SymbolTextMeasure& measure) {
    if (!s) return -1;
    for (std::uint32_t i = 0; i < s->nAttributes; ++i) {
        const sTextWindow& w = s->attribute[i].window;
        // The reach here is 2 units, against 4 for pins and texts. Windows with a negative justify
        // are skipped in both passes.
        if (w.justify >= 0 && Within(w.pnt.x, p.x, 2) && Within(w.pnt.y, p.y, 2))
            return static_cast<std::int32_t>(i);
    }
    for (std::uint32_t i = 0; i < s->nAttributes; ++i) {
        const sTextWindow& w = s->attribute[i].window;
        if (w.justify < 0) continue;
        // The box is measured from the text the attribute displays; with nothing to display, only
        // the anchor can be hit.
        const std::wstring text = AttributeDisplayString(s, s->attribute[i].id);
        if (text.empty()) continue;
        sPoint box[2];
        if (LabelBox(w.pnt, measure.Extent(text.c_str(), w.font), 0, w.justify, true, box) &&
            PointInsideBox(box, p))
            return static_cast<std::int32_t>(i);
    }
    return -1;
}

std::int32_t FindTextAt(const sSymbol* s, sPoint p, const SymbolTextMeasure& measure) {
    if (!s) return -1;
    // The anchor test does not look at the string, so a text can be picked by its anchor whatever
    // it contains.
    if (const std::int32_t anchored = AnchorAt(s->text, s->nTexts, p); anchored >= 0) return anchored;
    for (std::uint32_t i = 0; i < s->nTexts; ++i) {
        sPoint box[2];
        if (TextBox(s->text[i], measure, box) && PointInsideBox(box, p)) return static_cast<std::int32_t>(i);
    }
    return -1;
}

std::int32_t FindLineAt(const sSymbol* s, sPoint p) {
    if (!s) return -1;
    return Nearest(s->nLines, [&](std::uint32_t i) { return SegmentDistanceSquared(s->line[i].pnt, p); });
}

std::int32_t FindCircleAt(const sSymbol* s, sPoint p) {
    if (!s) return -1;
    // Only the outline counts: the centre of a circle of radius 10 is at squared distance 100 and
    // misses.
    return Nearest(s->nCircles, [&](std::uint32_t i) { return EllipseDistanceSquared(s->circle[i].pnt, p); });
}

std::int32_t FindArcAt(const sSymbol* s, sPoint p) {
    if (!s) return -1;
    return Nearest(s->nArcs, [&](std::uint32_t i) { return ArcDistanceSquared(s->arc[i].pnt, p); });
}

std::int32_t FindRectAt(const sSymbol* s, sPoint p) {
    if (!s) return -1;
    // The inside counts as well, and of overlapping rectangles the lowest index wins. For corners
    // (0, 0) and (10, 10), the point (14, 5) hits and (15, 5) misses.
    for (std::uint32_t i = 0; i < s->nRects; ++i)
        if (!OutsideGrownBox(s->rect[i].pnt, 2, p)) return static_cast<std::int32_t>(i);
    return -1;
}

std::int32_t FindRectEdgeAt(const sSymbol* s, sPoint p) {
    if (!s) return -1;
    for (std::uint32_t i = 0; i < s->nRects; ++i) {
        const sPoint* c = s->rect[i].pnt;
        const std::int32_t x0 = std::min(c[0].x, c[1].x), x1 = std::max(c[0].x, c[1].x);
        const std::int32_t y0 = std::min(c[0].y, c[1].y), y1 = std::max(c[0].y, c[1].y);
        const bool inX = p.x >= x0 && p.x <= x1, inY = p.y >= y0 && p.y <= y1;
        const auto near = [](std::int32_t a, std::int32_t b) {
            return std::abs(static_cast<std::int64_t>(a) - b) < 4;
        };
        // A point must lie within the span of an edge and at most 3 units from it. For corners (0,
        // 0) and (10, 10), (5, 3) hits, the middle (5, 5) misses, and so does (-1, -1), which is
        // outside both spans.
        if ((inX && (near(p.y, y0) || near(p.y, y1))) || (inY && (near(p.x, x0) || near(p.x, x1))))
            return static_cast<std::int32_t>(i);
    }
    return -1;
}

} // namespace tarvex

#include "waveform/plot/plot_annotations.h"

#include "waveform/plot/plot_gestures.h"
#include "waveform/plot/plot_view_model.h"

#include <algorithm>
#include <cmath>
#include <tuple>
#include <utility>

namespace tarvex {
namespace {

constexpr double kCos20 = 0.939692620785908;
constexpr double kSin20 = 0.342020143325669;

double Distance(PlotPoint a, PlotPoint b) { return std::hypot(a.x - b.x, a.y - b.y); }

int TruncatedInt(double v) {
    if (!(v < 2147483647.0)) return 2147483647;
    return static_cast<int>(v);
}

bool Between(double v, double a, double b) { return v >= std::min(a, b) && v <= std::max(a, b); }

// The box of a press and a release, grown by one unit on every side.
struct PickBox {
    double x0, x1, y0, y1;
    PickBox(PlotPoint a, PlotPoint b)
        : x0(std::min(a.x, b.x) - 1.0), x1(std::max(a.x, b.x) + 1.0), y0(std::min(a.y, b.y) - 1.0),
          y1(std::max(a.y, b.y) + 1.0) {}
    bool Holds(PlotPoint p) const { return p.x >= x0 && p.x <= x1 && p.y >= y0 && p.y <= y1; }
};

void GraphicView(const sPane& pane, int axis, const sAnnoGraphic& g, PlotPoint out[2]) {
    out[0] = AnnoToView(pane, axis, g.m_pt[0]);
    out[1] = AnnoToView(pane, axis, g.m_pt[1]);
}

PlotRect TextBoxOf(const sPane& pane, int axis, const sAnnoText& t, const PlotTextMeasurer& measurer) {
    return AnnoTextBox(AnnoToView(pane, axis, t.m_pt), measurer.TextExtent(t.m_text), t.m_justify);
}

bool GraphicHit(int kind, PlotPoint p, const PlotPoint v[2], double tolerance) {
    const PlotPoint a = v[0], b = v[1];
    if (kind == kAnnoLine || kind == kAnnoArrow) {
        if (std::min(Distance(p, a), Distance(p, b)) < tolerance) return true;
        if (SegmentDistanceSquared(p, a, b) < tolerance) return true;
        if (kind == kAnnoLine) return false;
        PlotPoint c, d;
        ArrowBarbs(a, b, kPlotFontSize, c, d);
        return Distance(p, c) < tolerance || SegmentDistanceSquared(p, b, c) < tolerance ||
               SegmentDistanceSquared(p, b, d) < tolerance;
    }
    if (kind == kAnnoRect) {
        const PlotPoint corners[5] = {a, {a.x, b.y}, b, {b.x, a.y}, a};
        for (int k = 0; k < 4; ++k)
            if (SegmentDistanceSquared(p, corners[k], corners[k + 1]) < tolerance) return true;
        return false;
    }
    return EllipseDistanceSquared(p, a, b) < tolerance;
}

// Visits every annotation whose unit names an axis of its pane, in the order
// of the hit test; the visitor returns true to stop.
template <class Visit> bool VisitAnnotations(const std::vector<sPane>& panes, Visit&& visit) {
    static constexpr int kGraphicOrder[4] = {kAnnoLine, kAnnoArrow, kAnnoRect, kAnnoCircle};
    for (std::size_t pi = 0; pi < panes.size(); ++pi) {
        const sPane& pane = panes[pi];
        for (int kind : kGraphicOrder) {
            const std::vector<sAnnoGraphic>& list = GraphicList(pane, kind);
            for (std::size_t i = 0; i < list.size(); ++i) {
                const int axis = FindAxisByUnit(pane, list[i].m_units);
                if (axis >= 0 && visit(static_cast<int>(pi), kind, static_cast<int>(i), axis)) return true;
            }
        }
        for (std::size_t i = 0; i < pane.m_annoTexts.size(); ++i) {
            const sAnnoText& t = pane.m_annoTexts[i];
            const int axis = FindAxisByUnit(pane, t.m_units);
            if (axis >= 0 && !t.m_text.empty() && visit(static_cast<int>(pi), kAnnoText, static_cast<int>(i), axis))
                return true;
        }
    }
    return false;
}

// The points a box looks at, in view coordinates.
std::vector<PlotPoint> BoxPoints(const sPane& pane, int kind, int index, int axis, const PlotTextMeasurer& measurer) {
    if (kind == kAnnoText) {
        const PlotRect r = TextBoxOf(pane, axis, pane.m_annoTexts[static_cast<std::size_t>(index)], measurer);
        return {r.origin, {r.Right(), r.Top()}};
    }
    PlotPoint v[2];
    GraphicView(pane, axis, GraphicList(pane, kind)[static_cast<std::size_t>(index)], v);
    std::vector<PlotPoint> points{v[0], v[1]};
    if (kind == kAnnoArrow && !(v[0] == v[1])) {
        PlotPoint c, d;
        ArrowBarbs(v[0], v[1], kPlotFontSize, c, d);
        points.push_back(c);
        points.push_back(d);
    }
    return points;
}

// A sprite of the record in view coordinates, with its follow flags.
AnnoSprite SpriteOf(const sPane& pane, int paneIndex, int kind, int index, int axis, std::uint32_t flags, bool copy) {
    AnnoSprite s;
    s.kind = kind;
    if (!copy) {
        s.sourcePane = paneIndex;
        s.sourceIndex = index;
    }
    if (kind == kAnnoText) {
        s.text = pane.m_annoTexts[static_cast<std::size_t>(index)];
        s.text.m_pt = AnnoToView(pane, axis, s.text.m_pt);
        s.text.m_flags = kAnnoFlagBoth;
    } else {
        s.graphic = GraphicList(pane, kind)[static_cast<std::size_t>(index)];
        GraphicView(pane, axis, s.graphic, s.graphic.m_pt);
        s.graphic.m_flags = flags;
    }
    return s;
}

std::size_t ListSize(const sPane& pane, int kind) {
    return kind == kAnnoText ? pane.m_annoTexts.size() : GraphicList(pane, kind).size();
}

// Whether a sprite's slot still exists (an undo may have replaced the panes).
bool SlotExists(const std::vector<sPane>& panes, const AnnoSprite& item) {
    return item.sourcePane >= 0 && item.sourcePane < static_cast<int>(panes.size()) && item.sourceIndex >= 0 &&
           static_cast<std::size_t>(item.sourceIndex) < ListSize(panes[static_cast<std::size_t>(item.sourcePane)], item.kind);
}

void HideInPane(sPane& pane, int kind, int index, std::uint32_t flags) {
    if (index < 0 || static_cast<std::size_t>(index) >= ListSize(pane, kind)) return;
    if (kind == kAnnoText)
        pane.m_annoTexts[static_cast<std::size_t>(index)].m_flags = flags;
    else
        GraphicList(pane, kind)[static_cast<std::size_t>(index)].m_flags = flags;
}

void Take(std::vector<sPane>& panes, AnnotationSprites& sprites, int pi, int kind, int index, int axis,
          std::uint32_t flags, bool copy) {
    sPane& pane = panes[static_cast<std::size_t>(pi)];
    sprites.items.push_back(SpriteOf(pane, pi, kind, index, axis, flags, copy));
    if (!copy) HideInPane(pane, kind, index, kind == kAnnoText ? kAnnoFlagBoth : flags);
}

void RemoveAnnotation(sPane& pane, int kind, int index) {
    if (kind == kAnnoText)
        pane.m_annoTexts.erase(pane.m_annoTexts.begin() + index);
    else {
        std::vector<sAnnoGraphic>& list = GraphicList(pane, kind);
        list.erase(list.begin() + index);
    }
}

} // namespace

std::vector<sAnnoGraphic>& GraphicList(PaneAnnotations& pane, int kind) {
    switch (kind) {
    case kAnnoArrow: return pane.m_annoArrows;
    case kAnnoRect: return pane.m_annoRects;
    case kAnnoCircle: return pane.m_annoCircles;
    default: return pane.m_annoLines;
    }
}
const std::vector<sAnnoGraphic>& GraphicList(const PaneAnnotations& pane, int kind) {
    return GraphicList(const_cast<PaneAnnotations&>(pane), kind);
}

int FindAxisByUnit(const sPane& pane, std::wstring_view units) {
    for (int k = 0; k < pane.m_nYaxes && k < kPlotMaxYAxes; ++k)
        if (pane.m_yUnits[static_cast<std::size_t>(k)] == units) return k;
    return -1;
}

PlotPoint AnnoToView(const sPane& pane, int axis, PlotPoint data) {
    const std::size_t a = static_cast<std::size_t>(std::clamp(axis, 0, kPlotMaxYAxes - 1));
    PlotPoint v;
    v.x = pane.m_xScale * (pane.m_xLog ? std::log10(data.x) : data.x) + pane.m_xOffset;
    if (pane.m_yLog[a] != 0)
        v.y = data.y <= 0.0 ? pane.m_plotRect.Bottom() : pane.m_yScale[a] * std::log10(data.y) + pane.m_yOffset[a];
    else
        v.y = pane.m_yScale[a] * data.y + pane.m_yOffset[a];
    return v;
}

PlotPoint AnnoFromView(const sPane& pane, int axis, PlotPoint view) {
    const std::size_t a = static_cast<std::size_t>(std::clamp(axis, 0, kPlotMaxYAxes - 1));
    PlotPoint d;
    d.x = (view.x - pane.m_xOffset) / pane.m_xScale;
    if (pane.m_xLog) d.x = std::pow(10.0, d.x);
    d.y = (view.y - pane.m_yOffset[a]) / pane.m_yScale[a];
    if (pane.m_yLog[a] != 0) d.y = std::pow(10.0, d.y);
    return d;
}

int SegmentDistanceSquared(PlotPoint p, PlotPoint a, PlotPoint b) {
    const auto endDistance = [](double pv, double av, double bv) {
        if (Between(pv, av, bv)) return 0.0;
        return std::min(std::trunc(std::fabs(av - pv)), std::trunc(std::fabs(bv - pv)));
    };
    if (a.y == b.y) {
        const double dx = endDistance(p.x, a.x, b.x), dy = p.y - a.y;
        return TruncatedInt(dx * dx + dy * dy);
    }
    if (a.x == b.x) {
        const double dy = endDistance(p.y, a.y, b.y), dx = p.x - a.x;
        return TruncatedInt(dx * dx + dy * dy);
    }
    const double m = (b.y - a.y) / (b.x - a.x), c = a.y - m * a.x;
    const double xf = std::round((p.y + p.x / m - c) / (m + 1.0 / m));
    const double yf = std::round(m * xf + c);
    if (Between(xf, a.x, b.x) && Between(yf, a.y, b.y))
        return TruncatedInt((p.x - xf) * (p.x - xf) + (p.y - yf) * (p.y - yf));
    const double da = (p.x - a.x) * (p.x - a.x) + (p.y - a.y) * (p.y - a.y);
    const double db = (p.x - b.x) * (p.x - b.x) + (p.y - b.y) * (p.y - b.y);
    return std::min(TruncatedInt(da), TruncatedInt(db));
}

int EllipseDistanceSquared(PlotPoint p, PlotPoint a, PlotPoint b) {
    const PlotPoint m{(a.x + b.x) / 2.0, (a.y + b.y) / 2.0};
    const double ra = std::max(std::fabs(b.x - a.x) / 2.0, 0.5), rb = std::max(std::fabs(b.y - a.y) / 2.0, 0.5);
    const auto dist = [&](double t) {
        const double x = m.x + ra * std::cos(t) - p.x, y = m.y + rb * std::sin(t) - p.y;
        return x * x + y * y;
    };
    const double t0 = std::atan2((p.y - m.y) / rb, (p.x - m.x) / ra);
    double best = dist(t0);
    const double s = std::sqrt(0.1 * best / (ra * ra + rb * rb));
    if (s > 0.0) {
        const double dir = dist(t0 - s) < best ? -1.0 : (dist(t0 + s) < best ? 1.0 : 0.0);
        if (dir != 0.0)
            for (int k = 1; k * s < 1.0; ++k) {
                const double d = dist(t0 + dir * k * s);
                if (!(d < best)) break;
                best = d;
            }
    }
    return TruncatedInt(best);
}

void ArrowBarbs(PlotPoint a, PlotPoint b, double length, PlotPoint& c, PlotPoint& d) {
    const double len = Distance(a, b);
    const double dx = len > 0.0 ? (a.x - b.x) * length / len : 0.0;
    const double dy = len > 0.0 ? (a.y - b.y) * length / len : 0.0;
    c = {b.x + dx * kCos20 - dy * kSin20, b.y + dx * kSin20 + dy * kCos20};
    d = {b.x + dx * kCos20 + dy * kSin20, b.y - dx * kSin20 + dy * kCos20};
}

PlotRect AnnoTextBox(PlotPoint at, PlotSize e, int justify) {
    const double w = e.width, h = e.height;
    const auto box = [](double l, double r, double bottom, double top) {
        return PlotRect{{l, bottom}, {r - l, top - bottom}};
    };
    switch (justify) {
    case 1: return box(at.x, at.x + w, at.y - h / 2, at.y + h / 2);
    case 2: return box(at.x - w, at.x, at.y - h / 2, at.y + h / 2);
    case 16: return box(at.x - w / 2, at.x + w / 2, at.y - h / 2, at.y + h / 2);
    case 4: return box(at.x - w / 2, at.x + w / 2, at.y - h, at.y);
    case 8: return box(at.x - w / 2, at.x + w / 2, at.y, at.y + h);
    case 33: return box(at.x - h / 4, at.x + 3 * h / 4, at.y - w / 2, at.y + w / 2);
    case 34: return box(at.x - 3 * h / 4, at.x + h / 4, at.y - w / 2, at.y + w / 2);
    case 36: return box(at.x - h / 2, at.x + h / 2, at.y - w, at.y);
    case 40: return box(at.x - h / 2, at.x + h / 2, at.y, at.y + w);
    case 48: return box(at.x - h / 2, at.x + h / 2, at.y - w / 2, at.y + w / 2);
    default: return PlotRect{at, {0.0, 0.0}};
    }
}

void ConvertAnnoAxis(const sPane& pane, const std::wstring& units, sAnnoGraphic& record) {
    const int o = FindAxisByUnit(pane, record.m_units), n = FindAxisByUnit(pane, units);
    if (o < 0 || n < 0) return;
    const std::size_t so = static_cast<std::size_t>(o), sn = static_cast<std::size_t>(n);
    for (PlotPoint& p : record.m_pt)
        p.y = (pane.m_yScale[so] * p.y + pane.m_yOffset[so] - pane.m_yOffset[sn]) / pane.m_yScale[sn];
    record.m_units = units;
}

AnnotationRef WhatAnnotationIsAt(const std::vector<sPane>& panes, PlotPoint p, const PlotTextMeasurer& measurer,
                                 double lineThickness) {
    const double tolerance = 1.5 * lineThickness + 1.0;
    AnnotationRef found;
    VisitAnnotations(panes, [&](int pi, int kind, int index, int axis) {
        const sPane& pane = panes[static_cast<std::size_t>(pi)];
        bool hit;
        if (kind == kAnnoText) {
            const PlotRect r = TextBoxOf(pane, axis, pane.m_annoTexts[static_cast<std::size_t>(index)], measurer);
            hit = p.x >= r.Left() && p.x <= r.Right() && p.y >= r.Bottom() && p.y <= r.Top();
        } else {
            PlotPoint v[2];
            GraphicView(pane, axis, GraphicList(pane, kind)[static_cast<std::size_t>(index)], v);
            hit = GraphicHit(kind, p, v, tolerance);
        }
        if (hit) found = {kind, pi, index};
        return hit;
    });
    return found;
}

std::wstring AnnotationHint(const std::vector<sPane>& panes, const AnnotationRef& hit) {
    switch (hit.kind) {
    case kAnnoLine: return L"Right click to edit this line's properties.";
    case kAnnoArrow: return L"Right click to edit this arrow's properties.";
    case kAnnoCircle: return L"Right click to edit this ellipse's properties.";
    case kAnnoRect: return L"Right click to edit this rectangle's properties.";
    case kAnnoText: {
        if (hit.pane < 0 || static_cast<std::size_t>(hit.pane) >= panes.size()) return L"";
        const std::vector<sAnnoText>& texts = panes[static_cast<std::size_t>(hit.pane)].m_annoTexts;
        if (hit.index < 0 || static_cast<std::size_t>(hit.index) >= texts.size()) return L"";
        return L"Right click to edit \"" + texts[static_cast<std::size_t>(hit.index)].m_text + L"\"";
    }
    default: return L"";
    }
}

PlotPoint AnnotationSprites::RotatePoint(PlotPoint p) const {
    const double x = p.x - mark.x, y = p.y - mark.y;
    return {mark.x + rot[0] * x + rot[1] * y, mark.y + rot[2] * x + rot[3] * y};
}

PlotPoint AnnotationSprites::Sprited(PlotPoint p) const {
    const PlotPoint r = RotatePoint(p);
    return {r.x + pointer.x - mark.x, r.y + pointer.y - mark.y};
}

namespace {
void Compose(int rot[4], const int by[4]) {
    const int r[4] = {by[0] * rot[0] + by[1] * rot[2], by[0] * rot[1] + by[1] * rot[3],
                      by[2] * rot[0] + by[3] * rot[2], by[2] * rot[1] + by[3] * rot[3]};
    std::copy(r, r + 4, rot);
}
} // namespace

void AnnotationSprites::Rotate() {
    static constexpr int kTurn[4] = {0, -1, 1, 0};
    Compose(rot, kTurn);
}

void AnnotationSprites::Mirror() {
    static constexpr int kMirror[4] = {-1, 0, 0, 1};
    Compose(rot, kMirror);
}

void AnnotationSprites::CurrentPoints(const AnnoSprite& item, PlotPoint out[2]) const {
    if (item.kind == kAnnoText) {
        out[0] = out[1] = Sprited(item.text.m_pt);
        return;
    }
    for (int k = 0; k < 2; ++k) {
        const std::uint32_t bit = k == 0 ? kAnnoFlagFirst : kAnnoFlagSecond;
        out[k] = (item.graphic.m_flags & bit) ? Sprited(item.graphic.m_pt[k]) : item.graphic.m_pt[k];
    }
}

int PickClickedGraphic(std::vector<sPane>& panes, AnnotationSprites& sprites, PlotPoint p,
                       const PlotTextMeasurer& measurer, bool copy, double lineThickness) {
    const AnnotationRef hit = WhatAnnotationIsAt(panes, p, measurer, lineThickness);
    if (hit.kind == 0) return 0;
    const sPane& pane = panes[static_cast<std::size_t>(hit.pane)];
    const int axis = hit.kind == kAnnoText
                         ? FindAxisByUnit(pane, pane.m_annoTexts[static_cast<std::size_t>(hit.index)].m_units)
                         : FindAxisByUnit(pane, GraphicList(pane, hit.kind)[static_cast<std::size_t>(hit.index)].m_units);
    sprites.items.clear();
    Take(panes, sprites, hit.pane, hit.kind, hit.index, axis, kAnnoFlagBoth, copy);
    return 1;
}

int PickGraphicsInBox(std::vector<sPane>& panes, AnnotationSprites& sprites, PlotPoint a, PlotPoint b,
                      const PlotTextMeasurer& measurer, BoxPick how) {
    const PickBox box(a, b);
    struct Pick {
        int pane, kind, index, axis;
        std::uint32_t flags;
    };
    std::vector<Pick> picks;
    VisitAnnotations(panes, [&](int pi, int kind, int index, int axis) {
        const sPane& pane = panes[static_cast<std::size_t>(pi)];
        const std::vector<PlotPoint> points = BoxPoints(pane, kind, index, axis, measurer);
        const bool whole = std::all_of(points.begin(), points.end(), [&](PlotPoint q) { return box.Holds(q); });
        std::uint32_t flags = whole ? kAnnoFlagBoth : 0;
        if (!whole && how == BoxPick::Drag) {
            if (kind == kAnnoText) {
                if (box.Holds(AnnoToView(pane, axis, pane.m_annoTexts[static_cast<std::size_t>(index)].m_pt)))
                    flags = kAnnoFlagBoth;
            } else {
                flags = (box.Holds(points[0]) ? kAnnoFlagFirst : 0) | (box.Holds(points[1]) ? kAnnoFlagSecond : 0);
            }
        }
        if (flags != 0) picks.push_back({pi, kind, index, axis, flags});
        return false;
    });
    for (const Pick& k : picks)
        Take(panes, sprites, k.pane, k.kind, k.index, k.axis, k.flags, how == BoxPick::Copy);
    return static_cast<int>(picks.size());
}

int DeleteClickedGraphic(std::vector<sPane>& panes, PlotPoint p, const PlotTextMeasurer& measurer,
                         double lineThickness) {
    const AnnotationRef hit = WhatAnnotationIsAt(panes, p, measurer, lineThickness);
    if (hit.kind == 0) return 0;
    RemoveAnnotation(panes[static_cast<std::size_t>(hit.pane)], hit.kind, hit.index);
    return 1;
}

int DeleteGraphicsInBox(std::vector<sPane>& panes, PlotPoint a, PlotPoint b, const PlotTextMeasurer& measurer) {
    const PickBox box(a, b);
    std::vector<AnnotationRef> doomed;
    VisitAnnotations(panes, [&](int pi, int kind, int index, int axis) {
        const std::vector<PlotPoint> points =
            BoxPoints(panes[static_cast<std::size_t>(pi)], kind, index, axis, measurer);
        if (std::all_of(points.begin(), points.end(), [&](PlotPoint q) { return box.Holds(q); }))
            doomed.push_back({kind, pi, index});
        return false;
    });
    // Later slots first, so the earlier indices stay valid.
    for (auto it = doomed.rbegin(); it != doomed.rend(); ++it)
        RemoveAnnotation(panes[static_cast<std::size_t>(it->pane)], it->kind, it->index);
    return static_cast<int>(doomed.size());
}

void DropSprites(std::vector<sPane>& panes, AnnotationSprites& sprites,
                 const std::function<int(int justify, const int rot[4])>& rotateJustify) {
    // Every target and every slot is settled before any list changes, so that
    // no removal shifts a slot another sprite still names.
    std::vector<AnnotationRef> removals;
    for (AnnoSprite& item : sprites.items) {
        PlotPoint pts[2];
        sprites.CurrentPoints(item, pts);
        const PlotPoint probe =
            item.kind == kAnnoText ? pts[0] : PlotPoint{(pts[0].x + pts[1].x) / 2.0, (pts[0].y + pts[1].y) / 2.0};
        int target = HitPane(panes, probe);
        // A pane without a vertical axis has no mapping to put a record in.
        if (target >= 0 && panes[static_cast<std::size_t>(target)].m_nYaxes <= 0) target = -1;
        const bool inPlace = SlotExists(panes, item);
        if (target < 0) {
            // Nothing lies under it: a picked record shows again where it was.
            if (inPlace) HideInPane(panes[static_cast<std::size_t>(item.sourcePane)], item.kind, item.sourceIndex, 0);
            continue;
        }
        sPane& to = panes[static_cast<std::size_t>(target)];
        if (item.kind == kAnnoText) {
            sAnnoText t = item.text;
            const int axis = std::max(FindAxisByUnit(to, t.m_units), 0);
            t.m_pt = AnnoFromView(to, axis, pts[0]);
            t.m_flags = 0;
            if (rotateJustify) t.m_justify = rotateJustify(t.m_justify, sprites.rot);
            if (inPlace && item.sourcePane == target)
                to.m_annoTexts[static_cast<std::size_t>(item.sourceIndex)] = std::move(t);
            else
                to.m_annoTexts.push_back(std::move(t));
        } else {
            sAnnoGraphic g = item.graphic;
            const int axis = std::max(FindAxisByUnit(to, g.m_units), 0);
            g.m_pt[0] = AnnoFromView(to, axis, pts[0]);
            g.m_pt[1] = AnnoFromView(to, axis, pts[1]);
            g.m_flags = 0;
            std::vector<sAnnoGraphic>& list = GraphicList(to, item.kind);
            if (inPlace && item.sourcePane == target)
                list[static_cast<std::size_t>(item.sourceIndex)] = std::move(g);
            else
                list.push_back(std::move(g));
        }
        if (inPlace && item.sourcePane != target) removals.push_back({item.kind, item.sourcePane, item.sourceIndex});
    }
    std::sort(removals.begin(), removals.end(), [](const AnnotationRef& a, const AnnotationRef& b) {
        return std::tie(a.pane, a.kind, b.index) < std::tie(b.pane, b.kind, a.index);
    });
    for (const AnnotationRef& r : removals) RemoveAnnotation(panes[static_cast<std::size_t>(r.pane)], r.kind, r.index);
    sprites.items.clear();
    sprites.rot[0] = sprites.rot[3] = 1;
    sprites.rot[1] = sprites.rot[2] = 0;
}

void CancelSprites(std::vector<sPane>& panes, AnnotationSprites& sprites) {
    for (const AnnoSprite& item : sprites.items)
        if (SlotExists(panes, item))
            HideInPane(panes[static_cast<std::size_t>(item.sourcePane)], item.kind, item.sourceIndex, 0);
    sprites.items.clear();
    sprites.traces.clear();
    sprites.rot[0] = sprites.rot[3] = 1;
    sprites.rot[1] = sprites.rot[2] = 0;
}

bool StartShape(const std::vector<sPane>& panes, AnnotationSprites& sprites, int kind, PlotPoint p) {
    if (HitPane(panes, p) < 0) return false;
    AnnoSprite s;
    s.kind = kind;
    s.graphic.m_lineType = 0;
    s.graphic.m_color = 1;
    s.graphic.m_flags = kAnnoFlagNew | kAnnoFlagSecond;
    s.graphic.m_pt[0] = s.graphic.m_pt[1] = p;
    sprites.items.assign(1, s);
    sprites.mark = sprites.pointer = p;
    return true;
}

bool FinishShape(PlotViewModel& model, AnnotationSprites& sprites, PlotPoint q) {
    if (sprites.items.size() != 1 || sprites.items[0].kind == kAnnoText) return false;
    AnnoSprite item = sprites.items[0];
    if (item.graphic.m_pt[0] == q) return false;
    item.graphic.m_pt[1] = q;
    item.graphic.m_flags = 0;
    sprites.items.clear();
    std::vector<sPane>& panes = model.Panes();
    const PlotPoint mid{(item.graphic.m_pt[0].x + q.x) / 2.0, (item.graphic.m_pt[0].y + q.y) / 2.0};
    int target = HitPane(panes, mid);
    if (target >= 0 && panes[static_cast<std::size_t>(target)].m_nYaxes <= 0) target = -1;
    if (target >= 0) {
        model.HistorySnapShot();
        sPane& pane = panes[static_cast<std::size_t>(target)];
        sAnnoGraphic g = item.graphic;
        g.m_units = pane.m_nYaxes > 0 ? pane.m_yUnits[0] : std::wstring();
        g.m_pt[0] = AnnoFromView(pane, 0, g.m_pt[0]);
        g.m_pt[1] = AnnoFromView(pane, 0, g.m_pt[1]);
        GraphicList(pane, item.kind).push_back(std::move(g));
    }
    if (item.kind == kAnnoLine) StartShape(panes, sprites, kAnnoLine, q);
    return target >= 0;
}

} // namespace tarvex

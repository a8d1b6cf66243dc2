#include "schematic/model/view_clipping.h"

#include "engine/core/math_constants.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tarvex {

namespace {

// Points per run at most: past this a curve many times larger than any screen
// is followed a little more coarsely.
constexpr int kMostArcPoints = 1 << 16;

void AppendArcRun(PlanePoint centre, double rx, double ry, double from, double to, double step,
                  std::vector<std::vector<PlanePoint>>& out) {
    if (!(to > from)) return;
    const int count = std::max(1, static_cast<int>(std::min<double>(std::ceil((to - from) / step), kMostArcPoints)));
    std::vector<PlanePoint>& run = out.emplace_back();
    run.reserve(static_cast<std::size_t>(count) + 1);
    for (int i = 0; i <= count; ++i) {
        const double t = i == count ? to : from + (to - from) * i / count;
        run.push_back({centre.x + rx * std::cos(t), centre.y - ry * std::sin(t)});
    }
}

} // namespace

bool ClipSegmentToBox(PlanePoint& a, PlanePoint& b, const PlaneBox& box) {
    // Liang-Barsky: the segment is a + t (b - a) for t in [0, 1], cut by each side in turn.
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {a.x - box.left, box.right - a.x, a.y - box.top, box.bottom - a.y};
    double t0 = 0, t1 = 1;
    int side0 = -1, side1 = -1; // the sides that cut the ends, -1 for none
    for (int side = 0; side < 4; ++side) {
        if (p[side] == 0) {
            if (q[side] < 0) return false;
            continue;
        }
        const double t = q[side] / p[side];
        if (p[side] < 0) {
            if (t > t1) return false;
            if (t > t0) t0 = t, side0 = side;
        } else {
            if (t < t0) return false;
            if (t < t1) t1 = t, side1 = side;
        }
    }
    // A cut end lies on its side exactly; the other coordinate follows the line.
    const auto onSide = [&](double t, int side) {
        PlanePoint at{a.x + t * dx, a.y + t * dy};
        const double edges[4] = {box.left, box.right, box.top, box.bottom};
        (side < 2 ? at.x : at.y) = edges[side];
        return at;
    };
    const PlanePoint cutB = side1 >= 0 ? onSide(t1, side1) : b;
    if (side0 >= 0) a = onSide(t0, side0);
    b = cutB;
    return true;
}

std::vector<std::vector<PlanePoint>> EllipseArcNearBox(PlanePoint centre, double rx, double ry, double start,
                                                       double span, const PlaneBox& box, double tolerance) {
    std::vector<std::vector<PlanePoint>> out;
    rx = std::fabs(rx), ry = std::fabs(ry);
    if (!(span > 0) || !(tolerance > 0) || !std::isfinite(rx + ry + centre.x + centre.y + start + span)) return out;
    span = std::min(span, kTwoPi);
    if (centre.x + rx < box.left || centre.x - rx > box.right || centre.y + ry < box.top || centre.y - ry > box.bottom)
        return out;
    const double radius = std::max(rx, ry);
    const double step = tolerance >= radius ? kPi / 8 : 2 * std::acos(1 - tolerance / radius);
    // An ellipse thinner than the tolerance is a line back and forth: all of it.
    if (std::min(rx, ry) <= tolerance) {
        AppendArcRun(centre, rx, ry, start, start + span, step, out);
        return out;
    }
    // In the ellipse's own units it is the unit circle: u = (x - cx) / rx, v = (cy - y) / ry.
    const double u0 = (box.left - centre.x) / rx, u1 = (box.right - centre.x) / rx;
    const double v0 = (centre.y - box.bottom) / ry, v1 = (centre.y - box.top) / ry;
    const double nearU = std::clamp(0.0, u0, u1), nearV = std::clamp(0.0, v0, v1);
    const double farU = std::max(u0 * u0, u1 * u1), farV = std::max(v0 * v0, v1 * v1);
    // Wholly outside the circle, or wholly inside it: the curve does not cross the box.
    if (nearU * nearU + nearV * nearV > 1 || farU + farV < 1) return out;
    double from = start, to = start + kTwoPi;
    if (nearU != 0 || nearV != 0) {
        // A box that does not hold the centre is seen from it under less than half a turn,
        // bounded by the directions of two of its corners.
        const double middle = std::atan2((v0 + v1) / 2, (u0 + u1) / 2);
        double low = std::numeric_limits<double>::infinity(), high = -low;
        for (const double u : {u0, u1})
            for (const double v : {v0, v1}) {
                const double turn = std::remainder(std::atan2(v, u) - middle, kTwoPi);
                low = std::min(low, turn), high = std::max(high, turn);
            }
        from = middle + low, to = middle + high;
    }
    // The arc [start, start + span] and the box's angles [from, to], the latter
    // taken within one turn after the start; what passes the turn wraps to its beginning.
    const double turns = std::floor((from - start) / kTwoPi);
    from -= turns * kTwoPi, to -= turns * kTwoPi;
    const double end = start + span;
    AppendArcRun(centre, rx, ry, from, std::min(to, end), step, out);
    if (to - kTwoPi > start) AppendArcRun(centre, rx, ry, start, std::min(to - kTwoPi, end), step, out);
    return out;
}

} // namespace tarvex

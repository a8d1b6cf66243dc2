// The parts of lines and ellipse arcs a view can show: segments cut to a box
// at the points the line's equation gives, and the runs of a huge arc near a
// small box, whose points lie on the curve, whose chords keep to the tolerance
// and which cover every point of the curve inside the box.
#include "schematic/model/view_clipping.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <vector>

namespace tarvex {
namespace {

constexpr double kPi = 3.14159265358979323846;
const PlaneBox kBox{-10, -10, 10, 10};

TEST(ViewClipping, SegmentsAreCutWhereTheyCrossTheBox) {
    const struct {
        const char* what;
        PlanePoint a, b;
        bool shows;
        PlanePoint clippedA, clippedB;
    } cases[] = {
        {"inside: kept as it is", {-3, 2}, {4, -5}, true, {-3, 2}, {4, -5}},
        {"a point inside", {1, 1}, {1, 1}, true, {1, 1}, {1, 1}},
        {"horizontal through", {-1e9, 5}, {1e9, 5}, true, {-10, 5}, {10, 5}},
        {"vertical, one end inside", {2, 3}, {2, 1e12}, true, {2, 3}, {2, 10}},
        {"diagonal through the corners", {-1e9, -1e9}, {1e9, 1e9}, true, {-10, -10}, {10, 10}},
        // y = x / 2 + 5 enters at x = -10 (y = 0) and leaves at y = 10 (x = 10).
        {"slanted", {-30, -10}, {30, 20}, true, {-10, 0}, {10, 10}},
        {"along an edge", {-20, 10}, {20, 10}, true, {-10, 10}, {10, 10}},
        {"outside, beside", {11, -100}, {11, 100}, false, {}, {}},
        {"outside, past a corner", {5, 30}, {30, 5}, false, {}, {}},
        {"a point outside", {11, 0}, {11, 0}, false, {}, {}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.what);
        PlanePoint a = test.a, b = test.b;
        ASSERT_EQ(ClipSegmentToBox(a, b, kBox), test.shows);
        if (!test.shows) continue;
        // A cut end lies on its side exactly; along it, to the precision of a segment a billion units long.
        EXPECT_NEAR(a.x, test.clippedA.x, 1e-6);
        EXPECT_NEAR(a.y, test.clippedA.y, 1e-6);
        EXPECT_NEAR(b.x, test.clippedB.x, 1e-6);
        EXPECT_NEAR(b.y, test.clippedB.y, 1e-6);
        EXPECT_TRUE(a.x == test.clippedA.x || a.y == test.clippedA.y);
        EXPECT_TRUE(b.x == test.clippedB.x || b.y == test.clippedB.y);
    }
}

// How far a point lies from the ellipse, in units of its radii (0 on it).
double OffEllipse(PlanePoint p, PlanePoint c, double rx, double ry) {
    return std::fabs(std::hypot((p.x - c.x) / rx, (c.y - p.y) / ry) - 1);
}

bool Inside(PlanePoint p, const PlaneBox& box) {
    return p.x >= box.left && p.x <= box.right && p.y >= box.top && p.y <= box.bottom;
}

TEST(ViewClipping, AHugeArcIsFollowedNearTheBoxOnly) {
    const double tolerance = 0.01;
    const struct {
        const char* what;
        PlanePoint centre;
        double rx, ry, start, span;
        bool meets;
    } cases[] = {
        // A circle of radius 1e9 whose left side runs through the box's middle.
        {"circle through the box", {1e9, 0}, 1e9, 1e9, 0, 2 * kPi, true},
        {"flat ellipse through the box", {0, 3e8}, 5e11, 3e8, 0, 2 * kPi, true},
        {"the arc's part that crosses the box", {1e9, 0}, 1e9, 1e9, kPi / 2, kPi, true},
        {"an arc that ends in the box", {1e9, 0}, 1e9, 1e9, kPi, kPi / 2, true},
        {"an arc on the far side", {1e9, 0}, 1e9, 1e9, -kPi / 2, kPi, false},
        {"circle passing beside the box", {1e9 + 20, 0}, 1e9, 1e9, 0, 2 * kPi, false},
        {"box inside the circle", {0, 0}, 1e9, 1e9, 0, 2 * kPi, false},
        {"box holding the whole ellipse", {0, 0}, 5, 3, 0, 2 * kPi, true},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.what);
        const auto runs = EllipseArcNearBox(test.centre, test.rx, test.ry, test.start, test.span, kBox, tolerance);
        std::size_t points = 0;
        bool reachesBox = false;
        for (const std::vector<PlanePoint>& run : runs) {
            ASSERT_GE(run.size(), 2u);
            points += run.size();
            for (std::size_t k = 0; k < run.size(); ++k) {
                EXPECT_LT(OffEllipse(run[k], test.centre, test.rx, test.ry), 1e-12);
                if (k == 0) continue;
                // The chord's middle strays no more than the tolerance from the curve.
                const PlanePoint middle{(run[k - 1].x + run[k].x) / 2, (run[k - 1].y + run[k].y) / 2};
                EXPECT_LT(OffEllipse(middle, test.centre, test.rx, test.ry) * std::min(test.rx, test.ry),
                          tolerance * 1.01);
                PlanePoint a = run[k - 1], b = run[k];
                reachesBox = reachesBox || ClipSegmentToBox(a, b, kBox);
            }
        }
        EXPECT_EQ(reachesBox, test.meets);
        // A few hundred points at most where the whole curve would take millions.
        EXPECT_LT(points, 5000u);
    }
}

TEST(ViewClipping, TheRunsCoverEveryPointOfTheArcInsideTheBox) {
    // Points of the circle sampled finely across the box: each lies on a chord
    // of the runs (within the tolerance), so nothing that shows is left out.
    const PlanePoint centre{1e7, 3};
    const double radius = 1e7, tolerance = 0.05;
    const auto runs = EllipseArcNearBox(centre, radius, radius, 0, 2 * kPi, kBox, tolerance);
    for (double t = kPi - 1e-5; t <= kPi + 1e-5; t += 1e-8) {
        const PlanePoint p{centre.x + radius * std::cos(t), centre.y - radius * std::sin(t)};
        if (!Inside(p, kBox)) continue;
        bool covered = false;
        for (const auto& run : runs)
            for (std::size_t k = 1; k < run.size() && !covered; ++k) {
                const double dx = run[k].x - run[k - 1].x, dy = run[k].y - run[k - 1].y;
                const double along = ((p.x - run[k - 1].x) * dx + (p.y - run[k - 1].y) * dy) / (dx * dx + dy * dy);
                if (along < 0 || along > 1) continue;
                covered = std::hypot(run[k - 1].x + along * dx - p.x, run[k - 1].y + along * dy - p.y) <= tolerance;
            }
        ASSERT_TRUE(covered) << "t = " << t;
    }
}

} // namespace
} // namespace tarvex

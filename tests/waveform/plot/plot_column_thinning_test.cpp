// The pixel-column thinning: whatever a column holds, its first, lowest,
// highest and last point are kept in their order and nothing else, so no
// peak or valley is lost and a dense trace strokes a few points per column.
#include "waveform/plot/plot_column_thinning.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tarvex {
namespace {

struct ThinnedPoint {
    double x, y;
    bool operator==(const ThinnedPoint& o) const { return x == o.x && y == o.y; }
};

std::vector<ThinnedPoint> Thin(const std::vector<ThinnedPoint>& in) {
    std::vector<ThinnedPoint> out;
    PixelColumnThinner thinner;
    auto keep = [&](double x, double y) { out.push_back({x, y}); };
    for (const ThinnedPoint& p : in) thinner.Add(p.x, p.y, keep);
    thinner.Flush(keep);
    return out;
}

// The same through stretches: each point a stretch of the open column holds
// goes there, every other one to Add, as a painter walking a dense trace does.
std::vector<ThinnedPoint> ThinInStretches(const std::vector<ThinnedPoint>& in) {
    std::vector<ThinnedPoint> out;
    PixelColumnThinner thinner;
    auto keep = [&](double x, double y) { out.push_back({x, y}); };
    PixelColumnThinner::Stretch stretch = thinner.Suspend();
    for (const ThinnedPoint& p : in) {
        if (stretch.Holds(p.x)) {
            stretch.Hold(p.x, p.y);
            continue;
        }
        thinner.Resume(stretch);
        thinner.Add(p.x, p.y, keep);
        stretch = thinner.Suspend();
    }
    thinner.Resume(stretch);
    thinner.Flush(keep);
    return out;
}

// What must survive: of each visit of the polyline to a column, its first,
// lowest, highest and last point, in input order.
std::vector<ThinnedPoint> MustSurvive(const std::vector<ThinnedPoint>& in) {
    std::vector<ThinnedPoint> out;
    for (std::size_t b = 0; b < in.size();) {
        std::size_t e = b + 1;
        while (e < in.size() && PixelColumnThinner::ColumnOf(in[e].x) == PixelColumnThinner::ColumnOf(in[b].x)) ++e;
        std::size_t lo = b + 1, hi = b + 1;
        for (std::size_t k = b + 1; k < e; ++k) {
            if (in[k].y < in[lo].y) lo = k;
            if (in[k].y > in[hi].y) hi = k;
        }
        out.push_back(in[b]);
        for (std::size_t k = b + 1; k < e; ++k)
            if (k == lo || k == hi || k == e - 1) out.push_back(in[k]);
        b = e;
    }
    return out;
}

struct ThinningCase {
    const char* title;
    std::function<std::vector<ThinnedPoint>()> make;
};

// n samples over `columns` columns, flat at 0 except the given samples.
std::vector<ThinnedPoint> Flat(std::size_t n, double columns, std::vector<std::pair<std::size_t, double>> spikes) {
    std::vector<ThinnedPoint> v(n);
    for (std::size_t i = 0; i < n; ++i) v[i] = {columns * static_cast<double>(i) / static_cast<double>(n), 0.0};
    for (auto [at, y] : spikes) v[at].y = y;
    return v;
}

TEST(PixelColumnThinning, KeepsTheFirstLowestHighestAndLastOfEveryColumn) {
    const ThinningCase cases[] = {
        {"one high sample among a million", [] { return Flat(1'000'000, 800, {{654'321, 5.0}}); }},
        {"one low sample among a million", [] { return Flat(1'000'000, 800, {{123'457, -5.0}}); }},
        {"peaks on the first and the last sample of a column", [] { return Flat(10'000, 10, {{1000, 3.0}, {1999, 4.0}}); }},
        {"a peak and a valley in one column, valley first", [] { return Flat(1000, 1, {{300, -1.0}, {700, 1.0}}); }},
        {"a curve that comes back through its columns",
         [] {
             std::vector<ThinnedPoint> v;
             for (int i = 0; i < 3000; ++i) v.push_back({5.0 + 4.0 * std::sin(i * 0.01), std::cos(i * 0.0137)});
             return v;
         }},
        {"off-screen points far outside the picture", [] {
             return std::vector<ThinnedPoint>{{-1e300, 1}, {-1e299, 2}, {0.5, 0}, {0.6, 9}, {0.7, 0}, {2e300, 3}};
         }},
    };
    for (const ThinningCase& c : cases) {
        SCOPED_TRACE(c.title);
        const std::vector<ThinnedPoint> in = c.make();
        const std::vector<ThinnedPoint> out = Thin(in);
        EXPECT_EQ(out, MustSurvive(in));
        EXPECT_EQ(ThinInStretches(in), out);
        EXPECT_LE(out.size(), in.size());
    }
    // A dense trace keeps at most four points per column.
    EXPECT_LE(Thin(Flat(1'000'000, 800, {{654'321, 5.0}})).size(), 4u * 800u);
}

// A point's column is the floor of its coordinate, on both sides of zero, on
// and next to whole numbers, and at the far columns that take what lies beyond.
TEST(PixelColumnThinning, AColumnIsTheFloorOfTheCoordinate) {
    const double cases[] = {0.0,   -0.0,   0.25,    -0.25, 1.0,    -1.0,   2.999999, -2.999999, 399.5,
                            -1e-300, 1e-300, 123456.0, -123456.5, 9.9e14, -9.9e14, std::nextafter(5.0, 0.0),
                            std::nextafter(-5.0, 0.0)};
    for (const double x : cases) {
        SCOPED_TRACE(x);
        EXPECT_EQ(PixelColumnThinner::ColumnOf(x), static_cast<std::int64_t>(std::floor(x)));
    }
    EXPECT_EQ(PixelColumnThinner::ColumnOf(1e300), static_cast<std::int64_t>(1e15));
    EXPECT_EQ(PixelColumnThinner::ColumnOf(-1e300), static_cast<std::int64_t>(-1e15));
}

TEST(PixelColumnThinning, ARestartedPolylineOpensItsColumnAgain) {
    PixelColumnThinner thinner;
    std::vector<ThinnedPoint> out;
    auto keep = [&](double x, double y) { out.push_back({x, y}); };
    thinner.Restart(0.1); // the caller kept (0.1, 0)
    thinner.Add(0.2, 7.0, keep);
    thinner.Add(0.3, 1.0, keep);
    thinner.Add(1.5, 2.0, keep);
    thinner.Flush(keep);
    EXPECT_EQ(out, (std::vector<ThinnedPoint>{{0.2, 7.0}, {0.3, 1.0}, {1.5, 2.0}}));
}

} // namespace
} // namespace tarvex

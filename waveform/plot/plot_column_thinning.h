// Thinning a polyline to what a raster of one-unit pixel columns can show. Of
// the points that fall into one column the first is kept at once; of the others
// the lowest, the highest and the last are kept, each once and in the order
// they came, when the polyline leaves the column. Every peak and every valley
// survives, the strokes into and out of a column stay where they were, and a
// trace of millions of samples is stroked with a few points per column.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace tarvex {

class PixelColumnThinner {
    struct Held {
        double x = 0.0, y = 0.0;
        std::uint64_t at = 0;
    };

public:
    // The column of an x coordinate; far-off points share the outermost columns.
    static std::int64_t ColumnOf(double x) {
        constexpr double kFar = 1e15;
        // The floor without a call into the maths library, which every sample
        // of a dense trace would pay: within the clamp the truncation is exact.
        const double c = std::clamp(x, -kFar, kFar);
        const auto towardZero = static_cast<std::int64_t>(c);
        return c < static_cast<double>(towardZero) ? towardZero - 1 : towardZero;
    }

    // A new polyline starts at a point the caller has kept itself.
    void Restart(double x) {
        m_active = true;
        m_index = ColumnOf(x);
        m_count = 0;
    }
    // Nothing is pending, and the next point opens a column of its own.
    void Clear() {
        m_active = false;
        m_count = 0;
    }

    // One point; `keep(x, y)` receives the points that stay.
    template <class Keep> void Add(double x, double y, Keep&& keep) {
        ++m_sample;
        const std::int64_t column = ColumnOf(x);
        if (m_active && column == m_index) {
            if (m_count == 0 || y < m_low.y) m_low = {x, y, m_sample};
            if (m_count == 0 || y > m_high.y) m_high = {x, y, m_sample};
            m_last = {x, y, m_sample};
            ++m_count;
            return;
        }
        Flush(keep);
        keep(x, y);
        m_active = true;
        m_index = column;
    }

    // The samples of the open column, held back as Add would hold them, for a
    // caller that walks a dense trace itself: hundreds of samples fall into
    // one column, and summing them up in a local spares each the stores of the
    // one-at-a-time path. Every sample handed to Hold must lie in the column
    // (Holds); Resume puts the stretch back.
    class Stretch {
    public:
        // Whether x lies in the column: false also for a sample that Add
        // would still hold (far beyond the picture), which then goes to Add.
        bool Holds(double x) const { return m_left <= x && x < m_right; }
        void Hold(double x, double y) {
            ++m_at;
            if (m_count == 0 || y < m_low.y) m_low = {x, y, m_at};
            if (m_count == 0 || y > m_high.y) m_high = {x, y, m_at};
            m_last = {x, y, m_at};
            ++m_count;
        }
        // The left edge of the column, its index.
        double Left() const { return m_left; }
        // Whether the column holds no sample yet (its first was kept at once).
        bool Empty() const { return m_count == 0; }
        // Counts `n` samples as having passed without being held: a caller
        // that knows none of them is the column's lowest, highest or last
        // hands only the ones that are, in order, and the order of arrival
        // stays the one Add would have seen.
        void Skip(std::uint64_t n) { m_at += n; }

    private:
        friend class PixelColumnThinner;
        Held m_low, m_high, m_last;
        std::uint64_t m_count = 0, m_at = 0;
        double m_left = 0.0, m_right = 0.0;
    };
    // The open column's stretch; one that holds nothing when no column is open.
    Stretch Suspend() const {
        Stretch s;
        s.m_low = m_low;
        s.m_high = m_high;
        s.m_last = m_last;
        s.m_count = m_count;
        s.m_at = m_sample;
        if (m_active) {
            s.m_left = static_cast<double>(m_index);
            s.m_right = s.m_left + 1.0;
        }
        return s;
    }
    void Resume(const Stretch& s) {
        m_low = s.m_low;
        m_high = s.m_high;
        m_last = s.m_last;
        m_count = s.m_count;
        m_sample = s.m_at;
    }

    // Hands over what the open column holds back.
    template <class Keep> void Flush(Keep&& keep) {
        const bool pending = m_active && m_count > 0;
        m_active = false;
        m_count = 0;
        if (!pending) return;
        Held held[3] = {m_low, m_high, m_last};
        // Three entries: a fixed exchange order sorts them by arrival.
        if (held[1].at < held[0].at) std::swap(held[0], held[1]);
        if (held[2].at < held[1].at) std::swap(held[1], held[2]);
        if (held[1].at < held[0].at) std::swap(held[0], held[1]);
        std::uint64_t previous = 0;
        for (const Held& h : held) {
            if (h.at == previous) continue;
            previous = h.at;
            keep(h.x, h.y);
        }
    }

private:
    bool m_active = false;
    std::int64_t m_index = 0;
    std::uint64_t m_count = 0;
    std::uint64_t m_sample = 0;
    Held m_low, m_high, m_last;
};

} // namespace tarvex

// Pairs a device load's single matrix and right-hand-side additions into the
// two-target entries of its worker's deferred stamp list, leaving out every
// addition whose element lies in a ground row or column (the matrix's trash
// element is shared by every thread) and the ground's right-hand-side entry.
#pragma once

#include "engine/circuit/deferred_stamps.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tarvex {

template <class T> class PairedStamps {
public:
    using R = RealOf<T>;
    explicit PairedStamps(DeferredStamps<T>& s) : m_s(s) {}
    ~PairedStamps() { Flush(); }
    PairedStamps(const PairedStamps&) = delete;
    PairedStamps& operator=(const PairedStamps&) = delete;

    // Matrix element (row, col): live when neither is ground.
    void M(std::int32_t row, std::int32_t col, R* element, R value) { Put(row != 0 && col != 0, element, value); }
    void Rhs(std::vector<R>& rhs, std::int32_t node, R value) {
        Put(node != 0, &rhs[static_cast<std::size_t>(node)], value);
    }
    // Hands a lone pending addition on by itself.
    void Flush() {
        if (m_pending) m_s.Add(m_pending, m_value);
        m_pending = nullptr;
    }

private:
    void Put(bool live, R* target, R value) {
        if (!live) return;
        if (m_pending) {
            m_s.Add(m_pending, m_value, target, value);
            m_pending = nullptr;
        } else {
            m_pending = target;
            m_value = value;
        }
    }

    DeferredStamps<T>& m_s;
    R* m_pending = nullptr;
    R m_value = 0;
};

} // namespace tarvex

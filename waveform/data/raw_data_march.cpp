// Rows streamed by a running simulation, appended to the loaded arrays of a real
// data set. The arrays grow geometrically from 1024 points (m_capacity then
// counts the points they hold); a gap before the new rows releases everything,
// and the views reload what they need from the file.
#include "waveform/data/raw_data_set.h"

#include "engine/core/interface_vars.h"
#include "engine/output/plot_window.h"
#include "waveform/data/raw_read_support.h"

#include <cstdlib>

namespace tarvex {

namespace {

constexpr std::uint64_t kFirstCapacity = 1024;
constexpr int kMostDoublings = 31;

// 1024 when that suffices, else 1024 doubled until it does (at most 31 times);
// 0 when even that is too small.
std::uint64_t CapacityFor(std::uint64_t needed) {
    std::uint64_t capacity = kFirstCapacity;
    for (int k = 0; k < kMostDoublings && capacity < needed; ++k)
        capacity *= 2;
    return capacity >= needed ? capacity : 0;
}

// Grows the axis and every loaded array to `capacity` points; false when one
// cannot grow (the arrays grown so far keep their larger size).
bool GrowArrays(CRawSimDataSet& set, std::uint64_t capacity) {
    void** arrays = ValueArrays(set);
    for (std::uint32_t k = 0; k < set.m_nVariables; ++k) {
        if (!arrays[k]) continue;
        void* grown = std::realloc(arrays[k], capacity * ValueBytes(set, k));
        if (!grown) return false;
        arrays[k] = grown;
    }
    set.m_capacity = capacity;
    return true;
}

} // namespace

int CRawSimDataSet::MarchUpdate(const sMarchUpdateInfo* info) {
    if (!info || info->pointCount == 0 || !info->rows) return 0;
    if (IsComplex()) {
        if (m_interfaceVars && m_interfaceVars->callBacks)
            m_interfaceVars->callBacks->Alert(L"Internal Error");
        return 0;
    }
    if (m_nVariables == 0) return 0;
    const std::uint64_t first = info->firstPoint;
    if (first > m_nPoints) {
        ReleaseAllValues(*this);
        m_capacity = 0;
        m_nPoints = 0;
        return 0;
    }
    std::uint64_t end = 0;
    if (__builtin_add_overflow(first, info->pointCount, &end)) return 1;
    TrimLoadedTraces(this, false);
    // After a gap released the pointer array, the rows from point 0 start a new axis.
    if (!EnsureValueArrays(*this)) return 1;
    void** arrays = ValueArrays(*this);
    if (!arrays[0] && first > 0) {
        // The earlier points are not in memory: nothing to append to. Arrays
        // without their axis could not follow the new count either.
        for (std::uint32_t k = 1; k < m_nVariables; ++k)
            ReleaseValues(*this, k);
    } else {
        if (end > m_capacity || !arrays[0]) {
            const std::uint64_t capacity = end > m_capacity ? CapacityFor(end) : m_capacity;
            if (capacity == 0) return 1;
            if (!arrays[0] && !(arrays[0] = std::calloc(capacity, sizeof(double)))) return 1;
            if (!GrowArrays(*this, capacity)) return 1;
        }
        // Rows that replace counted points change where runs start.
        if (first <= m_runStarts.through) m_runStarts = {};
        const auto* rows = static_cast<const unsigned char*>(info->rows);
        const std::uint64_t row = RealRowBytes(m_nVariables, IsDouble());
        StoreRows(*this, rows, row, info->pointCount, first);
    }
    m_prevNPoints = m_nPoints;
    m_nPoints = end;
    return 0;
}

} // namespace tarvex

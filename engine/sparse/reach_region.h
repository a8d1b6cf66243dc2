// One reserved address range, shared by the matrix element pools, the solve work
// vector and the Matrix Compiler's code blocks, so that generated code can reach
// every operand with a signed 32-bit displacement. The range is reserved without
// access once per process; blocks are page multiples made readable and writable
// when handed out and returned to no access (and to the kernel) when released.
#pragma once

#include <cstddef>

namespace tarvex {

// A zeroed, writable block of at least `bytes` bytes inside the range, or, when the
// range is full or could not be reserved, a zeroed block from the ordinary heap.
// Exhaustion of both goes to the engine's out-of-memory handler.
void* ReachAlloc(std::size_t bytes);
// Releases a block from ReachAlloc; `bytes` is the size that was asked for. Null does nothing.
void ReachFree(void* block, std::size_t bytes);

// Writable pages inside the range for generated code, or null when there is no room
// (or the range could not be reserved). Never falls back to the heap.
void* ReachMapCode(std::size_t bytes);
// Turns code pages from ReachMapCode read-only and executable; false when refused.
bool ReachSealCode(void* block, std::size_t bytes);
void ReachUnmapCode(void* block, std::size_t bytes);

// True when the address lies inside the reserved range.
bool InReachRegion(const void* address);

// Typed array inside the range (falls back to the heap like ReachAlloc).
template <class V> class ReachArray {
public:
    ReachArray() = default;
    ReachArray(const ReachArray&) = delete;
    ReachArray& operator=(const ReachArray&) = delete;
    ~ReachArray() { Release(); }

    // Makes `count` zeroed entries; the old contents are dropped.
    void Reset(std::size_t count) {
        Release();
        if (count == 0) return;
        m_data = static_cast<V*>(ReachAlloc(count * sizeof(V)));
        m_count = count;
    }
    void Release() {
        ReachFree(m_data, m_count * sizeof(V));
        m_data = nullptr;
        m_count = 0;
    }
    V* data() const { return m_data; }
    std::size_t size() const { return m_count; }
    V& operator[](std::size_t i) const { return m_data[i]; }

private:
    V* m_data = nullptr;
    std::size_t m_count = 0;
};

} // namespace tarvex

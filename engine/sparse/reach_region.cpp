// The reserved range behind ReachAlloc and ReachMapCode. Free space is a map from
// start address to length of page-aligned free runs; data is taken first-fit from
// the low end and code last-fit from the high end, so the two rarely share a run.
// Released pages are dropped (which zeroes them and gives their memory back) and
// made inaccessible again. The range asks for large pages.
#include "engine/sparse/reach_region.h"

#include "engine/core/sized_alloc.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <map>
#include <mutex>

namespace tarvex {

namespace {

struct Region {
    std::mutex mutex;
    bool tried = false;
    char* base = nullptr;
    std::size_t length = 0;
    std::size_t page = 4096;
    std::map<char*, std::size_t> freeRuns;
};

// Never destroyed: code blocks held by the process-wide solver state may be released
// during exit, after function-local statics are gone.
Region& TheRegion() {
    static Region* region = new Region;
    return *region;
}

// Large pages: blocks of at least this size start on such a boundary, so that
// instruction fetch through megabytes of straight-line code needs few TLB entries
// and the first writes into a large data block take few faults.
constexpr std::size_t kLargePage = std::size_t(2) << 20;

// Reserves the range on first use: the largest of 2 GiB, 1 GiB ... 64 MiB that the
// system grants, starting on a large-page boundary. Any two addresses inside it are
// less than 2^31 bytes apart.
void EnsureReserved(Region& r) {
    if (r.tried) return;
    r.tried = true;
    long page = sysconf(_SC_PAGESIZE);
    if (page > 0) r.page = static_cast<std::size_t>(page);
    for (std::size_t length = std::size_t(1) << 31; length >= (std::size_t(1) << 26); length >>= 1) {
        std::size_t reserve = length + kLargePage;
        void* p = mmap(nullptr, reserve, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        if (p == MAP_FAILED) continue;
        char* raw = static_cast<char*>(p);
        char* base = reinterpret_cast<char*>((reinterpret_cast<std::uintptr_t>(raw) + kLargePage - 1) &
                                             ~(std::uintptr_t(kLargePage) - 1));
        if (base > raw) munmap(raw, static_cast<std::size_t>(base - raw));
        std::size_t tail = static_cast<std::size_t>(raw + reserve - (base + length));
        if (tail) munmap(base + length, tail);
        madvise(base, length, MADV_HUGEPAGE); // a hint only; refusal changes nothing
        r.base = base;
        r.length = length;
        r.freeRuns.emplace(r.base, length);
        return;
    }
}

std::size_t RoundToPages(const Region& r, std::size_t bytes) {
    std::size_t unit = bytes >= kLargePage ? kLargePage : r.page;
    if (bytes > SIZE_MAX - unit) return 0;
    return (bytes + unit - 1) / unit * unit;
}

// Takes `length` bytes out of a free run: from its low end for data, from its high
// end for code. Returns null when no run is long enough.
char* TakeRun(Region& r, std::size_t length, bool fromTop) {
    if (length == 0 || r.freeRuns.empty()) return nullptr;
    const std::uintptr_t align = length >= kLargePage ? kLargePage : r.page;
    if (!fromTop) {
        // A block of large pages starts on their boundary, so that the system can back
        // it with them: its first touches then take few faults.
        for (auto it = r.freeRuns.begin(); it != r.freeRuns.end(); ++it) {
            char* runStart = it->first;
            char* runEnd = runStart + it->second;
            char* start = reinterpret_cast<char*>((reinterpret_cast<std::uintptr_t>(runStart) + align - 1) & ~(align - 1));
            if (start > runEnd || static_cast<std::size_t>(runEnd - start) < length) continue;
            r.freeRuns.erase(it);
            if (start > runStart) r.freeRuns.emplace(runStart, static_cast<std::size_t>(start - runStart));
            if (start + length < runEnd) r.freeRuns.emplace(start + length, static_cast<std::size_t>(runEnd - start - length));
            return start;
        }
        return nullptr;
    }
    for (auto it = r.freeRuns.end(); it != r.freeRuns.begin();) {
        --it;
        if (it->second < length) continue;
        char* runStart = it->first;
        char* runEnd = runStart + it->second;
        char* start = reinterpret_cast<char*>((reinterpret_cast<std::uintptr_t>(runEnd - length)) & ~(align - 1));
        if (start < runStart) continue;
        r.freeRuns.erase(it);
        if (start > runStart) r.freeRuns.emplace(runStart, static_cast<std::size_t>(start - runStart));
        if (start + length < runEnd) r.freeRuns.emplace(start + length, static_cast<std::size_t>(runEnd - start - length));
        return start;
    }
    return nullptr;
}

// Gives a run back, merging it with free neighbours.
void ReturnRun(Region& r, char* start, std::size_t length) {
    auto next = r.freeRuns.lower_bound(start);
    if (next != r.freeRuns.end() && start + length == next->first) {
        length += next->second;
        next = r.freeRuns.erase(next);
    }
    if (next != r.freeRuns.begin()) {
        auto prev = std::prev(next);
        if (prev->first + prev->second == start) {
            prev->second += length;
            return;
        }
    }
    r.freeRuns.emplace(start, length);
}

// Drops the pages' contents (they read as zero when next made accessible) and
// access; the addresses stay reserved with their large-page hint.
void Discard(char* start, std::size_t length) {
    madvise(start, length, MADV_DONTNEED);
    mprotect(start, length, PROT_NONE);
}

void* TakeWritable(std::size_t bytes, bool fromTop) {
    Region& r = TheRegion();
    std::lock_guard<std::mutex> lock(r.mutex);
    EnsureReserved(r);
    std::size_t length = RoundToPages(r, bytes);
    char* start = TakeRun(r, length, fromTop);
    if (!start) return nullptr;
    if (mprotect(start, length, PROT_READ | PROT_WRITE) != 0) {
        ReturnRun(r, start, length);
        return nullptr;
    }
    return start;
}

void GiveBack(void* block, std::size_t bytes) {
    Region& r = TheRegion();
    std::lock_guard<std::mutex> lock(r.mutex);
    std::size_t length = RoundToPages(r, bytes);
    char* start = static_cast<char*>(block);
    Discard(start, length);
    ReturnRun(r, start, length);
}

} // namespace

bool InReachRegion(const void* address) {
    Region& r = TheRegion();
    std::lock_guard<std::mutex> lock(r.mutex);
    const char* p = static_cast<const char*>(address);
    return r.base && p >= r.base && p < r.base + r.length;
}

void* ReachAlloc(std::size_t bytes) {
    if (bytes == 0) bytes = 1;
    if (void* block = TakeWritable(bytes, false)) return block;
    void* block = std::calloc(1, bytes);
    if (!block) CallOutOfMemoryHandler(bytes);
    return block;
}

void ReachFree(void* block, std::size_t bytes) {
    if (!block) return;
    if (!InReachRegion(block)) {
        std::free(block);
        return;
    }
    GiveBack(block, bytes == 0 ? 1 : bytes);
}

void* ReachMapCode(std::size_t bytes) { return bytes ? TakeWritable(bytes, true) : nullptr; }

bool ReachSealCode(void* block, std::size_t bytes) {
    Region& r = TheRegion();
    return mprotect(block, RoundToPages(r, bytes), PROT_READ | PROT_EXEC) == 0;
}

void ReachUnmapCode(void* block, std::size_t bytes) {
    if (block && bytes) GiveBack(block, bytes);
}

} // namespace tarvex

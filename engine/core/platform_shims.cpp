// Platform services that are thin wrappers or deliberate no-ops on Linux.
#include "engine/core/platform_shims.h"

#include <cstddef>
#include <malloc.h>

#if defined(__SANITIZE_ADDRESS__)
#define TARVEX_SANITIZED_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TARVEX_SANITIZED_HEAP 1
#endif
#endif
#if TARVEX_SANITIZED_HEAP
// Part of the sanitizer runtime's interface (not every compiler ships its header).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#else
#define TARVEX_SANITIZED_HEAP 0
#endif

#include <cstdint>
#include <cstdlib>
#include <sys/mman.h>
#include <unistd.h>
#include <zlib.h>

namespace tarvex {

std::uint32_t Crc32(std::uint32_t crc, const void* bytes, std::size_t n) {
    if (!bytes || n == 0) return crc;
    return static_cast<std::uint32_t>(crc32_z(crc, static_cast<const Bytef*>(bytes), n));
}

std::uint64_t GetPhysicalMemory() {
    long page = ::sysconf(_SC_PAGESIZE);
    long pages = ::sysconf(_SC_PHYS_PAGES);
    if (page <= 0 || pages <= 0) return 0;
    return static_cast<std::uint64_t>(page) * static_cast<std::uint64_t>(pages);
}

std::uint64_t GetPhysicalMemoryQuarter() { return GetPhysicalMemory() / 4; }

void AdviseLargePages(void* p, std::size_t bytes) {
    constexpr std::uintptr_t kLargePage = std::uintptr_t(2) << 20;
    if (!p || bytes < 2 * kLargePage) return;
    const auto start = reinterpret_cast<std::uintptr_t>(p);
    const std::uintptr_t first = (start + kLargePage - 1) & ~(kLargePage - 1);
    const std::uintptr_t end = (start + bytes) & ~(kLargePage - 1);
    if (end > first) madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
}

unsigned GetFPUControlWord() { return 0x27F; }

void NoOpHook(unsigned controlWord) { (void)controlWord; }

std::FILE* OpenUrlStream(const wchar_t* url, int mode) {
    (void)url;
    (void)mode;
    return nullptr;
}

int SortArray(void* base, std::size_t count, std::size_t size, int (*compare)(const void*, const void*)) {
    if (base && count > 1 && size > 0 && compare) std::qsort(base, count, size, compare);
    return 0;
}

std::uint64_t HeapBytesInUse() {
#if TARVEX_SANITIZED_HEAP
    // The sanitizer's allocator replaces the C library's, whose counts then stay at 0.
    return static_cast<std::uint64_t>(__sanitizer_get_current_allocated_bytes());
#else
    const struct mallinfo2 info = mallinfo2();
    return static_cast<std::uint64_t>(info.uordblks) + static_cast<std::uint64_t>(info.hblkhd);
#endif
}

} // namespace tarvex

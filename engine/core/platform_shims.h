// Small platform services: the CRC-32 of the protected-library reader, the
// physical memory size, the large-page hint, the floating-point control-word hooks, the URL opener
// (never opens anything) and a quick sort with a C comparator.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace tarvex {

// CRC-32 of the IEEE 802.3 polynomial in zlib's calling convention: start with
// crc 0 and feed the running value back for the next block.
std::uint32_t Crc32(std::uint32_t crc, const void* bytes, std::size_t n);

// Page size times the number of physical pages; and a quarter of it.
std::uint64_t GetPhysicalMemory();
std::uint64_t GetPhysicalMemoryQuarter();
// Bytes the C library's allocator has handed out and not taken back, over all
// arenas; 0 where the allocator cannot tell (as under a sanitizer's allocator).
// It walks the allocator's bins: call it now and then, not per allocation.
std::uint64_t HeapBytesInUse();

// A hint that the large-page-aligned interior of a block of `bytes` at `p`,
// not touched yet, be backed by large pages: a buffer of tens of megabytes
// then takes a few dozen page faults and TLB entries instead of thousands.
// Blocks under two large pages and refusals change nothing.
void AdviseLargePages(void* p, std::size_t bytes);

// Callers save the x87 control word around factorisation and load and set it
// back. The word reads as 0x27F and setting it does nothing: loading 0x27F
// would cut long double arithmetic to 53 bits.
unsigned GetFPUControlWord();
void NoOpHook(unsigned controlWord = 0x27F);

// URLs are never opened: no stream for any URL (mode 0 or 1).
std::FILE* OpenUrlStream(const wchar_t* url, int mode);

// The C library's quick sort; returns 0.
int SortArray(void* base, std::size_t count, std::size_t size, int (*compare)(const void*, const void*));

} // namespace tarvex

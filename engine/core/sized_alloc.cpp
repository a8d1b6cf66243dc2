// Size-prefixed allocator. The prefix is 16 bytes so that blocks keep the C
// library's 16-byte alignment (long double arrays); the usable size sits in
// its last 8 bytes, directly in front of the address handed out.
#include "engine/core/sized_alloc.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <new>

// jemalloc's control entry, when the program links it; null under any other allocator.
extern "C" int mallctl(const char* name, void* oldValue, std::size_t* oldLength, void* newValue,
                       std::size_t newLength) __attribute__((weak));

namespace tarvex {

std::function<void(std::size_t)> OutOfMemoryHandler;

void CallOutOfMemoryHandler(std::size_t bytes) {
    if (OutOfMemoryHandler) OutOfMemoryHandler(bytes);
    // Without a handler, or when an installed one returns, the caller still gets
    // no null block but the standard allocation failure, which ends the run with
    // the engine's out-of-memory message.
    throw std::bad_alloc();
}

namespace {

constexpr std::size_t kHeader = 16;
static_assert(kHeader >= sizeof(std::uint64_t) && kHeader % alignof(std::uint64_t) == 0);

// The start of the C library's block.
void* RawOf(const void* p) { return static_cast<char*>(const_cast<void*>(p)) - kHeader; }

std::uint64_t* SizeOf(const void* p) {
    return reinterpret_cast<std::uint64_t*>(static_cast<char*>(const_cast<void*>(p)) - sizeof(std::uint64_t));
}

void* Finish(void* raw, std::size_t n) {
    void* block = static_cast<char*>(raw) + kHeader;
    *SizeOf(block) = n;
    return block;
}

bool TooLarge(std::size_t n) { return n > SIZE_MAX - kHeader; }

} // namespace

void* SizedMalloc(std::size_t n) {
    if (n == 0) return nullptr;
    void* raw = TooLarge(n) ? nullptr : std::malloc(n + kHeader);
    if (!raw) CallOutOfMemoryHandler(n);
    return Finish(raw, n);
}

void* SizedCalloc(std::size_t n) {
    if (n == 0) return nullptr;
    void* raw = TooLarge(n) ? nullptr : std::calloc(1, n + kHeader);
    if (!raw) CallOutOfMemoryHandler(n);
    return Finish(raw, n);
}

wchar_t* SizedWcalloc(std::size_t n) {
    if (n > SIZE_MAX / sizeof(wchar_t)) CallOutOfMemoryHandler(SIZE_MAX);
    return static_cast<wchar_t*>(SizedCalloc(n * sizeof(wchar_t)));
}

void* SizedReallocRaw(void* p, std::size_t n) {
    if (n == 0) {
        SizedFree(p);
        return nullptr;
    }
    if (!p) return SizedMalloc(n);
    void* raw = TooLarge(n) ? nullptr : std::realloc(RawOf(p), n + kHeader);
    if (!raw) CallOutOfMemoryHandler(n);
    return Finish(raw, n);
}

void* SizedRealloc(void* p, std::size_t n) {
    if (n == 0) {
        SizedFree(p);
        return nullptr;
    }
    if (!p) return SizedCalloc(n);
    std::size_t old = static_cast<std::size_t>(*SizeOf(p));
    void* raw = TooLarge(n) ? nullptr : std::realloc(RawOf(p), n + kHeader);
    if (!raw) CallOutOfMemoryHandler(n);
    void* block = Finish(raw, n);
    if (n > old) std::memset(static_cast<char*>(block) + old, 0, n - old);
    return block;
}

wchar_t* SizedWrealloc(wchar_t* p, std::size_t n) {
    if (n > SIZE_MAX / sizeof(wchar_t)) CallOutOfMemoryHandler(SIZE_MAX);
    return static_cast<wchar_t*>(SizedRealloc(p, n * sizeof(wchar_t)));
}

wchar_t* SizedWcsdup(const wchar_t* text) {
    std::size_t len = std::wcslen(text);
    auto* copy = static_cast<wchar_t*>(SizedMalloc((len + 1) * sizeof(wchar_t)));
    std::wmemcpy(copy, text, len + 1);
    return copy;
}

wchar_t* SizedWcsdupOrNull(const wchar_t* text) { return text ? SizedWcsdup(text) : nullptr; }

void SizedFree(void* p) {
    if (p) std::free(RawOf(p));
}

std::size_t SizedBlockSize(const void* p) { return p ? static_cast<std::size_t>(*SizeOf(p)) : 0; }

void ReturnFreedPages() noexcept {
    // 4096 addresses every arena at once.
    if (mallctl) mallctl("arena.4096.purge", nullptr, nullptr, nullptr, 0);
}

} // namespace tarvex

// Allocation wrappers that stop the program when the C library has no memory.
// The zeroing of xrealloc counts from malloc_usable_size, the size the
// library itself reports for the old block.
#include "engine/core/checked_alloc.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <malloc.h>

namespace tarvex {

void FatalAllocFailure(std::size_t bytes) {
    std::fprintf(stderr, "Unable to allocate %lu byes.\n", static_cast<unsigned long>(bytes));
    std::fflush(stderr);
    std::exit(-1);
}

void* xcalloc(std::size_t n) {
    if (n == 0) return nullptr;
    void* p = std::calloc(1, n);
    if (!p) FatalAllocFailure(n);
    return p;
}

wchar_t* xwcalloc(std::size_t n) {
    if (n > SIZE_MAX / sizeof(wchar_t)) FatalAllocFailure(SIZE_MAX);
    return static_cast<wchar_t*>(xcalloc(n * sizeof(wchar_t)));
}

void* xrealloc(void* p, std::size_t n) {
    if (n == 0) {
        std::free(p);
        return nullptr;
    }
    if (!p) return xcalloc(n);
    std::size_t old = malloc_usable_size(p);
    void* q = std::realloc(p, n);
    if (!q) FatalAllocFailure(n);
    if (n > old) std::memset(static_cast<char*>(q) + old, 0, n - old);
    return q;
}

wchar_t* xwrealloc(wchar_t* p, std::size_t n) {
    if (n > SIZE_MAX / sizeof(wchar_t)) FatalAllocFailure(SIZE_MAX);
    return static_cast<wchar_t*>(xrealloc(p, n * sizeof(wchar_t)));
}

wchar_t* SafeWcsdup(const wchar_t* text) {
    if (!text) return nullptr;
    wchar_t* copy = wcsdup(text);
    if (!copy) FatalAllocFailure((std::wcslen(text) + 1) * sizeof(wchar_t));
    return copy;
}

} // namespace tarvex

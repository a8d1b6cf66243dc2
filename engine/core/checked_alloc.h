// The front end's allocation wrappers over plain C-library blocks: they never
// return null for a non-zero request but end the process through
// FatalAllocFailure. Grown parts of reallocated blocks are zeroed.
#pragma once

#include <cstddef>

namespace tarvex {

// Batch form of the application's allocation-failure stop: writes
// "Unable to allocate %lu byes." to stderr and exits with code -1.
[[noreturn]] void FatalAllocFailure(std::size_t bytes);

// Null for n = 0; otherwise a zeroed block of n bytes (n wide characters).
void* xcalloc(std::size_t n);
wchar_t* xwcalloc(std::size_t n);
// n = 0 frees p and gives null; null p is xcalloc (n); otherwise the block is
// resized and the part beyond its old usable size (as the C library reports it) zeroed.
void* xrealloc(void* p, std::size_t n);
wchar_t* xwrealloc(wchar_t* p, std::size_t n);
// The C library's wide duplicate; null for null.
wchar_t* SafeWcsdup(const wchar_t* text);

} // namespace tarvex

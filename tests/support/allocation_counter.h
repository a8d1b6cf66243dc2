// Counting the allocations of every thread while a piece of code runs, for the
// tests that hot paths allocate nothing. The header replaces the global
// operator new and delete: include it in exactly one file of a test program.
#pragma once

#include "tests/support/allocation_count.h"

#include <cstdlib>
#include <new>

void* operator new(std::size_t size) {
    if (tarvex::test_support::g_countAllocations.load(std::memory_order_relaxed))
        tarvex::test_support::g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
// The nothrow forms too (std::stable_sort's temporary buffer uses them): every
// allocation then pairs with the release below, which a sanitizer checks.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    if (tarvex::test_support::g_countAllocations.load(std::memory_order_relaxed))
        tarvex::test_support::g_allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size ? size : 1);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

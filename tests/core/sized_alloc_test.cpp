/*
 * Tests two families of allocation functions: the Sized ones, whose block size can be queried, and
 * the checked ones, whose blocks are released with std::free. Both must zero the part that a
 * reallocation adds and return null for size 0. They differ on failure: the Sized family calls
 * OutOfMemoryHandler or throws, while the checked family ends the process.
 */
#include "engine/core/checked_alloc.h"
#include "engine/core/sized_alloc.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <malloc.h>
#include <new>
#include <stdexcept>
#include <string>

using namespace tarvex;

namespace {

// Restores the process-wide handler after a test that installs one.
class HandlerGuard {
public:
    // The handler is a process-wide variable, so the destructor restores it even when a test
    // leaves early, and later tests see the original.
    HandlerGuard() : m_saved(OutOfMemoryHandler) {}
    ~HandlerGuard() { OutOfMemoryHandler = m_saved; }

private:
    std::function<void(std::size_t)> m_saved;
};

// The base destructor counts nothing; the derived one does. A count of 1 after deletion through a
// base pointer therefore proves virtual destruction.
struct Counted {
    explicit Counted(int* deaths) : deaths(deaths) {}
    virtual ~Counted() = default;
    int* deaths;
};
struct CountedChild : Counted {
    using Counted::Counted;
    ~CountedChild() override { ++*deaths; }
};

} // namespace

TEST(SizedAlloc, WreallocKeepsContentAndZeroesTheGrownPart) {
    wchar_t* p = SizedWcalloc(10);
    ASSERT_NE(p, nullptr);
    // Allocation takes a count of wide characters, but the block size is in bytes.
    EXPECT_EQ(SizedBlockSize(p), 10 * sizeof(wchar_t));
    for (int i = 0; i < 10; ++i) p[i] = L'a' + i;
    p = SizedWrealloc(p, 20);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(SizedBlockSize(p), 20 * sizeof(wchar_t));
    for (int i = 0; i < 10; ++i) EXPECT_EQ(p[i], L'a' + i);
    for (int i = 10; i < 20; ++i) EXPECT_EQ(p[i], 0) << i;
    EXPECT_EQ(SizedWrealloc(p, 0), nullptr);
}

TEST(SizedAlloc, ReallocZeroesAfterShrinkAndMove) {
    auto* p = static_cast<unsigned char*>(SizedMalloc(64));
    std::memset(p, 0xAB, 64);
    p = static_cast<unsigned char*>(SizedRealloc(p, 8)); // the old bytes 8..63 are stale
    // Zeroing has to start at the recorded 8 bytes, not at the old capacity, or the 0xAB left in
    // bytes 8 to 63 would show up again.
    p = static_cast<unsigned char*>(SizedRealloc(p, 1 << 20));
    for (int i = 0; i < 8; ++i) ASSERT_EQ(p[i], 0xAB);
    // ASSERT stops at the first wrong byte instead of reporting up to a million.
    for (int i = 8; i < (1 << 20); ++i) ASSERT_EQ(p[i], 0) << i;
    SizedFree(p);
}

TEST(SizedAlloc, RawReallocKeepsContentAndRecordsTheSize) {
    // A null pointer makes this a plain allocation. The five bytes have no terminator, hence the
    // explicit length when they are compared.
    auto* p = static_cast<char*>(SizedReallocRaw(nullptr, 5));
    std::memcpy(p, "abcde", 5);
    p = static_cast<char*>(SizedReallocRaw(p, 4096));
    EXPECT_EQ(std::string(p, 5), "abcde");
    EXPECT_EQ(SizedBlockSize(p), 4096u);
    EXPECT_EQ(SizedReallocRaw(p, 0), nullptr);
}

TEST(SizedAlloc, ZeroSizesNullAndAlignment) {
    EXPECT_EQ(SizedMalloc(0), nullptr);
    EXPECT_EQ(SizedCalloc(0), nullptr);
    EXPECT_EQ(SizedWcalloc(0), nullptr);
    EXPECT_EQ(SizedBlockSize(nullptr), 0u);
    SizedFree(nullptr);
    for (std::size_t n : {1u, 24u, 100u}) {
        void* p = SizedMalloc(n);
        // Blocks must suit long double, whatever their size.
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % alignof(long double), 0u);
        SizedFree(p);
    }
    auto* c = static_cast<unsigned char*>(SizedCalloc(33));
    for (int i = 0; i < 33; ++i) EXPECT_EQ(c[i], 0);
    SizedFree(c);
}

TEST(SizedAlloc, WcsdupCopies) {
    wchar_t* copy = SizedWcsdup(L"r1 a b 1k");
    EXPECT_STREQ(copy, L"r1 a b 1k");
    // Nine characters and the terminator.
    EXPECT_EQ(SizedBlockSize(copy), 10 * sizeof(wchar_t));
    SizedFree(copy);
    EXPECT_EQ(SizedWcsdupOrNull(nullptr), nullptr);
}

TEST(SizedAlloc, ExhaustionEndsWithTheAllocationFailure) {
    HandlerGuard guard;
    OutOfMemoryHandler = nullptr;
    // So close to SIZE_MAX, adding more than four bytes would wrap round to a tiny request; the
    // call must fail instead.
    EXPECT_THROW(SizedMalloc(SIZE_MAX - 4), std::bad_alloc);
    EXPECT_THROW(SizedCalloc(std::size_t{1} << 62), std::bad_alloc);
    // The character count fits in size_t, but the byte count does not.
    EXPECT_THROW(SizedWcalloc(SIZE_MAX / 2), std::bad_alloc);

    std::size_t requested = 0;
    // The handler receives the size the caller asked for, and its exception passes out through
    // SizedRealloc.
    OutOfMemoryHandler = [&](std::size_t n) {
        requested = n;
        throw std::runtime_error("out of memory");
    };
    void* p = SizedMalloc(16);
    EXPECT_THROW(SizedRealloc(p, std::size_t{1} << 62), std::runtime_error);
    EXPECT_EQ(requested, std::size_t{1} << 62);
    SizedFree(p); // the block survives a failed reallocation

    OutOfMemoryHandler = [](std::size_t) {}; // a handler that wrongly returns
    EXPECT_THROW(SizedMalloc(std::size_t{1} << 62), std::bad_alloc);
}

TEST(SizedAlloc, DeleteVirtualRunsTheDerivedDestructor) {
    int deaths = 0;
    Counted* object = new CountedChild(&deaths);
    DeleteVirtual(object);
    EXPECT_EQ(deaths, 1);
    DeleteVirtual(static_cast<Counted*>(nullptr));
}

TEST(CheckedAlloc, ReallocZeroesBeyondTheOldUsableSize) {
    auto* p = static_cast<unsigned char*>(xcalloc(10));
    // malloc may round 10 bytes up. The whole usable size is filled because xrealloc treats it all
    // as content and zeroes from there on.
    std::size_t old = malloc_usable_size(p);
    std::memset(p, 0x5A, old);
    p = static_cast<unsigned char*>(xrealloc(p, 8192));
    for (std::size_t i = 0; i < old; ++i) ASSERT_EQ(p[i], 0x5A);
    for (std::size_t i = old; i < 8192; ++i) ASSERT_EQ(p[i], 0) << i;
    EXPECT_EQ(xrealloc(p, 0), nullptr);

    wchar_t* w = xwrealloc(nullptr, 3);
    EXPECT_EQ(w[0], 0);
    w = xwrealloc(w, 3000);
    for (int i = 0; i < 3000; ++i) ASSERT_EQ(w[i], 0);
    std::free(w);
    EXPECT_EQ(xcalloc(0), nullptr);
    EXPECT_EQ(xwcalloc(0), nullptr);
    wchar_t* dup = SafeWcsdup(L"abc");
    EXPECT_STREQ(dup, L"abc");
    std::free(dup);
    EXPECT_EQ(SafeWcsdup(nullptr), nullptr);
}

TEST(CheckedAllocDeathTest, FailureStopsTheProcessWithTheMessage) {
    // Each statement runs in a child process, which must exit with 255 and print text matching the
    // pattern.
    EXPECT_EXIT(xcalloc(SIZE_MAX), testing::ExitedWithCode(255), "Unable to allocate 18446744073709551615 byes\\.");
    // SIZE_MAX / 8 characters of 4 bytes each give the 9223372036854775804 in the message.
    EXPECT_EXIT(xwrealloc(nullptr, SIZE_MAX / 8), testing::ExitedWithCode(255),
                "Unable to allocate 9223372036854775804 byes\\.");
}

// Lifetime rules of the per-run object registry: each registered object and
// block is released exactly once, early releases are not repeated, and an
// unregistered pointer is never touched.
#include "engine/core/owned_objects.h"
#include "engine/core/sized_alloc.h"

#include <gtest/gtest.h>

using namespace tarvex;

namespace {

struct Counted : MemTracker {
    explicit Counted(int& deaths) : deaths(deaths) {}
    ~Counted() override { ++deaths; }
    int& deaths;
};

TEST(ObjectRegistry, ObjectRegisteredTwiceIsDeletedOnce) {
    int deaths = 0;
    ObjectRegistry r;
    auto* a = new Counted(deaths);
    auto* b = new Counted(deaths);
    RegisterObject(r, a);
    RegisterObject(r, b);
    RegisterObject(r, a);
    RegisterObject(r, nullptr);
    EXPECT_EQ(r.objects.size(), 3u);
    ReleaseAllObjects(r);
    EXPECT_EQ(deaths, 2);
}

TEST(ObjectRegistry, ReleaseOfUnregisteredObjectDeletesNothing) {
    int deaths = 0;
    ObjectRegistry r;
    Counted outsider(deaths); // on the stack: deleting it would crash
    auto* a = new Counted(deaths);
    RegisterObject(r, a);
    ReleaseObject(r, &outsider);
    ReleaseObject(r, nullptr);
    EXPECT_EQ(deaths, 0);
    ASSERT_EQ(r.objects.size(), 1u);
    EXPECT_EQ(r.objects[0], a);
    ReleaseAllObjects(r);
    EXPECT_EQ(deaths, 1);
}

TEST(ObjectRegistry, EarlyReleaseRemovesEveryEntryAndKeepsTheOrder) {
    int deaths = 0;
    ObjectRegistry r;
    auto* a = new Counted(deaths);
    auto* b = new Counted(deaths);
    auto* c = new Counted(deaths);
    for (MemTracker* p : {static_cast<MemTracker*>(c), static_cast<MemTracker*>(a),
                          static_cast<MemTracker*>(b), static_cast<MemTracker*>(a)})
        RegisterObject(r, p);
    ReleaseObject(r, a);
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(r.objects, (std::vector<MemTracker*>{c, b}));
    ReleaseObject(r, a); // no longer registered: left alone
    EXPECT_EQ(deaths, 1);
    ReleaseAllObjects(r); // must not delete a again
    EXPECT_EQ(deaths, 3);
}

TEST(ObjectRegistry, BlocksAreFreedOnceAndEarlyReleaseIsNotRepeated) {
    ObjectRegistry r;
    void* a = SizedMalloc(16);
    void* b = SizedMalloc(32);
    RegisterBlock(r, a);
    RegisterBlock(r, b);
    RegisterBlock(r, b);
    RegisterBlock(r, nullptr);
    EXPECT_EQ(r.blocks.size(), 3u);
    ReleaseBlock(r, a);
    EXPECT_EQ(r.blocks, (std::vector<void*>{b, b}));
    int local = 0;
    ReleaseBlock(r, &local); // not registered: not freed
    EXPECT_EQ(r.blocks.size(), 2u);
    ReleaseAllObjects(r); // frees b once (a double free would abort)
    EXPECT_TRUE(r.blocks.empty());
}

TEST(ObjectRegistry, ReleaseAllLeavesEmptyListsWithoutStorage) {
    int deaths = 0;
    ObjectRegistry r;
    for (int k = 0; k < 5; ++k) {
        RegisterObject(r, new Counted(deaths));
        RegisterBlock(r, SizedMalloc(8));
    }
    ReleaseAllObjects(r);
    EXPECT_EQ(deaths, 5);
    EXPECT_TRUE(r.objects.empty());
    EXPECT_TRUE(r.blocks.empty());
    EXPECT_EQ(r.objects.capacity(), 0u);
    EXPECT_EQ(r.blocks.capacity(), 0u);
    ReleaseAllObjects(r); // empty: nothing happens
    EXPECT_EQ(deaths, 5);
}

} // namespace

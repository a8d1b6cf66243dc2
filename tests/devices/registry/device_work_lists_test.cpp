/*
 * Checks how the device store is flattened into work lists of model and instance pairs. One gather
 * returns a single flat list, another groups the pairs by type together with the type's load
 * function, and a third groups them by model. GatherDeviceWork fills the serial, parallel and
 * all-device lists of the registry state from these. Instances are removed by marking their owner,
 * which leaves them in the store, so a gather has to skip them and has to be run again after a
 * removal.
 */
#include "engine/devices/registry/device_descriptor.h"
#include "engine/devices/registry/device_descriptor_table.h"
#include "engine/devices/registry/device_work_lists.h"
#include "tests/support/device_store.h"

#include <vector>

using namespace tarvex;
using namespace tarvex::test_support;

namespace {

// Names of the gathered instances, in gather order.
std::vector<std::wstring> Names(const std::vector<DevicePair>& pairs) {
    std::vector<std::wstring> names;
    for (const DevicePair& p : pairs)
        names.push_back(p.instance->name);
    return names;
}

template <class T> std::vector<std::int32_t> Types(const std::vector<DeviceGather<T>>& gathers) {
    std::vector<std::int32_t> types;
    for (const auto& g : gathers)
        types.push_back(g.type);
    return types;
}

} // namespace

template <class T> class Gathering : public ::testing::Test {};
TYPED_TEST_SUITE(Gathering, NumberTypes);

TYPED_TEST(Gathering, EmptyStoreGathersNothing) {
    DeviceTable<TypeParam> store;
    // A model without instances adds nothing, neither a pair nor a record for its type.
    store.AddModel(29);
    EXPECT_TRUE(store.GatherPairs(nullptr, 0).empty());
    EXPECT_TRUE(store.GatherByType(nullptr, 0).empty());
    std::int32_t list[] = {29};
    // With a list given, the count decides: 0 selects nothing even though the list has an entry.
    EXPECT_TRUE(store.GatherPairs(list, 0).empty());
}

// Order: selected type, then model index, then instance index; removed ones skipped.
TYPED_TEST(Gathering, PairsFollowSelectionModelAndInstanceOrder) {
    DeviceTable<TypeParam> store;
    ModelHandle r0 = store.AddModel(29);
    ModelHandle r1 = store.AddModel(29);
    ModelHandle c0 = store.AddModel(16);
    // The instance of the second model is added first, so the expected r00 before r10 can only
    // come from model order, not from insertion order.
    AddNamedInstance(store, r1, L"r10");
    AddNamedInstance(store, r0, L"r00");
    InstanceHandle gone = AddNamedInstance(store, r0, L"r01");
    AddNamedInstance(store, r0, L"r02");
    AddNamedInstance(store, c0, L"c00");
    ModelHandle allRemoved = store.AddModel(29);
    store.InstanceAt(AddNamedInstance(store, allRemoved, L"r20"))->owner = kRemovedOwner;
    // r01 lies between r00 and r02, so the gather must step over a gap and carry on.
    store.InstanceAt(gone)->owner = kRemovedOwner;

    // A repeated type is gathered again, not merged: three resistors, one c00 and the same three
    // resistors make 7 pairs.
    std::int32_t list[] = {29, 16, 29};
    std::vector<DevicePair> pairs = store.GatherPairs(list, 3);
    EXPECT_EQ(Names(pairs),
              (std::vector<std::wstring>{L"r00", L"r02", L"r10", L"c00", L"r00", L"r02", L"r10"}));
    EXPECT_EQ(pairs.capacity(), pairs.size()); // counted first, allocated once
    EXPECT_EQ(pairs[0].model, store.ModelAt(r0));
    EXPECT_EQ(pairs[0].model->TypeIndex(), 29);

    // With no list every type is visited in type order and the count is ignored.
    EXPECT_EQ(Names(store.GatherPairs(nullptr, 1)),
              (std::vector<std::wstring>{L"c00", L"r00", L"r02", L"r10"}));

    // Grouping keeps the duplicate too, with one record per list entry that has live instances.
    auto gathers = store.GatherByType(list, 3);
    EXPECT_EQ(Types(gathers), (std::vector<std::int32_t>{29, 16, 29}));
    EXPECT_EQ(Names(gathers[0].pairs), (std::vector<std::wstring>{L"r00", L"r02", L"r10"}));
}

TYPED_TEST(Gathering, ParallelListPutsSpectBeforeTv) {
    DeviceTable<TypeParam> store;
    for (std::int32_t t : {36, 44, 24, 29, 1})
        AddNamedInstance(store, store.AddModel(t), L"x");
    auto gathers =
        store.GatherByType(ParallelLoadTypes.data(), static_cast<std::int32_t>(ParallelLoadTypes.size()));
    // Records follow the order of the list, not the type number, hence 44 before 36. Type 29 has
    // an instance but is not in the list, so it drops out.
    EXPECT_EQ(Types(gathers), (std::vector<std::int32_t>{1, 24, 44, 36}));
    for (const auto& g : gathers)
        EXPECT_EQ(g.load, DeviceDescriptorTable<TypeParam>()[g.type]->load);
    EXPECT_EQ(gathers[1].load, nullptr); // MUT is gathered but has no load slot
}

TYPED_TEST(Gathering, JobListsAreReplacedEachTime) {
    DeviceTable<TypeParam> store;
    RegistryState<TypeParam> state;
    // Added out of order on purpose. Type 2 ends up in the parallel list, 18, 29 and 42 in the
    // serial one, and 0 only in the list of all devices.
    for (std::int32_t t : {29, 18, 2, 42, 0})
        AddNamedInstance(store, store.AddModel(t), L"x");
    GatherDeviceWork(state, store);
    EXPECT_EQ(state.serialLoadPairs.size(), 3u); // CCCS, RES, IGBT
    EXPECT_EQ(state.serialLoadPairs[0].model->TypeIndex(), 18);
    EXPECT_EQ(state.serialLoadPairs[1].model->TypeIndex(), 29);
    EXPECT_EQ(state.serialLoadPairs[2].model->TypeIndex(), 42);
    EXPECT_EQ(Types(state.parallelLoadGathers), (std::vector<std::int32_t>{2}));
    EXPECT_EQ(Types(state.allDeviceGathers), (std::vector<std::int32_t>{0, 2, 18, 29, 42}));

    // Addresses the first instance of the first type 2 model, the only one of that type.
    store.InstanceAt(MakeInstanceHandle(MakeModelHandle(2, 0), 0))->owner = kRemovedOwner;
    // Gathering into the same state must replace the old contents: the all-device list shrinks
    // from five types to four instead of growing to nine, and type 2 leaves no empty record
    // behind.
    GatherDeviceWork(state, store);
    EXPECT_TRUE(state.parallelLoadGathers.empty());
    EXPECT_EQ(Types(state.allDeviceGathers), (std::vector<std::int32_t>{0, 18, 29, 42}));
}

// A model whose instances are all removed still gets its (empty) record.
TYPED_TEST(Gathering, GatherByModelKeepsEveryModel) {
    DeviceTable<TypeParam> store;
    ModelHandle a = store.AddModel(16);
    ModelHandle b = store.AddModel(16);
    store.InstanceAt(store.AddInstance(a))->owner = kRemovedOwner;
    AddNamedInstance(store, b, L"c1");
    AddNamedInstance(store, b, L"c2");
    std::vector<ModelGather> out;
    // Takes the model vector of one type directly. Unlike the grouping by type, it keeps empty
    // records, so out[i] lines up with model i.
    DeviceBases<TypeParam>::table[16]->GatherByModel(store.ModelVector(16), out);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].model, store.ModelAt(a));
    EXPECT_TRUE(out[0].instances.empty());
    ASSERT_EQ(out[1].instances.size(), 2u);
    EXPECT_EQ(out[1].instances[1]->name, L"c2");
}

/*
 * Checks the packed numbers that stand for models and instances, first as pure arithmetic and then
 * as the device store hands them out. A model handle holds the type in its top 8 bits and the
 * model index in the low 24; an instance handle puts that model handle above a 32-bit instance
 * index. The store tests then grow the tables and compare addresses, which shows why code should
 * keep handles: a pointer to a record is good only until its table is relocated.
 */
#include "engine/circuit/device_handles.h"
#include "tests/support/device_store.h"

#include <vector>

using namespace tarvex;
using namespace tarvex::test_support;

namespace {

// The three inputs of one encoding, followed by the two handles expected from them.
struct HandleCase {
    std::uint32_t type;
    std::uint32_t model;
    std::uint32_t instance;
    ModelHandle modelHandle;
    InstanceHandle instanceHandle;
};

// Traced for the third row: type 21 is 0x15, which with model 3 gives 0x15000003, and instance 7
// is appended as the low 32 bits. In the last row 0x1234567 loses its top digit and becomes
// 0x234567, so the type byte 0x1D stays intact.
const HandleCase kHandleCases[] = {
    {0, 0, 0, 0x00000000u, 0x0000000000000000ull},
    {5, 0, 0, 0x05000000u, 0x0500000000000000ull},
    {21, 3, 7, 0x15000003u, 0x1500000300000007ull},
    {44, 0, 0, 0x2C000000u, 0x2C00000000000000ull},
    {44, 0xFFFFFF, 0x7FFFFFFF, 0x2CFFFFFFu, 0x2CFFFFFF7FFFFFFFull},
    {29, 0x1234567, 1, 0x1D234567u, 0x1D23456700000001ull}, // the model index keeps its low 24 bits
};

} // namespace

TEST(DeviceHandles, EncodingTable) {
    for (const HandleCase& c : kHandleCases) {
        // A failure is labelled with the type alone, so the two rows of type 44 share a label.
        SCOPED_TRACE(c.type);
        ModelHandle m = MakeModelHandle(c.type, c.model);
        EXPECT_EQ(m, c.modelHandle);
        InstanceHandle i = MakeInstanceHandle(m, c.instance);
        EXPECT_EQ(i, c.instanceHandle);
        EXPECT_EQ(InstanceHandleType(i), static_cast<std::int32_t>(c.type));
        EXPECT_EQ(InstanceHandleModel(i), m);
        EXPECT_EQ(InstanceHandleModelIndex(i), static_cast<std::int32_t>(c.model & 0xFFFFFF));
        // The index is read back as a signed number; 0x7FFFFFFF in the table is the largest that
        // stays positive.
        EXPECT_EQ(InstanceHandleIndex(i), static_cast<std::int32_t>(c.instance));
        EXPECT_EQ(ModelHandleType(m), static_cast<std::int32_t>(c.type));
    }
}

template <class T> class DeviceStoreHandles : public ::testing::Test {};
TYPED_TEST_SUITE(DeviceStoreHandles, NumberTypes);

TYPED_TEST(DeviceStoreHandles, StoreHandsOutTheEncodedHandles) {
    DeviceTable<TypeParam> store;
    EXPECT_EQ(DeviceTable<TypeParam>::TypeCount(), 45);
    // Type 44 is the last of the 45. Model indices count separately for each type, so the first
    // model of type 0 below gets index 0 again.
    EXPECT_EQ(store.AddModel(44), 0x2C000000u);
    EXPECT_EQ(store.AddInstance(0x2C000000u), 0x2C00000000000000ull);
    EXPECT_EQ(store.AddModel(0), 0u);
    EXPECT_EQ(store.AddInstance(0u), 0ull); // handle 0 is a valid instance
    EXPECT_EQ(store.AddInstance(0u), 1ull);
    EXPECT_EQ(store.InstanceAt(0)->owner, 0u);
    EXPECT_NE(store.InstanceAt(0), store.InstanceAt(1));

    for (std::uint32_t m = 0; m < 4; ++m)
        EXPECT_EQ(store.AddModel(kDiodeType), MakeModelHandle(21, m));
    // The fourth diode model has index 3, and its first instance has index 0.
    InstanceHandle d = store.AddInstance(MakeModelHandle(21, 3));
    EXPECT_EQ(d, 0x1500000300000000ull);
    GENinstance* record = store.InstanceAt(d);
    EXPECT_EQ(record->owner, 0x15000003u);
    EXPECT_TRUE(record->name.empty());
}

// Handles are indices: they reach the same record after the instance vector has
// been relocated several times (50 -> 100 -> 200), while addresses change.
TYPED_TEST(DeviceStoreHandles, HandlesSurviveRelocation) {
    DeviceTable<TypeParam> store;
    ModelHandle res = AddNamedModel(store, 29, L"rmod");
    std::vector<InstanceHandle> handles;
    std::vector<const void*> firstAddresses;
    for (int k = 0; k < 150; ++k) {
        handles.push_back(AddNamedInstance(store, res, L"r" + std::to_wstring(k)));
        firstAddresses.push_back(store.InstanceAt(handles.back()));
        // The record is fetched anew through its handle, since the next insertion may move it. The
        // leg text written here has to move along with the record.
        store.InstanceAt(handles.back())->Leg(1) = L":p" + std::to_wstring(k);
    }
    // The old addresses are only compared, never followed, as the records are no longer there.
    EXPECT_NE(firstAddresses[0], static_cast<const void*>(store.InstanceAt(handles[0])));
    for (int k = 0; k < 150; ++k) {
        GENinstance* record = store.InstanceAt(handles[k]);
        EXPECT_EQ(record->name, L"r" + std::to_wstring(k));
        EXPECT_EQ(record->Leg(1), L":p" + std::to_wstring(k));
        EXPECT_EQ(record->owner, res);
        EXPECT_EQ(store.FindInstanceByPtr(record, 29), handles[k]);
        // With -1 in place of the type the record is found as well.
        EXPECT_EQ(store.FindInstanceByPtr(record, -1), handles[k]);
    }
    EXPECT_EQ(store.ModelInstanceCount(res, 0), 150u);
}

TYPED_TEST(DeviceStoreHandles, FiftyInstancesNeverMoveTheFirst) {
    DeviceTable<TypeParam> store;
    ModelHandle cap = store.AddModel(16);
    InstanceHandle first = store.AddInstance(cap);
    const void* address = store.InstanceAt(first);
    // Adds 49 to the first one, which fills the initial room of 50 exactly.
    for (int k = 1; k < 50; ++k)
        store.AddInstance(cap);
    EXPECT_EQ(address, static_cast<const void*>(store.InstanceAt(first)));
    // The 51st instance forces the relocation, and the first record moves.
    store.AddInstance(cap);
    EXPECT_NE(address, static_cast<const void*>(store.InstanceAt(first)));
}

// Appending models relocates model records, never the instance records.
TYPED_TEST(DeviceStoreHandles, ModelGrowthLeavesInstancesInPlace) {
    DeviceTable<TypeParam> store;
    ModelHandle first = store.AddModel(23);
    InstanceHandle l1 = AddNamedInstance(store, first, L"l1");
    const void* modelAddress = store.ModelAt(first);
    const void* instanceAddress = store.InstanceAt(l1);
    // Forty more models of the same type move the first model's record. Instances are stored apart
    // from it, so a pointer to one outlasts added models, though not added instances.
    for (int m = 0; m < 40; ++m)
        store.AddModel(23);
    EXPECT_NE(modelAddress, static_cast<const void*>(store.ModelAt(first)));
    EXPECT_EQ(instanceAddress, static_cast<const void*>(store.InstanceAt(l1)));
    EXPECT_EQ(store.InstanceAt(l1)->name, L"l1");
}

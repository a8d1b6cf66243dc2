#include "engine/core/tarvex_error.h"
#include "engine/devices/bipolar/dio/dio_records.h"
#include "engine/devices/bipolar/igbt/igbt_records.h"
#include "engine/devices/passive/asrc/asrc_records.h"
#include "engine/devices/passive/mut/mut_records.h"
#include "engine/devices/registry/model_functions.h"
#include "engine/devices/special/cosim/cosim_records.h"
#include "engine/devices/special/odev/odev_records.h"
#include "engine/devices/special/spect/spect_records.h"
#include "tests/support/device_store.h"

#include <stdexcept>
#include <type_traits>
#include <vector>

using namespace tarvex;
using namespace tarvex::test_support;

template <class T> class InstanceOperations : public ::testing::Test {};
TYPED_TEST_SUITE(InstanceOperations, NumberTypes);

namespace {

// A new instance of a new model of the device type, as its record type.
template <class I = GENinstance, class T> I* NewInstance(DeviceTable<T>& store, std::int32_t type) {
    return static_cast<I*>(store.InstanceAt(store.AddInstance(store.AddModel(type))));
}

} // namespace

TYPED_TEST(InstanceOperations, CountsLiveAndAllInstances) {
    DeviceTable<TypeParam> store;
    EXPECT_EQ(store.ModelCount(16), 0u);
    EXPECT_EQ(store.InstanceCount(16, 0), 0u);
    EXPECT_EQ(store.InstanceCount(16, 1), 0u);

    ModelHandle a = store.AddModel(16);
    ModelHandle b = store.AddModel(16);
    for (int k = 0; k < 2; ++k)
        store.AddInstance(a);
    InstanceHandle second = InstanceHandle{};
    for (int k = 0; k < 3; ++k) {
        InstanceHandle h = AddNamedInstance(store, b, L"c" + std::to_wstring(k));
        if (k == 1) second = h;
    }
    store.InstanceAt(second)->owner = kRemovedOwner;
    EXPECT_EQ(store.ModelInstanceCount(b, 0), 3u);
    EXPECT_EQ(store.ModelInstanceCount(b, 1), 2u);
    EXPECT_EQ(store.ModelInstanceCount(b, 7), 2u); // any non-zero flag means live only
    EXPECT_EQ(store.InstanceCount(16, 0), 5u);
    EXPECT_EQ(store.InstanceCount(16, 1), 4u);
    EXPECT_EQ(store.InstanceAt(second)->name, L"c1"); // a removed record stays reachable
}

TYPED_TEST(InstanceOperations, FindInstanceSkipsRemovedAndPrefersLowIndices) {
    DeviceTable<TypeParam> store;
    ModelHandle m0 = store.AddModel(29);
    store.AddModel(29);
    ModelHandle m2 = store.AddModel(29);
    InstanceHandle late = AddNamedInstance(store, m2, L"r1");
    InstanceHandle early = AddNamedInstance(store, m0, L"b§r1");
    AddNamedInstance(store, m0, L"r1");
    EXPECT_EQ(Find(store, L"r1", 29), early); // model 0 before model 2, then the lower index

    store.InstanceAt(early)->owner = kRemovedOwner;
    EXPECT_EQ(Find(store, L"r1", 29), MakeInstanceHandle(m0, 1));
    EXPECT_EQ(store.FindInstanceByPtr(store.InstanceAt(early), 29), early); // found by address though removed
    store.InstanceAt(MakeInstanceHandle(m0, 1))->owner = kRemovedOwner;
    EXPECT_EQ(Find(store, L"r1", 29), late);

    // A pointer inside a record matches nothing.
    auto* inside = reinterpret_cast<const unsigned char*>(store.InstanceAt(late)) + 8;
    EXPECT_EQ(store.FindInstanceByPtr(inside, -1), kNoInstance);
}

TYPED_TEST(InstanceOperations, SearchOverAllTypesTakesTheLowestType) {
    DeviceTable<TypeParam> store;
    InstanceHandle v = AddNamedInstance(store, store.AddModel(35), L"x1");
    InstanceHandle l = AddNamedInstance(store, store.AddModel(23), L"x1");
    InstanceHandle d = AddNamedInstance(store, store.AddModel(21), L"y1");
    AddNamedInstance(store, store.AddModel(29), L"y1");
    EXPECT_EQ(Find(store, L"x1", -1), l);
    EXPECT_EQ(Find(store, L"x1", -7), l);
    EXPECT_EQ(Find(store, L"x1", 35), v);
    EXPECT_EQ(Find(store, L"y1", -1), d);
    EXPECT_EQ(Find(store, L"nothere", -1), kNoInstance);
    EXPECT_EQ(Find(store, L"x1", 0), kNoInstance);
    store.AddModel(30);
    EXPECT_EQ(Find(store, L"x1", 30), kNoInstance); // models without instances
}

TYPED_TEST(InstanceOperations, DiodeDuplicateAppendsACopy) {
    DeviceTable<TypeParam> store;
    ModelHandle m = store.AddModel(kDiodeType);
    InstanceHandle d1 = AddNamedInstance(store, m, L"d1");
    store.InstanceAt(d1)->Leg(1) = L":a";
    static_cast<DIOinstance<TypeParam>*>(store.InstanceAt(d1))->nodes = {3, 4, 5, 6, 7};
    store.InstanceAt(d1)->powerStats.Writable().legStats[1].voltageResult.maximum = 2.5;
    InstanceHandle copy = store.DuplicateInstance(d1);
    EXPECT_EQ(copy, d1 + 1); // same model, the next index
    GENinstance* c = store.InstanceAt(copy);
    EXPECT_EQ(c->name, L"d1");
    EXPECT_EQ(c->owner, m);
    EXPECT_EQ(c->Leg(1), L":a");
    EXPECT_NE(c->Leg(1).data(), store.InstanceAt(d1)->Leg(1).data());
    EXPECT_EQ(*c->Terminal(5), 7);
    // Power statistics are copied by value: the copy has its own set.
    ASSERT_TRUE(c->powerStats.Present());
    EXPECT_EQ(c->powerStats.Read().legStats[1].voltageResult.maximum, 2.5);
    c->powerStats.Writable().legStats[1].voltageResult.maximum = 1.0;
    EXPECT_EQ(store.InstanceAt(d1)->powerStats.Read().legStats[1].voltageResult.maximum, 2.5);
    EXPECT_EQ(Find(store, L"d1", kDiodeType), d1); // the source is found first
}

// The copy of the last record of a full vector is made before the records move.
TYPED_TEST(InstanceOperations, DiodeDuplicateIntoAFullVector) {
    DeviceTable<TypeParam> store;
    ModelHandle m = store.AddModel(kDiodeType);
    InstanceHandle last = InstanceHandle{};
    for (int k = 0; k < 50; ++k) {
        last = AddNamedInstance(store, m, L"d" + std::to_wstring(k));
        store.InstanceAt(last)->Leg(2) = L":k" + std::to_wstring(k);
    }
    const auto& entries = *static_cast<std::vector<ModelEntry<DIOmodel<TypeParam>>>*>(store.ModelVector(21));
    ASSERT_EQ(entries[0].instances.capacity(), 50u);
    InstanceHandle copy = store.DuplicateInstance(last);
    EXPECT_EQ(entries[0].instances.size(), 51u);
    EXPECT_EQ(entries[0].instances.capacity(), 100u);
    for (int k = 0; k < 50; ++k) {
        GENinstance* r = store.InstanceAt(MakeInstanceHandle(m, static_cast<std::uint32_t>(k)));
        EXPECT_EQ(r->name, L"d" + std::to_wstring(k));
        EXPECT_EQ(r->Leg(2), L":k" + std::to_wstring(k));
        EXPECT_EQ(r->owner, m);
    }
    EXPECT_EQ(store.InstanceAt(copy)->name, L"d49");
    EXPECT_EQ(store.InstanceAt(copy)->Leg(2), L":k49");
}

TYPED_TEST(InstanceOperations, OnlyTheDiodeIsDuplicated) {
    DeviceTable<TypeParam> store;
    ModelHandle m = store.AddModel(29);
    InstanceHandle r1 = AddNamedInstance(store, m, L"r1");
    try {
        store.DuplicateInstance(r1);
        ADD_FAILURE() << "no error";
    } catch (const TarvexError& e) {
        EXPECT_NE(e.message().find(L"--- Internal Error 0 ---"), std::wstring::npos);
    }
    EXPECT_EQ(store.ModelInstanceCount(m, 0), 1u);
}

TYPED_TEST(InstanceOperations, NewRecordsStartZeroWithTheirStartValues) {
    DeviceTable<TypeParam> store;
    InstanceHandle q = store.AddInstance(store.AddModel(2));
    GENinstance* r = store.InstanceAt(q);
    EXPECT_FALSE(r->powerStats.Present());
    EXPECT_EQ(r->powerStats.Read().windowEnergy, 0.0);
    EXPECT_EQ(r->powerStats.Read().averagePower, 0.0);
    for (const auto& leg : r->powerStats.Read().legStats)
        EXPECT_EQ(leg.currentResult.maximum, 0.0);
    for (int i = 1; i <= 4; ++i)
        EXPECT_TRUE(r->Leg(i).empty());
    for (int i = 1; i <= 8; ++i)
        EXPECT_EQ(*r->Terminal(i), 0);

    auto* mut = NewInstance<MUTinstance<TypeParam>>(store, 24);
    EXPECT_EQ(mut->handle1, kNoInstance);
    EXPECT_EQ(mut->handle2, kNoInstance);
    auto* igbt = NewInstance<IGBTinstance<TypeParam>>(store, 42);
    EXPECT_EQ(igbt->mosHandle, kNoInstance);
    EXPECT_EQ(igbt->cdgHandle, kNoInstance);
    auto* odev = NewInstance<ODEVinstance<TypeParam>>(store, 43);
    EXPECT_EQ(odev->b1Handle, kNoInstance);
    EXPECT_EQ(odev->b2Handle, kNoInstance);
    auto* asrc = NewInstance<ASRCinstance<TypeParam>>(store, 1);
    EXPECT_EQ(asrc->cparHandle, kNoInstance);
    EXPECT_EQ(asrc->expression, nullptr);

    auto* spect = NewInstance<SPECTinstance<TypeParam>>(store, 44);
    EXPECT_EQ(spect->oct, 4.0);
    EXPECT_EQ(spect->rpar, typename TypeParam::Real(0.001));
    EXPECT_EQ(spect->conductance, 1000.0);
    EXPECT_EQ(spect->refNode, -1);
    EXPECT_TRUE(spect->enabled);
    EXPECT_EQ(spect->lastTime, -1.0);
    EXPECT_EQ(spect->probes[0].value, 0);
    EXPECT_FALSE(spect->probes[0].requested);
}

TYPED_TEST(InstanceOperations, LegsAndTerminals) {
    DeviceTable<TypeParam> store;
    GENinstance* q = NewInstance(store, 2);
    q->Leg(3) = L":s";
    EXPECT_EQ(&q->Leg(3), &q->Leg2(3));
    EXPECT_EQ(q->Leg2(3), L":s");
    for (int i = 1; i <= 8; ++i)
        for (int j = i + 1; j <= 8; ++j)
            EXPECT_NE(q->Terminal(i), q->Terminal(j));

    // TXL: terminals 3 and 4 are one cell shared by every TXL instance; CPL shares one cell for all.
    ModelHandle txl = store.AddModel(37);
    GENinstance* t1 = store.InstanceAt(store.AddInstance(txl));
    GENinstance* t2 = store.InstanceAt(store.AddInstance(txl));
    t1 = store.InstanceAt(MakeInstanceHandle(txl, 0));
    EXPECT_NE(t1->Terminal(1), t1->Terminal(2));
    EXPECT_EQ(t1->Terminal(3), t1->Terminal(4));
    EXPECT_EQ(t1->Terminal(3), t2->Terminal(3));
    EXPECT_NE(t1->Terminal(1), t2->Terminal(1));
    ModelHandle cpl = store.AddModel(38);
    GENinstance* c1 = store.InstanceAt(store.AddInstance(cpl));
    GENinstance* c2 = store.InstanceAt(store.AddInstance(cpl));
    c1 = store.InstanceAt(MakeInstanceHandle(cpl, 0));
    EXPECT_EQ(c1->Terminal(1), c2->Terminal(4));
    EXPECT_EQ(c1->Terminal(7), c1->Terminal(2));
    EXPECT_EQ(*c1->Terminal(1), 0);

    // Types without legs (and MUT and Machine without terminals) refuse.
    GENinstance* k = NewInstance(store, 24);
    EXPECT_THROW(k->Leg(1), std::logic_error);
    EXPECT_THROW(k->Leg2(1), std::logic_error);
    EXPECT_THROW(k->Terminal(1), std::logic_error);
    GENinstance* mach = NewInstance(store, 41);
    EXPECT_THROW(mach->Leg(1), std::logic_error);
    EXPECT_THROW(mach->Terminal(1), std::logic_error);
    GENinstance* co = NewInstance(store, 39);
    EXPECT_THROW(co->Leg(1), std::logic_error);
    auto* cosim = static_cast<COSIMinstance<TypeParam>*>(co);
    EXPECT_EQ(co->Terminal(32), &cosim->nodes[31]);
    EXPECT_EQ(co->Terminal(1), &cosim->nodes[0]);
}

// The instance record begins where its GENinstance part begins, so a probe
// place (an offset from the record's start) applies to InstanceAt's pointer.
TYPED_TEST(InstanceOperations, RecordStartIsTheGenericPart) {
    DeviceTable<TypeParam> store;
    for (std::int32_t t = 0; t < kDeviceTypeCount; ++t) {
        InstanceHandle h = store.AddInstance(store.AddModel(t));
        EXPECT_EQ(store.FindInstanceByPtr(store.InstanceAt(h), t), h) << t;
    }
}

namespace {

std::vector<int>& DestroyedChips() {
    static std::vector<int> log;
    return log;
}

class LoggingChip : public COSIMchipState {
public:
    explicit LoggingChip(int id) : m_id(id) {}
    ~LoggingChip() override { DestroyedChips().push_back(m_id); }

private:
    int m_id;
};

} // namespace

// Chip-state objects move with their records when the vector grows: none is
// released and every record keeps its own object.
TYPED_TEST(InstanceOperations, CosimStateObjectsMoveWithTheirRecords) {
    DestroyedChips().clear();
    {
        DeviceTable<TypeParam> store;
        ModelHandle m = store.AddModel(39);
        std::vector<InstanceHandle> handles;
        std::vector<const COSIMchipState*> chips;
        for (int k = 0; k < 60; ++k) {
            handles.push_back(store.AddInstance(m));
            auto* record = static_cast<COSIMinstance<TypeParam>*>(store.InstanceAt(handles.back()));
            record->chipState = std::make_unique<LoggingChip>(k);
            chips.push_back(record->chipState.get());
        }
        EXPECT_TRUE(DestroyedChips().empty());
        for (int k = 0; k < 60; ++k)
            EXPECT_EQ(static_cast<COSIMinstance<TypeParam>*>(store.InstanceAt(handles[k]))->chipState.get(),
                      chips[k]);
    }
    // The store releases each object once, the last instance first.
    ASSERT_EQ(DestroyedChips().size(), 60u);
    for (int k = 0; k < 60; ++k)
        EXPECT_EQ(DestroyedChips()[k], 59 - k);
}

// Destroying the store: the last model first, inside it the last instance first.
TYPED_TEST(InstanceOperations, DestructionRunsBackwards) {
    DestroyedChips().clear();
    {
        DeviceTable<TypeParam> store;
        int id = 0;
        for (int m = 0; m < 2; ++m) {
            ModelHandle model = store.AddModel(39);
            for (int k = 0; k < 2; ++k)
                static_cast<COSIMinstance<TypeParam>*>(store.InstanceAt(store.AddInstance(model)))
                    ->chipState = std::make_unique<LoggingChip>(id++);
        }
    }
    EXPECT_EQ(DestroyedChips(), (std::vector<int>{3, 2, 1, 0}));
}

// The laplace marker 1 owns nothing and is never released.
TYPED_TEST(InstanceOperations, AsrcLaplaceMarkerIsNotReleased) {
    {
        DeviceTable<TypeParam> store;
        ModelHandle m = store.AddModel(1);
        auto* b = static_cast<ASRCinstance<TypeParam>*>(store.InstanceAt(store.AddInstance(m)));
        b->laplace.SetMarker();
        EXPECT_TRUE(b->laplace.IsMarker());
        EXPECT_EQ(b->laplace.get(), nullptr);
        for (int k = 0; k < 60; ++k)
            store.AddInstance(m); // relocates the marker with its record
        auto* moved = static_cast<ASRCinstance<TypeParam>*>(store.InstanceAt(MakeInstanceHandle(m, 0)));
        EXPECT_TRUE(moved->laplace.IsMarker());
    }
    SUCCEED(); // releasing the marker would have ended the program
}

// Relocation: records that own objects move (the chip state is never copied);
// diode records are copied, the only copyable instance class.
TYPED_TEST(InstanceOperations, RelocationKindOfEachRecordClass) {
    static_assert(std::is_nothrow_move_constructible_v<COSIMinstance<TypeParam>>);
    static_assert(!std::is_copy_constructible_v<COSIMinstance<TypeParam>>);
    static_assert(std::is_nothrow_move_constructible_v<ASRCinstance<TypeParam>>);
    static_assert(std::is_copy_constructible_v<DIOinstance<TypeParam>>);
    static_assert(!std::is_nothrow_move_constructible_v<DIOinstance<TypeParam>>);
    static_assert(!std::is_copy_constructible_v<MUTinstance<TypeParam>>);
    SUCCEED();
}

// A reader that announces its element count gets all records in one block: the
// first model of the type that receives an instance makes room for them, so the
// records never move while the circuit is built; a second model is not given
// room again.
TYPED_TEST(InstanceOperations, AnnouncedInstancesAreNeverRelocated) {
    DeviceTable<TypeParam> store;
    store.ExpectInstances(29, 500);
    const ModelHandle first = store.AddModel(29);
    const ModelHandle second = store.AddModel(29);
    const GENinstance* start = store.InstanceAt(store.AddInstance(first));
    for (int k = 1; k < 500; ++k)
        store.AddInstance(first);
    EXPECT_EQ(store.InstanceAt(MakeInstanceHandle(first, 0)), start);

    const GENinstance* other = store.InstanceAt(store.AddInstance(second));
    for (int k = 1; k < 60; ++k)
        store.AddInstance(second); // past the default room of 50: this model grows as usual
    EXPECT_NE(store.InstanceAt(MakeInstanceHandle(second, 0)), other);
    EXPECT_EQ(store.ModelInstanceCount(first, 0), 500u);
    EXPECT_EQ(store.ModelInstanceCount(second, 0), 60u);
}

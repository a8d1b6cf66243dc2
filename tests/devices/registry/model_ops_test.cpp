/*
 * Exercises the model side of the device table: finding models by name, duplicating them, clearing
 * the table and asking each model class for its type index. The tests fill a DeviceTable, hold on
 * to the returned handles and reach the records through ModelAt, because a model record may move
 * when its vector grows while its handle stays valid. ResistorEntries looks beneath the handles at
 * the stored vector, where capacities and buffer addresses show which calls reserve or reallocate.
 */
#include "engine/devices/bipolar/bjt/bjt_records.h"
#include "engine/devices/bsim4/bsim4/bsim4_records.h"
#include "engine/devices/lines/cpl/cpl_records.h"
#include "engine/devices/lines/ltra/ltra_records.h"
#include "engine/devices/passive/res/res_records.h"
#include "engine/devices/registry/model_functions.h"
#include "tests/support/device_store.h"

#include <typeinfo>

using namespace tarvex;
using namespace tarvex::test_support;

namespace {

// The cast is unchecked, so the element type has to match what the store keeps for type 29 with
// the same T. The reference follows the live vector through later growth; a reference to one of
// its elements does not survive a reallocation.
template <class T> const auto& ResistorEntries(DeviceTable<T>& store) {
    return *static_cast<std::vector<ModelEntry<RESmodel<T>>>*>(store.ModelVector(29));
}

template <class T> ModelHandle Find(DeviceTable<T>& store, std::int32_t type, const std::wstring& name) {
    return store.FindModel(type, name.data(), name.size());
}

} // namespace

template <class T> class ModelOperations : public ::testing::Test {};
TYPED_TEST_SUITE(ModelOperations, NumberTypes);

TYPED_TEST(ModelOperations, FindModelComparesNamesExactly) {
    DeviceTable<TypeParam> store;
    // Asked before the first AddModel, so the search has to cope with an empty model vector.
    EXPECT_EQ(Find(store, 29, L"r"), kNoModel); // no models: nothing compared
    ModelHandle empty = store.AddModel(29);     // unnamed until its creator names it
    ModelHandle a = AddNamedModel(store, 29, L"rmod");
    ModelHandle b = AddNamedModel(store, 29, L"rmod");
    AddNamedModel(store, 29, L"rmodel");
    // The unnamed model already holds index 0, so the two equal names get 1 and 2.
    EXPECT_EQ(a, MakeModelHandle(29, 1));
    EXPECT_EQ(b, MakeModelHandle(29, 2));

    struct Case {
        const wchar_t* name;
        ModelHandle expected;
    } cases[] = {
        {L"rmod", a},        // the lower index of two equal names
        {L"RMOD", kNoModel}, // no case folding
        {L"rmo", kNoModel},  // a prefix of a stored name
        {L"", empty},        // the empty name matches the unnamed model
        {L"b§rmod", kNoModel},
    };
    // A failure prints the length of the searched name, for example 3 for rmo and 6 for b§rmod.
    // The two four-letter names both print 4.
    for (const Case& c : cases)
        EXPECT_EQ(Find(store, 29, c.name), c.expected) << std::wstring(c.name).size();
    // The type limits the search: rmod exists under 29, but type 16 has no models.
    EXPECT_EQ(Find(store, 16, L"rmod"), kNoModel);
}

TYPED_TEST(ModelOperations, DefaultEntryReservesFiftyInstances) {
    DeviceTable<TypeParam> store;
    ModelHandle h = store.AddModel(29);
    // This reference into the vector stays usable because the test adds no second model.
    const auto& entry = ResistorEntries(store)[0];
    EXPECT_EQ(entry.instances.size(), 0u);
    EXPECT_EQ(entry.instances.capacity(), 50u);
    EXPECT_EQ(store.ModelCount(29), 1u);
    EXPECT_EQ(store.InstanceCount(29, 0), 0u);
    EXPECT_EQ(store.ModelInstanceCount(h, 1), 0u);
}

TYPED_TEST(ModelOperations, DuplicateCopiesTheModelWithoutInstances) {
    DeviceTable<TypeParam> store;
    for (int m = 0; m < 4; ++m)
        AddNamedModel(store, 29, L"m" + std::to_wstring(m));
    // Index 2 of 0 to 3 is neither first nor last, so the expected handle 4 shows that the copy is
    // appended and not placed beside its source.
    ModelHandle source = MakeModelHandle(29, 2);
    AddNamedInstance(store, source, L"r1");
    AddNamedInstance(store, source, L"r2");
    ModelHandle copy = store.DuplicateModel(source);
    EXPECT_EQ(copy, MakeModelHandle(29, 4));
    EXPECT_EQ(store.ModelAt(copy)->name, L"m2");
    EXPECT_EQ(store.ModelInstanceCount(copy, 0), 0u);
    EXPECT_EQ(store.ModelInstanceCount(source, 0), 2u);
    EXPECT_EQ(store.ModelAt(source)->name, L"m2");

    // A copied entry reserves nothing: its instance storage grows 1, 2, 4.
    const auto& copied = ResistorEntries(store)[4];
    EXPECT_EQ(copied.instances.capacity(), 0u);
    // The third instance grows the storage from 2 to 4, the fourth fits, and the fifth grows it to
    // 8. These figures rely on a standard library that doubles vector capacity; the language
    // standard leaves the factor open.
    const std::size_t expected[] = {1, 2, 4, 4, 8};
    for (std::size_t cap : expected) {
        store.AddInstance(copy);
        EXPECT_EQ(ResistorEntries(store)[4].instances.capacity(), cap);
    }
}

// With a full model vector the copy is made from the source before the source moves.
TYPED_TEST(ModelOperations, DuplicateIntoAFullVector) {
    DeviceTable<TypeParam> store;
    AddNamedModel(store, 29, L"m0");
    AddNamedModel(store, 29, L"m1"); // capacity 2, full
    // With spare room the copy would not move any record and the checks below would prove nothing,
    // so the test stops here if the vector is not full.
    ASSERT_EQ(ResistorEntries(store).capacity(), 2u);
    ModelHandle copy = store.DuplicateModel(MakeModelHandle(29, 0));
    EXPECT_EQ(copy, MakeModelHandle(29, 2));
    EXPECT_EQ(store.ModelAt(copy)->name, L"m0");
    EXPECT_EQ(store.ModelAt(MakeModelHandle(29, 0))->name, L"m0");
    EXPECT_EQ(store.ModelAt(MakeModelHandle(29, 1))->name, L"m1");
}

// Other is a number type different from TypeParam, so its resistor model is a distinct class
// although its type index is also 29.
TYPED_TEST(ModelOperations, CopyOfAnotherClassIsRefused) {
    using Other = std::conditional_t<std::is_same_v<TypeParam, solver_traits::Binary64T>,
                                     solver_traits::Binary80T, solver_traits::Binary64T>;
    DeviceTable<TypeParam> store;
    DeviceTable<Other> otherStore;
    AddNamedModel(store, 29, L"r");
    ModelHandle cap = AddNamedModel(store, 16, L"c");
    ModelHandle otherRes = AddNamedModel(otherStore, 29, L"r");
    // Calling the type 29 functions directly lets the test offer a source from another type or
    // from another store.
    const ModelFunctionsBase* resOps = DeviceBases<TypeParam>::table[29];
    // std::bad_cast is what a failed dynamic_cast to a reference throws, so the source is judged
    // by its class and not by its name.
    EXPECT_THROW(resOps->AddModelCopy(store.ModelVector(29), *store.ModelAt(cap)), std::bad_cast);
    EXPECT_THROW(resOps->AddModelCopy(store.ModelVector(29), *otherStore.ModelAt(otherRes)), std::bad_cast);
    // A refused copy must not leave an entry behind: the one resistor model added above is still
    // the only one.
    EXPECT_EQ(store.ModelCount(29), 1u);
}

TYPED_TEST(ModelOperations, ClearKeepsTheBufferAndRestartsIndices) {
    DeviceTable<TypeParam> store;
    for (int m = 0; m < 3; ++m)
        AddNamedInstance(store, store.AddModel(29), L"r");
    // The address is kept only for comparison and is not read through after Clear.
    const void* buffer = ResistorEntries(store).data();
    store.Clear();
    EXPECT_EQ(store.ModelCount(29), 0u);
    EXPECT_EQ(store.InstanceCount(29, 0), 0u);
    EXPECT_EQ(store.AddModel(29), MakeModelHandle(29, 0));
    // An equal address after Clear and a new AddModel means the vector was emptied with its
    // capacity kept, so the new model needed no allocation.
    EXPECT_EQ(static_cast<const void*>(ResistorEntries(store).data()), buffer);
}

TYPED_TEST(ModelOperations, BjtParasiticBlockIsCopiedNotShared) {
    DeviceTable<TypeParam> store;
    ModelHandle plain = AddNamedModel(store, 2, L"q0");
    ModelHandle withBlock = AddNamedModel(store, 2, L"q1");
    auto* model = static_cast<BJTmodel<TypeParam>*>(store.ModelAt(withBlock));
    model->parasitic = std::make_unique<BJTparasiticPNPmodel<TypeParam>>();
    model->parasitic->p_bf = 100;
    model->parasitic->SetGiven(kPnpBfGiven);

    ModelHandle plainCopy = store.DuplicateModel(plain);
    ModelHandle copy = store.DuplicateModel(withBlock);
    // A model without the block must copy to a model without it, so the copy has to allow for a
    // null pointer.
    EXPECT_EQ(static_cast<BJTmodel<TypeParam>*>(store.ModelAt(plainCopy))->parasitic, nullptr);
    // Both pointers are fetched after the duplications, since appending two models may have moved
    // the earlier ones and left the pointer taken before them stale.
    auto* source = static_cast<BJTmodel<TypeParam>*>(store.ModelAt(withBlock));
    auto* copied = static_cast<BJTmodel<TypeParam>*>(store.ModelAt(copy));
    ASSERT_NE(copied->parasitic, nullptr);
    EXPECT_NE(copied->parasitic.get(), source->parasitic.get());
    EXPECT_EQ(copied->parasitic->p_bf, 100);
    // Writing through the copy and reading the source shows separate blocks: 50 in one, 100 still
    // in the other.
    copied->parasitic->p_bf = 50;
    EXPECT_EQ(source->parasitic->p_bf, 100);
    // The type answers 2 through the parameter base as well.
    const BJTmodelBase<BJTmodel<TypeParam>, BJTinstance<TypeParam>>& base = *copied;
    EXPECT_EQ(base.TypeIndex(), 2);
}

TYPED_TEST(ModelOperations, OwnedModelMembersAreDeepCopies) {
    DeviceTable<TypeParam> store;
    ModelHandle b4 = AddNamedModel(store, 8, L"nch");
    static_cast<BSIM4model<TypeParam>*>(store.ModelAt(b4))->version = L"4.5";
    ModelHandle cpl = AddNamedModel(store, 38, L"bus");
    auto* lines = static_cast<CPLmodel<TypeParam>*>(store.ModelAt(cpl));
    lines->r = {1, 2, 3};
    // One entry here against three in the other lists, so the lists of one model need not have
    // equal lengths to be copied.
    lines->g = {0};
    lines->l = {4, 5, 6};
    lines->c = {7, 8, 9};
    ModelHandle ltra = AddNamedModel(store, 27, L"line");
    static_cast<LTRAmodel<TypeParam>*>(store.ModelAt(ltra))->h2Coeffs = {0.5};

    ModelHandle b4copy = store.DuplicateModel(b4);
    ModelHandle cplCopy = store.DuplicateModel(cpl);
    ModelHandle ltraCopy = store.DuplicateModel(ltra);
    // The sources are changed only after all copies exist. A copy sharing storage would now show
    // changed or 99 instead of 4.5 and 1.
    static_cast<BSIM4model<TypeParam>*>(store.ModelAt(b4))->version.assign(L"changed");
    static_cast<CPLmodel<TypeParam>*>(store.ModelAt(cpl))->r[0] = 99;

    EXPECT_EQ(static_cast<BSIM4model<TypeParam>*>(store.ModelAt(b4copy))->version, L"4.5");
    auto* cplCopied = static_cast<CPLmodel<TypeParam>*>(store.ModelAt(cplCopy));
    using Real = typename TypeParam::Real;
    EXPECT_EQ(cplCopied->r, (std::vector<Real>{1, 2, 3}));
    EXPECT_EQ(cplCopied->c, (std::vector<Real>{7, 8, 9}));
    EXPECT_EQ(cplCopied->l, (std::vector<Real>{4, 5, 6}));
    EXPECT_EQ(static_cast<LTRAmodel<TypeParam>*>(store.ModelAt(ltraCopy))->h2Coeffs,
              (std::vector<Real>{0.5}));
}

// Every model class answers its own position in the type order, in both precisions.
TYPED_TEST(ModelOperations, TypeIndexOfEveryModelClass) {
    DeviceTable<TypeParam> store;
    for (std::int32_t t = 0; t < kDeviceTypeCount; ++t) {
        ModelHandle h = store.AddModel(t);
        // Each type receives a single model, so the handle must carry the type t and index 0.
        EXPECT_EQ(h, MakeModelHandle(static_cast<std::uint32_t>(t), 0));
        const GENmodel& model = *store.ModelAt(h);
        EXPECT_EQ(model.TypeIndex(), t);
        EXPECT_TRUE(model.name.empty());
    }
}

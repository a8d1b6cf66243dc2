// The diode's parameter setters: stored values, given bits, kinds by `type`
// text, unit conversions and unknown ids.
#include "engine/devices/bipolar/dio/dio_device.h"
#include "engine/devices/registry/device_descriptor_table.h"
#include "engine/devices/scaffold/element_card.h"
#include "engine/netlist/solver_globals.h"
#include "tests/support/device_store.h"
#include "tests/support/run_state.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace tarvex {
namespace {

using test_support::NumberTypes;

// Passes values by numeric id to DIOmParam and DIOparam and compares what they leave in the
// records: the stored value, the given bits and the return code, 0 for an accepted id and 5 for an
// unknown one. The fixture owns one model and one instance, which the Set helpers write and the
// tests read back. Results of one call stay for the next, so a test that needs untouched records
// calls Renew first. The last two tests work without the fixture, on IsAllowedModelType and the
// descriptor table.
template <class T> class DioParamsTest : public ::testing::Test {
protected:
    using R = RealOf<T>;
    test_support::TestState<T> state;
    // make_unique value-initialises the records, so fields without an initialiser of their own
    // start at zero.
    std::unique_ptr<DIOmodel<T>> fresh = std::make_unique<DIOmodel<T>>();
    std::unique_ptr<DIOinstance<T>> freshInstance = std::make_unique<DIOinstance<T>>();
    // These references stay usable across Renew, which rebuilds the objects at the same address.
    // Replacing the unique_ptr's object instead would leave them dangling.
    DIOmodel<T>& model = *fresh;
    DIOinstance<T>& here = *freshInstance;

    // Both records as constructed again (zero-filled).
    void Renew() {
        // Each record is destroyed before a new one is constructed in its storage; the unique_ptr
        // keeps owning the same memory throughout.
        std::destroy_at(fresh.get());
        std::construct_at(fresh.get());
        std::destroy_at(freshInstance.get());
        std::construct_at(freshInstance.get());
    }

    // The value is taken by copy because the setter wants a pointer; the local lives until the
    // call returns.
    std::uint32_t SetModel(std::uint32_t id, ParamVariant<T> value) { return DIOmParam<T>(state.g, id, &value, &model); }
    std::uint32_t SetModelReal(std::uint32_t id, double v) { return SetModel(id, ParamVariant<T>(R(v))); }
    std::uint32_t SetModelText(const wchar_t* text) { return SetModel(140, ParamVariant<T>(std::wstring(text))); }
    std::uint32_t SetInstance(std::uint32_t id, ParamVariant<T> value) {
        return DIOparam<T>(state.g, id, &value, &here);
    }
};
TYPED_TEST_SUITE(DioParamsTest, NumberTypes);

TYPED_TEST(DioParamsTest, ModelRealsStoreTheirValueAndGivenBit) {
    using R = RealOf<TypeParam>;
    struct Case {
        std::uint32_t id;
        double value;
        R DIOmodel<TypeParam>::*field;
        // A bit number, not a mask: the check below shifts 1 by it.
        int givenBit; // -1: none
        double stored;
    };
    using M = DIOmodel<TypeParam>;
    // Where value and stored differ, the setter converts: ibv keeps the magnitude (-1e-3 gives
    // 1e-3), and tnom and tAbs go from Celsius to kelvin (27 + 273.15 = 300.15). The two relative
    // temperatures are differences, so 10 stays 10.
    const Case cases[] = {
        {101, 2e-14, &M::is, kDioIsGiven, 2e-14},
        {141, 1e-4, &M::leakage, kDioLeakageGiven, 1e-4},
        {104, 0.7, &M::vfwd, kDioVfwdGiven, 0.7},
        {107, 5, &M::rs, kDioRsGiven, 5},
        {112, 0.3, &M::m, kDioMGiven, 0.3},
        {117, -1e-3, &M::ibv, kDioIbvGiven, 1e-3},
        {117, 2e-3, &M::ibv, kDioIbvGiven, 2e-3},
        {119, 27, &M::tnom, kDioTnomGiven, 300.15},
        {120, 50, &M::tAbs, kDioTabsGiven, 323.15},
        {121, 10, &M::tRelLocal, kDioTrelLocalGiven, 10},
        {122, 5, &M::tRelGlobal, kDioTrelGlobalGiven, 5},
        {127, 1e-3, &M::ikf, kDioIkfGiven, 1e-3},
        {133, 1e-6, &M::trs2, kDioTrs2Given, 1e-6},
        {143, 2, &M::nbvl, kDioNbvlGiven, 2},
        {134, 100, &M::vpk, -1, 100},
        {136, 1, &M::iave, -1, 1},
        {145, 0.5, &M::ilimit, -1, 0.5},
        {167, 0.1, &M::epsilon, -1, 0.1},
        {169, 1, &M::vp, -1, 1},
        {177, 0.4, &M::fcs, -1, 0.4},
    };
    for (const Case& c : cases) {
        // Without fresh records the bits of earlier rows would add up and the exact comparison of
        // given would fail.
        this->Renew();
        EXPECT_EQ(this->SetModelReal(c.id, c.value), 0u) << c.id;
        EXPECT_NEAR(static_cast<double>(this->model.*(c.field)), c.stored, 1e-12 * std::abs(c.stored)) << c.id;
        if (c.givenBit >= 0)
            EXPECT_EQ(this->model.given, std::uint64_t{1} << c.givenBit) << c.id;
        else
            EXPECT_EQ(this->model.given, 0u) << c.id;
    }
}

TYPED_TEST(DioParamsTest, TypeTextChoosesTheKindIgnoringCase) {
    struct Case {
        const wchar_t* text;
        std::uint32_t kind;
    };
    const Case cases[] = {
        {L"silicon", 1}, {L"RECTIFIER", 1}, {L"fastrecovery", 1}, {L"Switching", 1}, {L"schottky", 2},
        {L"ZENER", 3},   {L"zener", 3},     {L"led", 4},          {L"TVS", 5},       {L"bidirectionalzener", 6},
    };
    for (const Case& c : cases) {
        // Cleared for each row, so that a text that sets nothing cannot pass on the kind of the
        // row before.
        this->model.kind = 0;
        EXPECT_EQ(this->SetModelText(c.text), 0u);
        EXPECT_EQ(this->model.kind, c.kind) << std::wstring(c.text).size();
    }
    this->SetModelText(L"LED");
    // An unknown word still returns 0, so the caller gets no error from it; kind keeps the 4 that
    // "LED" set.
    EXPECT_EQ(this->SetModelText(L"germanium"), 0u); // no kind: the previous one stays
    EXPECT_EQ(this->model.kind, 4u);
    EXPECT_EQ(this->model.given, 0u);
}

TYPED_TEST(DioParamsTest, FlagsAcceptedWordsAndUnknownIds) {
    EXPECT_EQ(this->SetModel(144, ParamVariant<TypeParam>(std::int64_t{1})), 0u);
    EXPECT_TRUE(this->model.Given(kDioNoiseless));
    // For this id the bit carries the value itself: 1 sets it and 0 clears it again, whereas the
    // reals in the table above set their bit whatever the value.
    EXPECT_EQ(this->SetModel(144, ParamVariant<TypeParam>(std::int64_t{0})), 0u);
    EXPECT_FALSE(this->model.Given(kDioNoiseless));
    // These two ids are accepted but leave no given bit.
    EXPECT_EQ(this->SetModel(118, ParamVariant<TypeParam>(std::int64_t{1})), 0u);  // d
    EXPECT_EQ(this->SetModel(139, ParamVariant<TypeParam>(std::wstring(L"acme"))), 0u); // mfg
    EXPECT_EQ(this->model.given, 0u);
    // The ids lie just outside the accepted range or in gaps within it: 101 and 177 are known, 100
    // and 178 are not.
    for (std::uint32_t id : {100u, 147u, 166u, 178u, 0u})
        EXPECT_EQ(this->SetModelReal(id, 1), 5u) << id;
    for (std::uint32_t id : {0u, 4u, 9u, 11u, 16u})
        EXPECT_EQ(this->SetInstance(id, ParamVariant<TypeParam>(RealOf<TypeParam>(1))), 5u) << id;
}

TYPED_TEST(DioParamsTest, InstanceParameters) {
    using R = RealOf<TypeParam>;
    EXPECT_EQ(this->SetInstance(kDioParamArea, ParamVariant<TypeParam>(R(2))), 0u);
    EXPECT_EQ(this->SetInstance(kDioParamIc, ParamVariant<TypeParam>(R(0.6))), 0u);
    EXPECT_EQ(this->SetInstance(kDioParamTemp, ParamVariant<TypeParam>(R(100))), 0u);
    EXPECT_EQ(this->SetInstance(kDioParamRpar, ParamVariant<TypeParam>(R(1e6))), 0u);
    EXPECT_EQ(this->SetInstance(kDioParamN, ParamVariant<TypeParam>(R(3))), 0u);
    EXPECT_EQ(this->SetInstance(kDioParamPerim, ParamVariant<TypeParam>(R(4e-6))), 0u);
    EXPECT_EQ(this->SetInstance(kDioParamOff, ParamVariant<TypeParam>(std::int64_t{1})), 0u);
    EXPECT_EQ(this->here.area, R(2));
    EXPECT_EQ(this->here.ic, R(0.6));
    // Given in Celsius, stored in kelvin: 100 + 273.15.
    EXPECT_NEAR(static_cast<double>(this->here.temp), 373.15, 1e-12);
    EXPECT_EQ(this->here.rpar, R(1e6));
    EXPECT_EQ(this->here.n, R(3));
    EXPECT_EQ(this->here.perim, R(4e-6));
    // The instance constants are masks and are ORed directly, unlike the model's bit numbers.
    // Equality proves that exactly these six are set.
    EXPECT_EQ(this->here.flags, kDioOff | kDioAreaGiven | kDioIcGiven | kDioTempGiven | kDioRparGiven |
                                    kDioNGivenFlag); // perim has no given bit
    EXPECT_EQ(this->SetInstance(kDioParamOff, ParamVariant<TypeParam>(std::int64_t{0})), 0u);
    EXPECT_FALSE(this->here.Off());
}

TYPED_TEST(DioParamsTest, MultiplierAliasesShareOneId) {
    const DeviceDescriptor<TypeParam>* d = DeviceDescriptorTable<TypeParam>()[kDioType];
    for (const wchar_t* name : {L"m", L"mfact", L"mfactor"}) {
        // Reset for each alias, so a name missing from the table stops at the assertion below
        // instead of reusing the last row.
        const ParameterRow* row = nullptr;
        for (std::uint32_t i = 0; i < d->instanceParamCount; ++i)
            if (std::wstring(d->instanceParams[i].name) == name) row = &d->instanceParams[i];
        ASSERT_NE(row, nullptr);
        // Clears m and its flag, so each alias has to set both itself.
        this->Renew();
        EXPECT_EQ(this->SetInstance(row->id, ParamVariant<TypeParam>(RealOf<TypeParam>(2))), 0u);
        EXPECT_EQ(this->here.m, RealOf<TypeParam>(2));
        EXPECT_TRUE(this->here.Has(kDioMGivenFlag));
    }
}

TEST(DioAllowedModelType, ListsEndAtTheTerminator) {
    // -1 ends the list; the function gets no length, so a list without it would be read past its
    // end.
    const std::int32_t diode[] = {21, 22, -1};
    const std::int32_t bipolar[] = {2, 3, 4, -1};
    EXPECT_TRUE(IsAllowedModelType(21, diode));
    EXPECT_TRUE(IsAllowedModelType(22, diode));
    EXPECT_FALSE(IsAllowedModelType(2, diode));
    EXPECT_TRUE(IsAllowedModelType(4, bipolar));
    EXPECT_FALSE(IsAllowedModelType(21, bipolar));
    // A null list allows no type.
    EXPECT_FALSE(IsAllowedModelType(21, nullptr));
}

TEST(DioNeedsOperatingPoint, AlwaysTrue) {
    // Called with null, so the answer cannot depend on what the argument points to.
    EXPECT_TRUE(DeviceDescriptorTable<solver_traits::Binary64T>()[kDioType]->needsOperatingPoint(nullptr));
    EXPECT_TRUE(DeviceDescriptorTable<solver_traits::Binary80T>()[kDioType]->needsOperatingPoint(nullptr));
}

} // namespace
} // namespace tarvex

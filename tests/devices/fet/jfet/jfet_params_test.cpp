// The JFET's parameter tables and setters: ids by keyword and alias, the
// initial-condition vector, the off flag, Celsius temperatures kept in kelvin,
// the polarity flags, and the ids the setters refuse.
#include "engine/devices/fet/jfet/jfet_device.h"
#include "engine/devices/registry/param_value_type.h"
#include "engine/netlist/solver_globals.h"
#include "tests/support/device_store.h"
#include "tests/support/run_state.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string_view>
#include <utility>
#include <vector>

namespace tarvex {
namespace {


// Drives the JFET's two parameter setters directly, with no deck, and reads the results back from
// a bare model and instance. Model parameters go by keyword, which is looked up in JFETmodelParams
// for the id that the setter takes; instance parameters go by id constant. A setter is expected to
// return 0 for a value it takes and 5 for one it refuses. The tests run once per number type on a
// fixture of their own, so inside one test the later checks build on fields and flags left by the
// earlier ones.
std::uint32_t ModelId(std::wstring_view keyword) {
    for (const ParameterRow& row : JFETmodelParams)
        if (keyword == row.name) return row.id;
    // The setter refuses id 0 with 5, so a keyword missing from the table fails the caller's check
    // for 0 instead of passing unnoticed.
    return 0;
}

template <class T> class JfetParams : public ::testing::Test {
protected:
    using R = typename T::Real;
    test_support::TestState<T> state;
    JFETmodel<T> model;
    JFETinstance<T> here;

    std::uint32_t SetModel(std::wstring_view keyword, ParamVariant<T> v) {
        return JFETmSetter(ModelId(keyword), std::move(v));
    }
    // Takes a raw id, so ids that no keyword leads to can be tried as well. The setter wants a
    // pointer to the value; the by-value parameter gives it storage for the length of the call.
    std::uint32_t JFETmSetter(std::uint32_t id, ParamVariant<T> v) {
        return JFETmParam<T>(state.g, id, &v, &model);
    }
    std::uint32_t SetInstance(std::uint32_t id, ParamVariant<T> v) { return JFETparam<T>(state.g, id, &v, &here); }
};

TYPED_TEST_SUITE(JfetParams, test_support::NumberTypes);

TYPED_TEST(JfetParams, AliasesShareOneField) {
    using R = typename TypeParam::Real;
    EXPECT_EQ(this->SetModel(L"vt0", R(-1.5)), 0u);
    EXPECT_EQ(this->model.vto, R(-1.5));
    // A second, different value is needed: with -1.5 again, the check could not tell a write
    // through this alias from the value already there.
    EXPECT_EQ(this->SetModel(L"vto", R(-2.5)), 0u);
    EXPECT_EQ(this->model.vto, R(-2.5));
    // On the model card `m` is the grading coefficient alone.
    EXPECT_FALSE(this->model.Given(kJfetMjGiven));
    EXPECT_EQ(this->SetModel(L"m", R(0.3)), 0u);
    EXPECT_EQ(this->model.mj, R(0.3));
    EXPECT_TRUE(this->model.Given(kJfetMjGiven));
    EXPECT_EQ(this->SetModel(L"mj", R(0.4)), 0u);
    EXPECT_EQ(this->model.mj, R(0.4));
    EXPECT_TRUE(this->model.Given(kJfetVtoGiven));
    EXPECT_TRUE(this->model.Given(kJfetMjGiven));
    EXPECT_FALSE(this->model.Given(kJfetBetaGiven));
    // On the instance card it is the multiplier, which leaves the model alone.
    EXPECT_EQ(this->SetInstance(kJfetParamM, R(2)), 0u);
    EXPECT_EQ(this->here.m, R(2));
    EXPECT_EQ(this->model.mj, R(0.4));
}

// Temperatures in degrees Celsius are kept in kelvin; the offsets are kelvin differences.
TYPED_TEST(JfetParams, TemperaturesAndOffsets) {
    using R = typename TypeParam::Real;
    for (const wchar_t* alias : {L"tnom", L"tref", L"t_measured"}) {
        // Cleared so that each alias has to write the field itself; the 300.15 left by the first
        // would otherwise let the next two pass.
        this->model.tnom = 0;
        EXPECT_EQ(this->SetModel(alias, R(27)), 0u);
        EXPECT_EQ(this->model.tnom, R(27) + R(273.15)) << alias;
    }
    EXPECT_EQ(this->SetModel(L"t_abs", R(50)), 0u);
    EXPECT_EQ(this->model.tAbs, R(50) + R(273.15));
    EXPECT_EQ(this->SetModel(L"t_rel_gobal", R(5)), 0u);
    EXPECT_EQ(this->model.tRelGlobal, R(5));
    EXPECT_EQ(this->SetModel(L"t_rel_local", R(-3)), 0u);
    EXPECT_EQ(this->model.tRelLocal, R(-3));
    EXPECT_EQ(this->SetInstance(kJfetParamTemp, R(27)), 0u);
    EXPECT_EQ(this->here.temp, R(27) + R(273.15));
    EXPECT_TRUE(this->here.Has(kJfetTempGiven));
}

TYPED_TEST(JfetParams, PolarityFlagsNlevAndMfg) {
    // Both flags write one signed field, so the later one wins: -1 after pjf, then 1 after njf.
    EXPECT_EQ(this->SetModel(L"pjf", std::int64_t{1}), 0u);
    EXPECT_EQ(this->model.type, -1);
    EXPECT_EQ(this->SetModel(L"njf", std::int64_t{1}), 0u);
    EXPECT_EQ(this->model.type, 1);
    EXPECT_EQ(this->SetModel(L"nlev", std::int64_t{3}), 0u);
    EXPECT_EQ(this->model.nlev, 3);
    EXPECT_TRUE(this->model.Given(kJfetNlevGiven));
    EXPECT_EQ(this->SetModel(L"mfg", std::wstring(L"acme")), 0u);
}

TYPED_TEST(JfetParams, IdsOutsideTheTablesAreRefused) {
    using R = typename TypeParam::Real;
    for (const std::uint32_t id : {0u, 100u, 132u, 200u}) EXPECT_EQ(this->JFETmSetter(id, R(1)), 5u) << id;
    for (const std::uint32_t id : {0u, 8u, 101u}) EXPECT_EQ(this->SetInstance(id, R(1)), 5u) << id;
    // Every model id of the table is taken.
    for (const ParameterRow& row : JFETmodelParams) {
        // The variant must hold the kind of value the row declares: a number unless the row is a
        // flag, an integer or a string. A further value type in the table would need its own line
        // here.
        ParamVariant<TypeParam> v = R(0);
        if (row.valueType == kParamFlag || row.valueType == kParamInteger) v = std::int64_t{1};
        if (row.valueType == kParamString) v = std::wstring(L"x");
        // A new model per row keeps one parameter's effect out of the next row's result.
        JFETmodel<TypeParam> fresh;
        EXPECT_EQ(JFETmParam<TypeParam>(this->state.g, row.id, &v, &fresh), 0u) << row.id;
    }
}

// The vector sets vds, then vgs; any other length changes nothing.
TYPED_TEST(JfetParams, InitialConditionVector) {
    using R = typename TypeParam::Real;
    using V = std::vector<R>;
    // The refused lengths, 3 and 0, come first, while no flag is set, so the flags check after
    // them shows that a refusal marks nothing as given.
    EXPECT_EQ(this->SetInstance(kJfetParamIc, V{R(3), R(4), R(5)}), 5u);
    EXPECT_EQ(this->SetInstance(kJfetParamIc, V{}), 5u);
    EXPECT_EQ(this->here.flags, 0u);
    EXPECT_EQ(this->SetInstance(kJfetParamIc, V{R(3)}), 0u);
    EXPECT_EQ(this->here.icVds, R(3));
    EXPECT_EQ(this->here.flags, std::uint32_t{kJfetIcVdsGiven});
    EXPECT_EQ(this->SetInstance(kJfetParamIc, V{R(6), R(7)}), 0u);
    EXPECT_EQ(this->here.icVds, R(6));
    EXPECT_EQ(this->here.icVgs, R(7));
    EXPECT_EQ(this->here.flags, std::uint32_t{kJfetIcVdsGiven | kJfetIcVgsGiven});
}

TYPED_TEST(JfetParams, OffFollowsTheValue) {
    EXPECT_EQ(this->SetInstance(kJunctionFetParamOff, std::int64_t{1}), 0u);
    EXPECT_TRUE(this->here.Off());
    // The 1 has to go first: only then does the 0 prove that the setter clears a set flag and does
    // not merely note that the keyword was present.
    EXPECT_EQ(this->SetInstance(kJunctionFetParamOff, std::int64_t{0}), 0u);
    EXPECT_FALSE(this->here.Off());
}

} // namespace
} // namespace tarvex

// The F and H stamps in a circuit: set up before the voltage source that
// controls them (as the type order has it), their entries in the controlling
// branch's column scaled by the controlled-source gain factor, the gmin shunt
// of gmincurrents, and the setters' answers.
#include "engine/circuit/circuit_run_options.h"
#include "engine/devices/passive/cccs/cccs_device.h"
#include "engine/devices/passive/ccvs/ccvs_device.h"
#include "tests/support/number_types.h"
#include "tests/support/passive_circuit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <type_traits>

using namespace tarvex;
using tarvex::test_support::PassiveCircuit;

namespace {

template <class T> using CurrentControlled = test_support::EachNumberType<T>;
TYPED_TEST_SUITE(CurrentControlled, test_support::NumberTypes);

template <class T> struct CurrentControlledCircuit : PassiveCircuit<T> {
    using R = typename T::Real;
    CCCSinstance<T>* f = nullptr;
    CCVSinstance<T>* h = nullptr;

    CurrentControlledCircuit() {
        this->Source(L"v1", L"in", L"0", 1);
        this->Resistor(L"r1", L"in", L"0", 1000);
        f = &static_cast<CCCSinstance<T>&>(*this->Element(18, L"f", L"f1", L"a", L"0"));
        h = &static_cast<CCVSinstance<T>&>(*this->Element(19, L"h", L"h1", L"b", L"c"));
        this->Resistor(L"r3", L"c", L"0", 1000);
        Set(*f, kCurrentControlledParamGain, ParamVariant<T>(R(2)));
        Set(*f, kCurrentControlledParamControl, ParamVariant<T>(std::wstring(L"v1")));
        Set(*h, kCurrentControlledParamGain, ParamVariant<T>(R(1000)));
        Set(*h, kCurrentControlledParamControl, ParamVariant<T>(std::wstring(L"v1")));
    }
    template <class I> void Set(I& instance, std::uint32_t id, ParamVariant<T> value) {
        const auto setter = std::is_same_v<I, CCCSinstance<T>> ? CCCSparam<T> : CCVSparam<T>;
        ASSERT_EQ(setter(this->common, id, &value, &instance), 0u);
    }
    // Set-up in type order (F, H, then the source) and one load of everything.
    void SetupAndLoad() {
        CCCSsetup(this->ckt->matrix, this->ckt, &this->stateCount);
        CCVSsetup(this->ckt->matrix, this->ckt, &this->stateCount);
        this->Setup();
        this->Load();
        CCCSload<T>(nullptr, f, this->ckt);
        CCVSload<T>(nullptr, h, this->ckt);
    }
};

template <class R> void ExpectClose(R got, double want) {
    EXPECT_NEAR(static_cast<double>(got), want, 1e-15 + 1e-14 * std::abs(want));
}

} // namespace

// Source stepping reaches the gains through the gain factor only: the source
// factor itself (which scales the independent sources) is not applied again.
TYPED_TEST(CurrentControlled, GainsFollowTheGainFactor) {
    CurrentControlledCircuit<TypeParam> c;
    c.ckt->CKTgainFact = 0.5;
    c.ckt->sourceFactor = 0.25;
    c.SetupAndLoad();
    const auto ctrl = c.f->ctrlBranch;
    ASSERT_NE(ctrl, 0);
    EXPECT_EQ(c.h->ctrlBranch, ctrl);
    const auto a = c.Node(L"a");
    const auto b = c.Node(L"b");
    const auto cc = c.Node(L"c");
    const auto hb = c.h->branch;
    ExpectClose(c.At(a, ctrl), 1.0);
    ExpectClose(c.At(hb, ctrl), -500.0);
    ExpectClose(c.At(b, hb), 1.0);
    ExpectClose(c.At(cc, hb), -1.0);
    ExpectClose(c.At(hb, b), 1.0);
    ExpectClose(c.At(hb, cc), -1.0);
    EXPECT_EQ(c.h->branchBranch, nullptr);
    EXPECT_EQ(c.f->posPos, nullptr);
}

// Node a has no load but the shunt: 2 I(V1) = -2 mA leaves a through F, so the
// shunt of 1 mS must bring 2 mA back, V(a) = 2 V; the reported current is the
// controlled part plus the shunt's, -2 mA + 2 mA. The solve also shows that the
// source set up after F and H took the branch their set-ups made.
TYPED_TEST(CurrentControlled, GminCurrentsShuntTheCccsOutput) {
    CurrentControlledCircuit<TypeParam> c;
    c.ckt->CKToptFlags = kCktGminCurrents;
    c.ckt->CKTgmin = 1e-3;
    c.SetupAndLoad();
    const auto a = c.Node(L"a");
    ExpectClose(c.At(a, a), 1e-3);
    ExpectClose(c.At(a, c.f->ctrlBranch), 2.0);
    c.Solve();
    ExpectClose(c.ckt->CKTrhsOld[static_cast<std::size_t>(a)], 2.0);
    ExpectClose(CCCScurrent<TypeParam>(c.ckt, c.f), 0.0);
}

TYPED_TEST(CurrentControlled, SettersRefuseOtherIds) {
    CurrentControlledCircuit<TypeParam> c;
    ParamVariant<TypeParam> value = typename TypeParam::Real(1);
    EXPECT_EQ(CCCSparam<TypeParam>(c.common, 3, &value, c.f), 5u);
    EXPECT_EQ(CCVSparam<TypeParam>(c.common, 7, &value, c.h), 5u);
    EXPECT_TRUE(c.f->gainGiven);
    EXPECT_EQ(c.f->control, L"v1");
}

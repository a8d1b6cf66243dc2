// Initial conditions of a job: .nodeset and .ic values in the right-hand side,
// the diagonal elements they need, the node-set mark, and the devices' own
// initial conditions under "uic" only.
#include "engine/analysis/initial_conditions.h"

#include "engine/devices/registry/device_descriptor.h"
#include "engine/devices/registry/device_descriptor_table.h"
#include "tests/support/passive_circuit.h"

#include <vector>

using namespace tarvex;
using namespace tarvex::test_support;

namespace {

using NumberTypes = ::testing::Types<B64, B80>;

template <class T> struct InitialConditions : ::testing::Test, PassiveCircuit<T> {
    using R = RealOf<T>;
    using PassiveCircuit<T>::Setup;

    // r1 a b and r2 b 0: node c exists only through its .ic or .nodeset card, so
    // the matrix and the vectors sized at set-up do not reach it.
    void Build() {
        this->Resistor(L"r1", L"a", L"b", 1);
        this->Resistor(L"r2", L"b", L"0", 1);
        this->Node(L"c");
        this->Setup();
        std::fill(this->ckt->rhs.begin(), this->ckt->rhs.end(), R(99)); // what a load left behind
    }
    CKTnode<T>& Record(const wchar_t* name) {
        return *CKTnodeByNumber(this->ckt, static_cast<std::uint32_t>(this->Node(name)));
    }
    R Rhs(const wchar_t* name) { return this->ckt->rhs[static_cast<std::size_t>(this->Node(name))]; }
};
TYPED_TEST_SUITE(InitialConditions, NumberTypes);

TYPED_TEST(InitialConditions, WithoutConditionsTheRightHandSideIsCleared) {
    using R = RealOf<TypeParam>;
    this->Build();
    const std::int32_t elements = this->ckt->matrix->Elements;
    CKTic(this->ckt);
    for (R v : this->ckt->rhs) EXPECT_EQ(v, R(0));
    EXPECT_EQ(this->ckt->matrix->Elements, elements);
    EXPECT_EQ(this->ckt->CKToptFlags & 0x10, 0);
    EXPECT_EQ(this->Record(L"c").diag, nullptr);
}

TYPED_TEST(InitialConditions, NodeSetAndIcValuesGoToTheRightHandSide) {
    using R = RealOf<TypeParam>;
    this->Build();
    struct Case {
        const wchar_t* node;
        std::uint8_t flags;
        double expected;
    };
    const Case cases[] = {
        {L"a", kNodeNodesetGiven, 0.5},                 // node set alone
        {L"b", kNodeIcGiven, 0.25},                     // .ic alone
        {L"c", kNodeNodesetGiven | kNodeIcGiven, 0.25}, // both: the .ic value wins
    };
    for (const Case& c : cases) {
        CKTnode<TypeParam>& record = this->Record(c.node);
        record.nodeset = R(0.5);
        record.ic = R(0.25);
        record.flags |= c.flags;
    }
    CKTic(this->ckt);
    for (const Case& c : cases) {
        EXPECT_EQ(this->Rhs(c.node), R(c.expected)) << c.node;
        const std::int32_t n = this->Node(c.node);
        EXPECT_EQ(this->Record(c.node).diag, spGetElement(*this->ckt->matrix, n, n)) << c.node;
        EXPECT_NE(this->Record(c.node).diag, nullptr);
    }
    EXPECT_EQ(this->ckt->rhs[0], R(0));
    EXPECT_EQ(this->ckt->CKToptFlags & 0x10, 0x10);
    // Node c has no device: its element grew the matrix, and the vectors with it.
    EXPECT_EQ(this->ckt->rhs.size(), static_cast<std::size_t>(this->ckt->matrix->ExtSize) + 1);
    EXPECT_EQ(this->ckt->CKTrhsOld.size(), this->ckt->rhs.size());
}

// Which device types' initial-condition operations ran, in order.
std::vector<int> g_calls;
template <class T, int Type> void RecordCall(CKTcircuit<T>*) { g_calls.push_back(Type); }

TYPED_TEST(InitialConditions, DevicesTakeTheirOwnOnlyUnderUicAndOnlyWithModels) {
    this->Build(); // resistors only: type 29 has a model, the sources' type 35 none
    const std::vector<const DeviceDescriptor<TypeParam>*> installed = DeviceDescriptorTable<TypeParam>();
    DeviceDescriptor<TypeParam> res = *installed[29];
    DeviceDescriptor<TypeParam> vsrc = *installed[35];
    res.setInitialConditions = &RecordCall<TypeParam, 29>;
    vsrc.setInitialConditions = &RecordCall<TypeParam, 35>;
    std::vector<const DeviceDescriptor<TypeParam>*> patched = installed;
    patched[29] = &res;
    patched[35] = &vsrc;
    InstallDeviceDescriptorTable<TypeParam>(patched);

    const std::pair<std::uint32_t, std::vector<int>> cases[] = {
        {MODETRAN | MODETRANOP, {}},
        {MODETRAN | MODETRANOP | MODEUIC, {29}},
    };
    for (const auto& [mode, calls] : cases) {
        g_calls.clear();
        this->ckt->mode = mode;
        CKTic(this->ckt);
        EXPECT_EQ(g_calls, calls) << mode;
    }
    InstallDeviceDescriptorTable<TypeParam>(installed);
}

} // namespace

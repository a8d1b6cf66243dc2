// The over-defined-circuit check of a circuit: its errors, and the small-signal
// analyses that skip them unless some device type needs an operating point.
#include "engine/devices/registry/device_topology_checks.h"

#include "engine/circuit/circuit.h"
#include "engine/circuit/device_handles.h"
#include "engine/devices/passive/res/res_device.h"
#include "engine/devices/registry/circuit_store.h"
#include "engine/devices/registry/device_descriptor.h"
#include "engine/devices/registry/device_descriptor_table.h"
#include "engine/devices/registry/device_table.h"
#include "tests/support/device_store.h"
#include "tests/support/error_text.h"
#include "tests/support/patched_descriptors.h"
#include "tests/support/run_state.h"

#include <gtest/gtest.h>

#include <string>

using namespace tarvex;
using namespace tarvex::test_support;

namespace {

const std::wstring kParalleled =
    L"Voltage source V2 and voltage source V1 are paralleled making an over-defined circuit matrix.\n"
    L"You will need to correct the circuit or add some series resistance.";

// While alive, the resistor's descriptor says whether the circuit needs an
// operating point (the constant yes of every other device type is set aside);
// the installed table comes back afterwards.
template <class T> class NeedsOperatingPoint {
public:
    explicit NeedsOperatingPoint(bool (*answer)(CKTcircuit<T>*)) {
        for (std::size_t t = 0; t < m_table.size(); ++t)
            m_table[t].needsOperatingPoint = nullptr;
        m_table[29].needsOperatingPoint = answer;
        m_table.Install();
    }

private:
    PatchedDescriptorTable<T> m_table;
};

template <class T> bool Yes(CKTcircuit<T>*) {
    return true;
}
template <class T> bool No(CKTcircuit<T>*) {
    return false;
}

template <class T> class TopologyCheckOfCircuit : public ::testing::Test {
protected:
    TestState<T> state;
    CKTcircuit<T>* ckt = state.OpenParse();

    void Record(const wchar_t* name, std::int32_t a, std::int32_t b) { RecordSourceBranch(state.g, name, a, b); }
    std::wstring Check() {
        return RaisedBy([&] { TopologyCheck(ckt); });
    }
};
TYPED_TEST_SUITE(TopologyCheckOfCircuit, NumberTypes);

} // namespace

TYPED_TEST(TopologyCheckOfCircuit, RaisesTheFirstFaultOfTheBranchList) {
    this->state.g.sourceBranches.clear();
    this->Record(L"v1", 1, 2);
    EXPECT_EQ(this->Check(), L"(no error)");
    this->Record(L"v2", 2, 1);
    this->ckt->analysisName = L".tran";
    EXPECT_EQ(this->Check(), kParalleled);
    EXPECT_EQ(this->state.g.sourceBranches.size(), 2u); // the list is only read
}

TYPED_TEST(TopologyCheckOfCircuit, SmallSignalRunsSkipTheCheckUnlessADeviceNeedsAnOperatingPoint) {
    using T = TypeParam;
    this->state.g.sourceBranches.clear();
    this->Record(L"v1", 1, 2);
    this->Record(L"v2", 2, 1);
    struct Case {
        const wchar_t* analysis;
        bool (*needs)(CKTcircuit<T>*);
        bool raises;
    };
    const Case cases[] = {
        {L".ac", nullptr, false}, {L".noise", nullptr, false}, {L".ac", &No<T>, false},
        {L".ac", &Yes<T>, true},  {L".noise", &Yes<T>, true},  {L".op", nullptr, true},
        {L".tran", &No<T>, true}, {L"", nullptr, true},
    };
    for (const Case& c : cases) {
        NeedsOperatingPoint<T> devices(c.needs);
        EXPECT_EQ(CKTneedsOP(this->ckt), c.needs == &Yes<T>);
        this->ckt->analysisName = c.analysis;
        EXPECT_EQ(this->Check(), c.raises ? kParalleled : L"(no error)") << c.analysis;
    }
}

// Every type is asked, whether or not the circuit has models of it: an empty
// circuit, or one of a type whose only instance was removed, still needs an
// operating point when some type answers yes, and the installed table's
// constant answers make that true of every circuit.
TYPED_TEST(TopologyCheckOfCircuit, EveryTypeIsAskedModelsOrNot) {
    using T = TypeParam;
    this->state.g.sourceBranches.clear();
    this->Record(L"v1", 1, 2);
    this->Record(L"v2", 2, 1);
    this->ckt->analysisName = L".ac";
    EXPECT_TRUE(CKTneedsOP(this->ckt)); // the installed descriptors, an empty store
    EXPECT_EQ(this->Check(), kParalleled);
    NeedsOperatingPoint<T> devices(&Yes<T>);
    EXPECT_TRUE(CKTneedsOP(this->ckt)); // only the resistor answers, and it has no model
    DeviceTable<T>& store = CircuitDevices(this->ckt);
    const InstanceHandle r1 = AddNamedInstance(store, AddNamedModel(store, kResistorType, L"r"), L"r1");
    store.InstanceAt(r1)->owner = kRemovedOwner; // as a removed dangling device
    EXPECT_TRUE(CKTneedsOP(this->ckt));
    EXPECT_EQ(this->Check(), kParalleled);
}

TYPED_TEST(TopologyCheckOfCircuit, NothingIsRecordedOrRaisedWhileTheCheckIsOff) {
    this->state.g.sourceBranches.clear();
    this->state.g.topologyCheck = 0;
    this->Record(L"v1", 3, 3);
    this->Record(L"v2", 1, 2);
    this->Record(L"v3", 2, 1);
    EXPECT_TRUE(this->state.g.sourceBranches.empty());
    EXPECT_EQ(this->Check(), L"(no error)");
}

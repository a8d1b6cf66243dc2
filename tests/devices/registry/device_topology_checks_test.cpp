// The over-defined-circuit check of a circuit: its errors, and the small-signal
// analyses that skip them unless some device type needs an operating point.
#include "engine/devices/registry/device_topology_checks.h"

#include "engine/circuit/circuit.h"
#include "engine/devices/registry/device_descriptor.h"
#include "engine/devices/registry/device_descriptor_table.h"
#include "tests/support/device_store.h"
#include "tests/support/error_text.h"
#include "tests/support/run_state.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace tarvex;
using namespace tarvex::test_support;

namespace {

const std::wstring kParalleled =
    L"Voltage source V2 and voltage source V1 are paralleled making an over-defined circuit matrix.\n"
    L"You will need to correct the circuit or add some series resistance.";

// While alive, the resistor's descriptor says whether the circuit needs an
// operating point (the constant yes of the charge-expression capacitor, of
// the behavioural source and of both diodes is set aside);
// the installed table comes back afterwards.
template <class T> class NeedsOperatingPoint {
public:
    explicit NeedsOperatingPoint(bool (*answer)(CKTcircuit<T>*)) : m_saved(DeviceDescriptorTable<T>()) {
        m_resistor = *m_saved[29];
        m_resistor.needsOperatingPoint = answer;
        m_chargeCapacitor = *m_saved[17];
        m_chargeCapacitor.needsOperatingPoint = nullptr;
        m_behavioralSource = *m_saved[1];
        m_behavioralSource.needsOperatingPoint = nullptr;
        m_diode = *m_saved[21];
        m_diode.needsOperatingPoint = nullptr;
        m_fnDiode = *m_saved[22];
        m_fnDiode.needsOperatingPoint = nullptr;
        m_bipolar = *m_saved[2];
        m_bipolar.needsOperatingPoint = nullptr;
        m_jfet = *m_saved[26];
        m_jfet.needsOperatingPoint = nullptr;
        std::vector<const DeviceDescriptor<T>*> table = m_saved;
        table[1] = &m_behavioralSource;
        table[29] = &m_resistor;
        table[17] = &m_chargeCapacitor;
        table[21] = &m_diode;
        table[22] = &m_fnDiode;
        table[2] = &m_bipolar;
        table[26] = &m_jfet;
        InstallDeviceDescriptorTable<T>(std::move(table));
    }
    ~NeedsOperatingPoint() { InstallDeviceDescriptorTable<T>(m_saved); }
    NeedsOperatingPoint(const NeedsOperatingPoint&) = delete;
    NeedsOperatingPoint& operator=(const NeedsOperatingPoint&) = delete;

private:
    std::vector<const DeviceDescriptor<T>*> m_saved;
    DeviceDescriptor<T> m_resistor;
    DeviceDescriptor<T> m_chargeCapacitor;
    DeviceDescriptor<T> m_behavioralSource;
    DeviceDescriptor<T> m_diode;
    DeviceDescriptor<T> m_fnDiode;
    DeviceDescriptor<T> m_bipolar;
    DeviceDescriptor<T> m_jfet;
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

TYPED_TEST(TopologyCheckOfCircuit, NothingIsRecordedOrRaisedWhileTheCheckIsOff) {
    this->state.g.sourceBranches.clear();
    this->state.g.topologyCheck = 0;
    this->Record(L"v1", 3, 3);
    this->Record(L"v2", 1, 2);
    this->Record(L"v3", 2, 1);
    EXPECT_TRUE(this->state.g.sourceBranches.empty());
    EXPECT_EQ(this->Check(), L"(no error)");
}

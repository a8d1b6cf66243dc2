// The topology checks over passive circuits: voltage sources recorded by their
// set-up and refused when paralleled or in a loop, groups of coupled inductors
// with the log line for very many couplings, and the capacitor's mark that
// keeps it when it dangles.
#include "engine/devices/passive/cap/cap_records.h"
#include "engine/devices/passive/ind/ind_records.h"
#include "engine/devices/passive/mut/mut_records.h"
#include "engine/devices/registry/device_topology_checks.h"
#include "engine/netlist/nodes/named_nodes.h"
#include "engine/run/run_reset.h"
#include "tests/support/device_store.h"
#include "tests/support/error_text.h"
#include "tests/support/passive_circuit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace tarvex;
using namespace tarvex::test_support;

namespace {

// Builds small circuits in memory, runs their set-up or a single check on them, and compares the
// error text, the returned count or the log with exact expectations. The source tests go through
// SetUpAndCheck, which joins set-up and TopologyCheck as one step. The coupling tests fill in
// records through CoupledCircuit and call their check without set-up, and the last test sets a
// capacitor's flags and owner by hand. Each test body runs once for each type in NumberTypes.
const std::wstring kAdvice = L"You will need to correct the circuit or add some series resistance.";

template <class T> class PassiveTopology : public ::testing::Test {};
TYPED_TEST_SUITE(PassiveTopology, NumberTypes);

// What the circuit set-up does around the device set-ups.
template <class T> std::wstring SetUpAndCheck(PassiveCircuit<T>& c) {
    // Set-up adds to this list, so it must start empty for the size checks in the tests to count
    // this set-up alone.
    c.g.sourceBranches.clear();
    // Set-up and check share one lambda, so an error from either comes back as text; a run without
    // one gives "(no error)".
    return RaisedBy([&] {
        c.Setup();
        TopologyCheck(c.ckt);
    });
}

// A new circuit of the same solver state, as the next run makes it.
template <class T> void NextRun(PassiveCircuit<T>& c) {
    // The reset comes first and the new circuit must exist before ground is bound to it. Sources
    // have to be added again afterwards, since the earlier ones belong to the former circuit.
    ResetRun(c.g);
    c.ckt = c.OpenParse();
    BindGroundNodeName(c.ckt, L"0", c.Tables());
    c.ckt->matrix = spCreate(c.g, 0, 0);
    c.stateCount = 0;
}

} // namespace

TYPED_TEST(PassiveTopology, ParalleledSourcesAreRefused) {
    PassiveCircuit<TypeParam> c;
    c.Source(L"v1", L"1", L"2", 1);
    // V2 joins the same two nodes as V1 but the other way round, so the check must compare the
    // node pair without regard to polarity.
    c.Source(L"v2", L"2", L"1", 1);
    c.Resistor(L"r1", L"1", L"0", 1000);
    c.Resistor(L"r2", L"2", L"0", 1000);
    EXPECT_EQ(SetUpAndCheck(c),
              L"Voltage source V2 and voltage source V1 are paralleled making an over-defined circuit matrix.\n" +
                  kAdvice);
}

TYPED_TEST(PassiveTopology, ALoopOfThreeSourcesIsRefused) {
    PassiveCircuit<TypeParam> c;
    c.Source(L"v1", L"1", L"2", 1);
    c.Source(L"v2", L"2", L"3", 1);
    // V1 and V2 already link 1 to 3 through node 2, and V3 closes the loop. No two sources share
    // both nodes, so the loop message is due, not the one for paralleled sources.
    c.Source(L"v3", L"1", L"3", 1);
    c.Resistor(L"r1", L"1", L"0", 1000);
    EXPECT_EQ(SetUpAndCheck(c), L"Voltage source V3 is in a loop involving voltage source V1 and other\n"
                                L"voltage sources and/or inductors making an over-defined circuit matrix.\n\n" +
                                    kAdvice);
}

TYPED_TEST(PassiveTopology, HealthyCircuitsPass) {
    {
        // Two sources in series feeding a divider.
        PassiveCircuit<TypeParam> c;
        c.Source(L"v1", L"a", L"0", 5);
        // The two sources share only node a, so they form a chain from ground to b and no loop.
        // Both are still recorded, hence the size of 2.
        c.Source(L"v2", L"b", L"a", 5);
        c.Resistor(L"r1", L"b", L"m", 1000);
        c.Resistor(L"r2", L"m", L"0", 1000);
        EXPECT_EQ(SetUpAndCheck(c), L"(no error)");
        EXPECT_EQ(c.g.sourceBranches.size(), 2u);
    }
    {
        // A source with series resistance is no zero-resistance branch.
        PassiveCircuit<TypeParam> c;
        c.Source(L"v1", L"a", L"0", 1);
        // On the same nodes as V1 this source would count as paralleled. Its 10 ohms keep it out
        // of sourceBranches, which then holds V1 alone.
        auto& v2 = c.Source(L"v2", L"a", L"0", 2);
        v2.rser = 10;
        v2.rserGiven = true;
        c.Resistor(L"r1", L"a", L"0", 1000);
        EXPECT_EQ(SetUpAndCheck(c), L"(no error)");
        ASSERT_EQ(c.g.sourceBranches.size(), 1u);
        EXPECT_EQ(c.g.sourceBranches[0].name, L"v1");
    }
}

// The behavioural and charge-capacitor types ask every circuit for an operating
// point, so the small-signal analyses refuse the same circuits.
TYPED_TEST(PassiveTopology, SmallSignalAnalysisRefusesTheSameCircuits) {
    for (const wchar_t* analysis : {L".ac", L".noise"}) {
        PassiveCircuit<TypeParam> c;
        // The name is set before set-up runs; the circuit is the three-source loop from above, so
        // only the analysis differs.
        c.ckt->analysisName = analysis;
        c.Source(L"v1", L"1", L"2", 1);
        c.Source(L"v2", L"2", L"3", 1);
        c.Source(L"v3", L"1", L"3", 1);
        c.Resistor(L"r1", L"1", L"0", 1000);
        EXPECT_EQ(SetUpAndCheck(c),
                  L"Voltage source V3 is in a loop involving voltage source V1 and other\n"
                  L"voltage sources and/or inductors making an over-defined circuit matrix.\n\n" +
                      kAdvice)
            << analysis;
    }
}

TYPED_TEST(PassiveTopology, SwitchedOffForOneRunOnly) {
    PassiveCircuit<TypeParam> c;
    c.g.topologyCheck = 0; // as ".options topologycheck=0" sets it
    c.Source(L"v1", L"1", L"0", 1);
    c.Source(L"v2", L"1", L"0", 2);
    EXPECT_EQ(SetUpAndCheck(c), L"(no error)");
    // With the option at 0 the sources are not even recorded, so the list stays empty although two
    // of them share their nodes.
    EXPECT_TRUE(c.g.sourceBranches.empty());

    NextRun(c);
    // The reset must bring the option back to 1; the same pair of sources is then refused.
    EXPECT_EQ(c.g.topologyCheck, 1u);
    c.Source(L"v1", L"1", L"0", 1);
    c.Source(L"v2", L"1", L"0", 2);
    EXPECT_EQ(SetUpAndCheck(c),
              L"Voltage source V2 and voltage source V1 are paralleled making an over-defined circuit matrix.\n" +
                  kAdvice);
}

namespace {

// Couplings between named inductors of one circuit.
template <class T> struct CoupledCircuit : TestState<T> {
    // These members initialise in the order declared and each uses an earlier one, so the order
    // must stay. The "this->" is needed because the base class depends on T.
    CKTcircuit<T>* ckt = this->OpenParse();
    DeviceTable<T>& store = CircuitDevices(ckt);
    ModelHandle inductors = AddNamedModel(store, kInductorType, L"l");
    ModelHandle couplings = AddNamedModel(store, kMutualInductanceType, L"k");

    struct Coupling {
        const wchar_t* first; // null: a coupling whose inductor was never found
        const wchar_t* second;
        double k;
        // Last and defaulted, so a list of three values describes a live coupling; false marks it
        // as removed.
        bool live = true;
    };

    // Looks the name up before adding it, so couplings that name the same inductor get the same
    // handle. Grouping depends on that shared handle.
    InstanceHandle Inductor(const wchar_t* name) {
        const InstanceHandle found = Find(store, name, kInductorType);
        return found != kNoInstance ? found : AddNamedInstance(store, inductors, name);
    }

    void Couple(const std::vector<Coupling>& list) {
        for (std::size_t n = 0; n < list.size(); ++n) {
            const InstanceHandle a = list[n].first ? Inductor(list[n].first) : kNoInstance;
            const InstanceHandle b = list[n].second ? Inductor(list[n].second) : kNoInstance;
            // Names follow the position in the list, k0, k1 and so on, so a second call on the
            // same circuit would repeat them.
            const InstanceHandle h = AddNamedInstance(store, couplings, L"k" + std::to_wstring(n));
            // The reference is taken after both inductors and the coupling have been added, so
            // nothing is inserted into the store while it is in use.
            auto& mut = static_cast<MUTinstance<T>&>(*store.InstanceAt(h));
            mut.handle1 = a;
            mut.handle2 = b;
            mut.k = static_cast<RealOf<T>>(list[n].k);
            // A removed coupling stays in the store with its inductors and coefficient filled in;
            // only its owner tells the check to pass over it.
            mut.owner = list[n].live ? couplings : kRemovedOwner;
        }
    }
};

} // namespace

TYPED_TEST(PassiveTopology, CouplingsAreGroupedByTheInductorsTheyShare) {
    using C = typename CoupledCircuit<TypeParam>::Coupling;
    struct Case {
        const char* what;
        std::vector<C> couplings;
        // The count the check returns. In these cases a group counts once its usable couplings
        // carry differing coefficients: 0.9 and 0.5 over l1, l2, l3 give 1, while three couplings
        // of 0.9 give 0.
        std::size_t examined;
    };
    const Case cases[] = {
        {"no coupling", {}, 0},
        {"one pair", {{L"l1", L"l2", 0.9}}, 0},
        {"a chain of three, two coefficients", {{L"l1", L"l2", 0.9}, {L"l2", L"l3", 0.5}}, 1},
        {"three with one coefficient", {{L"l1", L"l2", 0.9}, {L"l2", L"l3", 0.9}, {L"l1", L"l3", 0.9}}, 0},
        {"two separate pairs", {{L"l1", L"l2", 0.9}, {L"l3", L"l4", 0.5}}, 0},
        {"two pairs joined later", {{L"l1", L"l2", 0.9}, {L"l3", L"l4", 0.5}, {L"l2", L"l3", 0.9}}, 1},
        {"two separate groups",
         {{L"l1", L"l2", 0.9}, {L"l2", L"l3", 0.5}, {L"l4", L"l5", 0.9}, {L"l5", L"l6", 0.1}},
         2},
        {"a zero coupling joins nothing", {{L"l1", L"l2", 0.9}, {L"l2", L"l3", 0}, {L"l3", L"l4", 0.5}}, 0},
        {"a removed coupling joins nothing",
         {{L"l1", L"l2", 0.9}, {L"l2", L"l3", 0.5, false}},
         0},
        {"a coupling without its inductors joins nothing",
         {{L"l1", L"l2", 0.9}, {L"l2", nullptr, 0.5}, {L"l2", L"l3", 0.9}},
         0},
        {"names compare exactly", {{L"l1", L"l2", 0.9}, {L"L2", L"l3", 0.5}}, 0},
    };
    for (const Case& c : cases) {
        // A new circuit for each case, so that inductors and coupling names from one do not join
        // groups in the next.
        CoupledCircuit<TypeParam> circuit;
        circuit.Couple(c.couplings);
        EXPECT_EQ(CoupledInductorTopologyCheck(circuit.ckt), c.examined) << c.what;
        EXPECT_EQ(circuit.LogText(), L"") << c.what;
    }
}

TYPED_TEST(PassiveTopology, MoreThan8192CouplingsAreNotGrouped) {
    using C = typename CoupledCircuit<TypeParam>::Coupling;
    // Couplings without inductors still count towards the limit, so no inductor needs to be made.
    // These 8192 sit exactly on it.
    std::vector<C> many(8192, C{nullptr, nullptr, 0.5});
    many.push_back({nullptr, nullptr, 0}); // a zero coefficient does not count
    {
        CoupledCircuit<TypeParam> circuit;
        circuit.Couple(many);
        CoupledInductorTopologyCheck(circuit.ckt);
        EXPECT_EQ(circuit.LogText(), L"");
    }
    // The last entry now counts too, as a negative coefficient is not zero. That makes 8193, one
    // over the limit, and the check is skipped with a log line and a result of 0.
    many.back().k = -0.25;
    CoupledCircuit<TypeParam> circuit;
    circuit.Couple(many);
    EXPECT_EQ(CoupledInductorTopologyCheck(circuit.ckt), 0u);
    EXPECT_EQ(circuit.LogText(), L"Skipping coupled inductor topology check.\n");
}

TYPED_TEST(PassiveTopology, OnlyAMarkedLiveCapacitorOfTheCircuitIsKept) {
    using T = TypeParam;
    PassiveCircuit<T> c;
    auto& cap = static_cast<CAPinstance<T>&>(*c.Element(kCapacitorType, L"c", L"c1", L"a", L"0"));
    GENinstance* resistor = &c.Resistor(L"r1", L"a", L"0", 1000);
    struct Case {
        std::uint32_t flags;
        bool clear;
    };
    // Only the bit worth 2 is the mark: 2 and 3 contain it and are not clear, while 0, 1 and 4
    // are.
    for (const Case k : {Case{0, true}, Case{2, false}, Case{3, false}, Case{1, true}, Case{4, true}}) {
        cap.flags = k.flags;
        EXPECT_EQ(CapacitorFlagClear(c.ckt, &cap), k.clear) << k.flags;
    }
    // The mark stays set from here on, so each true answer below comes from the other condition: a
    // resistor, a null pointer, a different circuit or a removed owner.
    cap.flags = 2;
    EXPECT_TRUE(CapacitorFlagClear(c.ckt, resistor));
    EXPECT_TRUE(CapacitorFlagClear<T>(c.ckt, nullptr));
    PassiveCircuit<T> other;
    EXPECT_TRUE(CapacitorFlagClear(other.ckt, &cap)); // not a capacitor of that circuit
    const std::uint32_t owner = cap.owner;
    cap.owner = kRemovedOwner;
    EXPECT_TRUE(CapacitorFlagClear(c.ckt, &cap));
    // Putting the owner back makes the mark count again, which shows that the owner alone had
    // changed the answer.
    cap.owner = owner;
    EXPECT_FALSE(CapacitorFlagClear(c.ckt, &cap));
}

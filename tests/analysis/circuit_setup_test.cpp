// The circuit set-up on small circuits of resistors and voltage sources: its
// refusals, the dangling-device warnings and removals, the node conditions
// (by name, as conductance stamps, as node pairs), the compile levels of the
// small-signal analyses, the gathered work and the state vectors.
#include "engine/analysis/circuit_setup.h"

#include "engine/analysis/dangling_devices.h"
#include "engine/circuit/circuit_run_options.h"
#include "engine/devices/registry/analysis_device_hooks.h"
#include "engine/devices/registry/circuit_load.h"
#include "engine/netlist/solver_globals.h"
#include "tests/support/error_text.h"
#include "tests/support/passive_circuit.h"

#include <gmock/gmock.h>

#include <string>
#include <vector>

using namespace tarvex;
using namespace tarvex::test_support;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

using NumberTypes = ::testing::Types<B64, B80>;

// Kept apart from the test class so that a test can also create circuits of its own, one per case,
// in a loop.
template <class T> struct SetupCircuit : PassiveCircuit<T> {
    using R = RealOf<T>;

    SetupCircuit() {
        // The set-up makes the matrix itself; the parser would have seen ground used.
        spDestroy(this->ckt->matrix);
        // Cleared because the old matrix has just been destroyed. It also lets a test see from a
        // null pointer that the set-up was refused before making a matrix.
        this->ckt->matrix = nullptr;
        // These circuits are built without the parser, so the flag is set by hand. With 0 the
        // set-up refuses the circuit for want of a path to ground.
        this->g.groundConnected = 1;
    }

    // v1 in 0 10, r1 in out 1k, r2 out 0 1k.
    void Divider(double volts = 10) {
        // Two equal resistors halve the source, so 10 V puts 5 V on out.
        this->Source(L"v1", L"in", L"0", volts);
        this->Resistor(L"r1", L"in", L"out", 1000);
        this->Resistor(L"r2", L"out", L"0", 1000);
    }

    // The device passes come after CKTsetup, which may still remove instances, and before the
    // first load. Tests of refusals call CKTsetup alone.
    void SetUpCircuit() {
        CKTsetup(this->ckt);
        REStemp(this->ckt);
        VSRCtemp(this->ckt);
    }

    // The operating-point load of the circuit, factored and solved.
    void SolveAt(std::uint32_t mode) {
        // The mode is set before the load because it decides whether the node conditions are
        // stamped.
        this->ckt->mode = mode;
        CKTload(this->ckt);
        this->Solve();
    }
    // The name is looked up at each call, so a node that was merged into another reads the voltage
    // of the node it joined.
    R V(const wchar_t* node) { return this->ckt->CKTrhsOld[static_cast<std::size_t>(this->Node(node))]; }
    // The present number of the node's record.
    std::uint32_t Number(const wchar_t* node) { return static_cast<std::uint32_t>(this->Node(node)); }
    // The tests read elements after CKTload alone, while they still hold the sums of the device
    // stamps.
    double Element(std::int32_t row, std::int32_t col) { return static_cast<double>(this->At(row, col)); }
    std::wstring Log() { return this->LogText(); }
};

template <class T> struct CircuitSetup : ::testing::Test, SetupCircuit<T> {};
TYPED_TEST_SUITE(CircuitSetup, NumberTypes);

// Both devices sit between a and b, and neither touches node 0.
TYPED_TEST(CircuitSetup, CircuitWithoutGroundIsRefusedBeforeAnyMatrix) {
    this->Source(L"v1", L"a", L"b", 1);
    this->Resistor(L"r1", L"a", L"b", 1000);
    this->g.groundConnected = 0;
    EXPECT_EQ(RaisedBy([&] { CKTsetup(this->ckt); }),
              L"This circuit does not have a conduction path to ground!\n   Please flag a node as ground.");
    EXPECT_EQ(this->ckt->matrix, nullptr);
}

TYPED_TEST(CircuitSetup, SecondSetUpOfAStepIsAnInternalError) {
    this->Divider();
    CKTsetup(this->ckt);
    // The pointer is kept to show that the refused second call leaves the first matrix in place.
    MatrixFrame<TypeParam>* first = this->ckt->matrix;
    EXPECT_THAT(RaisedBy([&] { CKTsetup(this->ckt); }), HasSubstr(L"--- Internal Error 81 ---"));
    EXPECT_EQ(this->ckt->matrix, first);
}

TYPED_TEST(CircuitSetup, SolvableCircuitGetsMatrixVectorsStatesAndWork) {
    this->Divider();
    // Order 2 needs the state vectors 0 to 3, so four get the source's three slots and the others
    // stay empty.
    this->ckt->CKTmaxOrder = 2;
    auto& v1 = static_cast<VSRCinstance<TypeParam>&>(
        *CircuitDevices(this->ckt).InstanceAt(CircuitDevices(this->ckt).FindInstance(L"v1", 2, 35)));
    // Must be set before the set-up, which gathers the requested probes. The gathered entry points
    // at the value inside the instance itself, so the instance must stay where it is.
    v1.probes[0].requested = true;
    this->SetUpCircuit();

    auto* ckt = this->ckt;
    ASSERT_NE(ckt->matrix, nullptr);
    // One element more than the matrix size, since the vector is indexed by node number and number
    // 0 is ground.
    EXPECT_EQ(ckt->rhs.size(), static_cast<std::size_t>(ckt->matrix->ExtSize) + 1);
    EXPECT_EQ(ckt->CKTnumStates, 3); // the source's three slots
    for (std::size_t i = 0; i < ckt->states.size(); ++i)
        EXPECT_EQ(ckt->states[i].size(), i < 4 ? 3u : 0u) << i; // orders 0..maxorder+1
    // Resistors and sources are gathered in different lists: two serial pairs for r1 and r2, and
    // one parallel entry of type 35 for v1.
    EXPECT_EQ(this->g.serialLoadPairs.size(), 2u);              // the resistors
    ASSERT_EQ(this->g.parallelLoadGathers.size(), 1u);          // the source
    EXPECT_EQ(this->g.parallelLoadGathers[0].type, 35);
    ASSERT_EQ(this->g.requestedProbes.size(), 1u);
    EXPECT_EQ(this->g.requestedProbes[0].value, &v1.probes[0].value);
    EXPECT_EQ(this->g.setupDone, 1);

    this->SolveAt(MODEDCOP);
    EXPECT_NEAR(static_cast<double>(this->V(L"out")), 5.0, 1e-12);
    EXPECT_EQ(this->Log().find(L"WARNING"), std::wstring::npos);
}

TYPED_TEST(CircuitSetup, TopologyFaultStopsTheSetUpAndTheStatusTextComesBack) {
    this->Divider();
    // A second source across the same two nodes as v1, which the topology check refuses.
    this->Source(L"v2", L"in", L"0", 2);
    // The set-up shows a status text of its own while it works. This earlier text must be back
    // even though the set-up ends in an exception.
    ExchangeStatusText(this->g, [] { return std::wstring(L"Initializing circuit matrix..."); });
    const std::wstring message = RaisedBy([&] { CKTsetup(this->ckt); });
    EXPECT_THAT(message, HasSubstr(L"Voltage source V2 and voltage source V1 are paralleled"));
    EXPECT_EQ(ReadStatusText(this->g), L"Initializing circuit matrix...");
}

TYPED_TEST(CircuitSetup, CheckLevelZeroSkipsTheTopologyChecks) {
    this->Divider();
    this->Source(L"v2", L"in", L"0", 2);
    // The circuit with v1 and v2 in parallel now passes the set-up. It is not solved, since 10 V
    // and 2 V across the same nodes contradict each other.
    this->g.topologyCheck = 0;
    EXPECT_EQ(RaisedBy([&] { CKTsetup(this->ckt); }), L"(no error)");
}

TYPED_TEST(CircuitSetup, TerminalOutsideTheNodeTableIsAnInternalError) {
    this->Divider();
    this->Resistor(L"r3", L"out", L"0", 1000);
    *CircuitDevices(this->ckt).InstanceAt(CircuitDevices(this->ckt).FindInstance(L"r3", 2, 29))->Terminal(2) =
        40;
    // Terminal 2 of r3 now names node 40, far beyond this small circuit. With the topology checks
    // off, the error must come from the set-up's own look at the terminal numbers.
    this->g.topologyCheck = 0;
    EXPECT_THAT(RaisedBy([&] { CKTsetup(this->ckt); }), HasSubstr(L"--- Internal Error 2 ---"));
}

// At the default level the device stays in the circuit: the log names the node, and all three
// resistors are gathered for the load.
TYPED_TEST(CircuitSetup, DanglingResistorIsOnlyReportedAtTheDefaultCheck) {
    this->Divider();
    this->Resistor(L"r3", L"out", L"dangle", 1000);
    this->SetUpCircuit();
    const std::wstring log = this->Log();
    EXPECT_THAT(log,
                HasSubstr(L"WARNING: Less than two connections to node dangle.  This node is used by r3.\n"));
    EXPECT_THAT(log, Not(HasSubstr(L"optimized out")));
    EXPECT_EQ(this->g.serialLoadPairs.size(), 3u);
    this->SolveAt(MODEDCOP);
    EXPECT_NEAR(static_cast<double>(this->V(L"out")), 5.0, 1e-12);
    EXPECT_NEAR(static_cast<double>(this->V(L"dangle")), 5.0, 1e-12); // no current through r3
}

TYPED_TEST(CircuitSetup, DanglingResistorIsRemovedAtCheckLevelTwo) {
    this->Divider();
    this->Resistor(L"r4", L"a", L"0", 1000);
    // At level 2 a node with a single connection is removed together with its device, and the log
    // says so in place of the plain warning.
    this->g.topologyCheck = 2;
    this->SetUpCircuit();
    const std::wstring log = this->Log();
    EXPECT_THAT(log,
                HasSubstr(L"WARNING: Less than two connections to node a of instance r4:  Node and device "
                          L"optimized out.\n"));
    EXPECT_THAT(log, Not(HasSubstr(L"This node is used by")));
    // The node takes the number of the device's other terminal, here ground. Its name therefore
    // stays valid for anything that still looks it up.
    EXPECT_EQ(this->Number(L"a"), 0u); // node a now reads the ground voltage
    EXPECT_EQ(CircuitDevices(this->ckt).FindInstance(L"r4", 2, 29), kNoInstance);
    EXPECT_EQ(this->g.serialLoadPairs.size(), 2u);
    this->SolveAt(MODEDCOP);
    EXPECT_NEAR(static_cast<double>(this->V(L"out")), 5.0, 1e-12);
    EXPECT_NEAR(static_cast<double>(this->V(L"in")), 10.0, 1e-12);
}

TYPED_TEST(CircuitSetup, PruningSettingRemovesAtTheDefaultCheck) {
    this->Divider();
    this->Resistor(L"r4", L"a", L"0", 1000);
    // This setting brings the removal without raising the check level, so the other checks stay at
    // their default.
    this->g.pruneDangling = 1;
    this->SetUpCircuit();
    EXPECT_THAT(this->Log(), HasSubstr(L"node a of instance r4:  Node and device optimized out.\n"));
}

TYPED_TEST(CircuitSetup, RemovalWalksAChainPassByPass) {
    this->Divider();
    this->Resistor(L"r3", L"out", L"x", 1000);
    this->Resistor(L"r4", L"x", L"y", 1000);
    // At first only y has a single connection. Removing r4 leaves x with r3 alone, so the next
    // pass removes r3 as well.
    this->g.topologyCheck = 2;
    this->SetUpCircuit();
    const std::wstring log = this->Log();
    const auto first = log.find(L"node y of instance r4:  Node and device optimized out.\n");
    const auto second = log.find(L"node x of instance r3:  Node and device optimized out.\n");
    ASSERT_NE(first, std::wstring::npos);
    ASSERT_NE(second, std::wstring::npos);
    // The order of the two messages shows the direction of the walk, from the loose end towards
    // the circuit.
    EXPECT_LT(first, second);
    EXPECT_EQ(this->Number(L"y"), this->Number(L"out")); // y took x's number, then x took out's
    EXPECT_EQ(this->Number(L"x"), this->Number(L"out"));
    this->SolveAt(MODEDCOP);
    EXPECT_NEAR(static_cast<double>(this->V(L"out")), 5.0, 1e-12);
}

TYPED_TEST(CircuitSetup, ChainIsWarnedAboutInTheFirstPassOnly) {
    this->Divider();
    this->Resistor(L"r3", L"out", L"x", 1000);
    this->Resistor(L"r4", L"x", L"y", 1000);
    this->SetUpCircuit();
    const std::wstring log = this->Log();
    EXPECT_THAT(log, HasSubstr(L"node y.  This node is used by r4.\n"));
    // Nothing is removed at the default level, so x keeps both r3 and r4 and is not reported.
    EXPECT_THAT(log, Not(HasSubstr(L"node x.")));
}

TYPED_TEST(CircuitSetup, ExemptNodesAreNeitherRemovedNorReported) {
    struct Case {
        const wchar_t* node;
        bool ic;
    };
    const Case cases[] = {
        {L"dangle", true},  // carries an .ic
        {L"r3#int", false}, // a device-internal node
    };
    for (const Case& c : cases) {
        SetupCircuit<TypeParam> t; // a fresh circuit per case
        t.Divider();
        t.Resistor(L"r3", L"out", c.node, 1000);
        // The condition is put on the node's record directly, before the set-up looks for dangling
        // nodes. The internal node is recognised without one.
        if (c.ic)
            CKTsetNodeInitial(0, *CKTnodeByNumber(t.ckt, static_cast<std::uint32_t>(t.Node(c.node))),
                              kNodeInitialIc, RealOf<TypeParam>(1));
        // Level 2 would remove r3 if its node were not exempt, so finding the instance afterwards
        // proves the exemption.
        t.g.topologyCheck = 2;
        t.SetUpCircuit();
        EXPECT_EQ(t.Log().find(L"Less than two connections"), std::wstring::npos) << c.node;
        EXPECT_NE(CircuitDevices(t.ckt).FindInstance(L"r3", 2, 29), kNoInstance) << c.node;
    }
}

// Device entries installed for one test, the engine's own put back afterwards.
template <class T> struct HookOverride {
    // Initialised before the constructor body runs, so it holds the entries that were in place
    // before. The destructor restores them even when a test ends early.
    AnalysisDeviceHooks<T> saved = DeviceHooks<T>();
    explicit HookOverride(const AnalysisDeviceHooks<T>& hooks) { InstallDeviceHooks<T>(hooks); }
    ~HookOverride() { InstallDeviceHooks<T>(saved); }
};

// The replacement hooks capture nothing and reach the test's data through these statics. There is
// one set per number type, and it outlives a test, so the test has to reset it before use.
template <class T> struct HookRecord {
    static inline std::int32_t referenced = -1;
    static inline std::vector<InstanceHandle> dropped;
};

TYPED_TEST(CircuitSetup, ReferencedNodeStaysAndRemovedInstanceIsDroppedFromExpressions) {
    using Record = HookRecord<TypeParam>;
    // Starts from the installed entries, so the hooks not replaced below keep working.
    AnalysisDeviceHooks<TypeParam> hooks = DeviceHooks<TypeParam>();
    // True means that no expression uses the node and it may go. The hook answers false for the
    // one node the test protects.
    hooks.ASRCnodeUnreferenced = [](CKTcircuit<TypeParam>*, std::int32_t node) {
        return node != Record::referenced;
    };
    hooks.ASRCdropInstanceRefs = [](CKTcircuit<TypeParam>*, InstanceHandle h) {
        Record::dropped.push_back(h);
    };
    HookOverride<TypeParam> installed(hooks);
    Record::dropped.clear();

    this->Divider();
    this->Resistor(L"r3", L"out", L"kept", 1000);
    this->Resistor(L"r4", L"gone", L"0", 1000);
    // Read before the set-up, which calls the hook with node numbers.
    Record::referenced = this->Node(L"kept");
    // The handle is taken now, because a removed instance can no longer be found by name.
    const InstanceHandle r4 = CircuitDevices(this->ckt).FindInstance(L"r4", 2, 29);
    this->g.topologyCheck = 2;
    this->SetUpCircuit();
    EXPECT_THAT(this->Log(), Not(HasSubstr(L"node kept")));
    EXPECT_THAT(this->Log(), HasSubstr(L"node gone of instance r4"));
    // One entry shows that r4 was dropped once and that r3, whose node is referenced, was left
    // alone.
    EXPECT_EQ(Record::dropped, std::vector<InstanceHandle>{r4});
}

TYPED_TEST(CircuitSetup, IcNodeGetsTheConductanceStampInOperatingPointsOnly) {
    using R = RealOf<TypeParam>;
    this->Divider(1);
    // Conditions by name are resolved to a node only during the set-up, so they can be entered
    // before the node exists.
    this->ckt->CKTicByName.push_back({L"out", 1.0}); // .ic V(out)=1, read before out was used
    this->SetUpCircuit();
    auto* ckt = this->ckt;
    const std::int32_t out = this->Node(L"out");
    ASSERT_EQ(ckt->opStamps.size(), 1u);
    EXPECT_EQ(ckt->opStamps[0].node, static_cast<std::uint32_t>(out));
    EXPECT_EQ(ckt->opStamps[0].value, R(500));

    // In a sweep the element holds just the two resistors, 1/1k + 1/1k = 2e-3, and the right-hand
    // side stays 0.
    ckt->mode = MODEDCTRANCURVE; // a sweep point is no operating point
    CKTload(ckt);
    EXPECT_NEAR(this->Element(out, out), 2e-3, 1e-15);
    EXPECT_EQ(ckt->rhs[static_cast<std::size_t>(out)], R(0));

    // out: (v - 1)/1k + v/1k + 500 (v - 1) = 0
    this->SolveAt(MODEDCOP);
    // Collecting terms gives 500.002 v = 500.001, so v is about 0.999998. Without the condition
    // the divider would give 0.5.
    EXPECT_NEAR(static_cast<double>(this->V(L"out")), 500.001 / 500.002, 1e-12);
}

TYPED_TEST(CircuitSetup, IcNodeBecomesAPairWithAnotherReference) {
    using R = RealOf<TypeParam>;
    this->Divider(1);
    CKTsetNodeInitial(0, *CKTnodeByNumber(this->ckt, static_cast<std::uint32_t>(this->Node(L"out"))),
                      kNodeInitialIc, R(1));
    // With this flag the node named by referenceNode takes number 0, and the node called "0"
    // becomes an ordinary unknown.
    this->ckt->CKToptFlags |= kCktAutoGnd;
    this->ckt->referenceNode = L"in";
    this->SetUpCircuit();
    auto* ckt = this->ckt;
    EXPECT_EQ(this->Number(L"in"), 0u);
    // A condition on V(out) means the voltage against the old ground. That node is no longer the
    // reference, so the condition needs both nodes and moves from the single stamps to the pairs.
    EXPECT_TRUE(ckt->opStamps.empty());
    ASSERT_EQ(ckt->icNodePairs.size(), 1u);
    EXPECT_EQ(ckt->icNodePairs[0].nameA, L"out");
    EXPECT_EQ(ckt->icNodePairs[0].nameB, L"0");
    EXPECT_EQ(ckt->icNodePairs[0].nodeB, CKTnodeNumberByName(ckt, std::wstring_view(L"0")));
    // The flag is cleared when the condition becomes a pair, so it is not applied a second time as
    // a single-node one.
    EXPECT_EQ(CKTnodeByNumber(ckt, this->Number(L"out"))->flags & kNodeIcGiven, 0);

    // The same physics seen from node in: v(out) - v(0) = 500.001 / 500.002.
    this->SolveAt(MODEDCOP);
    const auto& x = ckt->CKTrhsOld;
    const double across = static_cast<double>(x[this->Number(L"out")] - x[ckt->icNodePairs[0].nodeB]);
    EXPECT_NEAR(across, 500.001 / 500.002, 1e-12);
    // The 1 V source holds in above the old ground, and in is now 0 V, so the old ground is at -1
    // V.
    EXPECT_NEAR(static_cast<double>(x[ckt->icNodePairs[0].nodeB]), -1.0, 1e-12);
}

TYPED_TEST(CircuitSetup, UnknownNodesOfConditionsAreLoggedAndIgnored) {
    using R = RealOf<TypeParam>;
    this->Divider();
    auto* ckt = this->ckt;
    ckt->CKTicByName.push_back({L"nowhere", 1.0});
    ckt->CKTnodesetByName.push_back({L"nope", 2.0});
    ckt->CKTnodesetByName.push_back({L"out", 0.5});
    // Pairs arrive with names and no numbers, and the set-up fills in the numbers. Here out exists
    // but b does not.
    ckt->icNodePairs.push_back({kNoNodeNumber, kNoNodeNumber, 1.0, L"out", L"b"});
    NodesetPair<TypeParam> pair;
    pair.value = 0.25;
    pair.nameA = L"zz";
    pair.nameB = L"in";
    ckt->nodesetPairs.push_back(pair);
    this->SetUpCircuit();

    const std::wstring log = this->Log();
    for (const wchar_t* line : {L"Unknown node in .ic card: \"nowhere\" -- ignoring\n",
                                L"Unknown node in .nodeset card: \"nope\" -- ignoring\n",
                                L"Unknown node in .ic card: V(out,b)=1 -- ignoring\n",
                                L"Unknown node in .nodeset card: V(zz,in)=0.25 -- ignoring\n"})
        EXPECT_THAT(log, HasSubstr(line));
    // The quoted form is the one used for conditions on a single node, so the line about V(out,b)
    // does not match here.
    EXPECT_THAT(log, Not(HasSubstr(L"\"out\"")));
    const CKTnode<TypeParam>& out = *CKTnodeByNumber(ckt, this->Number(L"out"));
    EXPECT_NE(out.flags & kNodeNodesetGiven, 0);
    EXPECT_EQ(out.nodeset, R(0.5));
    // The ignored pair keeps its entry with four null elements, so the load has to test for null
    // before it stamps.
    ASSERT_EQ(ckt->opStampPairs.size(), 1u);
    for (auto* e : ckt->opStampPairs[0].elements)
        EXPECT_EQ(e, nullptr);
    for (auto* e : ckt->nodesetPairs[0].elements)
        EXPECT_EQ(e, nullptr);
    // A pair is resolved as a whole: out is a known node, yet its number is not filled in because
    // b is unknown.
    EXPECT_EQ(ckt->icNodePairs[0].nodeA, kNoNodeNumber);

    // An ignored pair stamps nothing.
    ckt->mode = MODEDCOP;
    CKTload(ckt);
    // Just the two resistors again, 2e-3, so the nodeset stored for out adds nothing in this mode
    // either.
    EXPECT_NEAR(this->Element(this->Node(L"out"), this->Node(L"out")), 2e-3, 1e-15);
}

TYPED_TEST(CircuitSetup, KnownPairsGetTheirFourElements) {
    using R = RealOf<TypeParam>;
    this->Divider();
    auto* ckt = this->ckt;
    ckt->icNodePairs.push_back({kNoNodeNumber, kNoNodeNumber, 0.5, L"in", L"out"});
    this->SetUpCircuit();
    const std::int32_t in = this->Node(L"in");
    const std::int32_t out = this->Node(L"out");
    ASSERT_EQ(ckt->opStampPairs.size(), 1u);
    const auto& p = ckt->opStampPairs[0];
    EXPECT_EQ(p.nodeA, static_cast<std::uint32_t>(in));
    EXPECT_EQ(p.nodeB, static_cast<std::uint32_t>(out));
    ckt->mode = MODEDCOP;
    CKTload(ckt);
    // The pair stamps 500 between its nodes, and r1 adds 1/1k: -500 - 0.001 = -500.001. On the
    // diagonal of out both resistors count, giving 500 + 0.002.
    EXPECT_NEAR(this->Element(in, out), -500.001, 1e-9);
    EXPECT_NEAR(this->Element(out, in), -500.001, 1e-9);
    EXPECT_NEAR(this->Element(out, out), 500.002, 1e-9);
    // The right-hand side takes 500 times the wanted 0.5 V, positive at the first node and
    // negative at the second.
    EXPECT_EQ(ckt->rhs[static_cast<std::size_t>(in)], R(250));
    EXPECT_EQ(ckt->rhs[static_cast<std::size_t>(out)], R(-250));
}

// For .ac and .noise a level above 1 becomes 1, so 2 and 3 give 1 and 1, while 0 and 1 stay as
// they are. A transient keeps its levels.
TYPED_TEST(CircuitSetup, SmallSignalAnalysesLowerTheCompileLevels) {
    struct Case {
        const wchar_t* analysis;
        std::int32_t level1;
        std::int32_t level2;
        std::int32_t expected1;
        std::int32_t expected2;
    };
    const Case cases[] = {
        {L".ac dec 10 1 1k", 2, 3, 1, 1}, {L".noise v(out) v1 dec 10 1 1k", 2, 2, 1, 1},
        {L".ac dec 10 1 1k", 0, 1, 0, 1}, {L".tran 1m", 2, 2, 2, 2},
        {L".AC dec 10 1 1k", 2, 2, 2, 2}, // the comparison keeps case
    };
    for (const Case& c : cases) {
        SetupCircuit<TypeParam> t;
        t.Divider();
        // The set-up reads the analysis from this text, so it must be in place before the call.
        t.ckt->analysisName = c.analysis;
        t.g.compileMatrix1 = c.level1;
        t.g.compileMatrix2 = c.level2;
        t.SetUpCircuit();
        EXPECT_EQ(t.g.compileMatrix1, c.expected1) << c.analysis;
        EXPECT_EQ(t.g.compileMatrix2, c.expected2) << c.analysis;
    }
}

TYPED_TEST(CircuitSetup, RenumberingMovesEveryRecordOfTheNumber) {
    this->Divider();
    // The numbers are saved first, because Number reports what the records hold at the moment of
    // the call.
    const std::uint32_t in = this->Number(L"in");
    const std::uint32_t out = this->Number(L"out");
    // The records that held the second argument's number take over the third's, while in and
    // ground keep theirs.
    CKTrenumberNode(this->ckt, out, in);
    EXPECT_EQ(this->Number(L"out"), in);
    EXPECT_EQ(this->Number(L"in"), in);
    EXPECT_EQ(this->Number(L"0"), 0u);
}

} // namespace

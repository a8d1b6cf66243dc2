// The circuit object with its device store and matrix: creation, element and
// model records under names, terminal binding, the frame-of-reference
// renumbering of terminals, gshunt and floating-node stamps in a real matrix,
// and parameters set by keyword.
#include "engine/circuit/circuit.h"
#include "engine/circuit/task_job.h"
#include "engine/devices/registry/circuit_store.h"
#include "engine/devices/registry/device_record_bases.h"
#include "engine/devices/registry/device_table.h"
#include "engine/devices/registry/param_by_name.h"
#include "engine/netlist/nodes/floating_node.h"
#include "engine/netlist/subckt/hier_names.h"
#include "engine/sparse/sparse_matrix.h"
#include "tests/support/run_state.h"
#include "tests/support/engine_owners.h"
#include "tests/support/card_list.h"
#include "tests/support/error_text.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cwchar>

using namespace tarvex;
using namespace tarvex::test_support;

namespace {

// Device type numbers, as the device store and its handles use them.
constexpr std::int32_t kResistor = 29;
constexpr std::int32_t kVsource = 35;

// Opens a circuit and binds the name "0" to ground before a test makes any node. Named nodes
// therefore count up from 1 in the order of their first use, and the tests rely on those numbers.
struct CircuitRecords : StateFixture<B64> {
    CKTcircuit<B64>* ckt = nullptr;
    void SetUp() override {
        ckt = OpenParse();
        BindGroundNodeName(ckt, L"0", Tables());
    }
    // A name seen before gives the same node again, which is how two elements come to share one.
    CKTnode<B64>* Node(const wchar_t* name) {
        return FindOrCreateNode(ckt, name, std::wcslen(name), Tables(), false, nullptr).first;
    }
    // An element of the type's default model with its terminals bound in order.
    GENinstance* Element(std::int32_t type, const wchar_t* name,
                         std::initializer_list<const wchar_t*> nodes) {
        // Elements of one type share a model: the first call makes "default29" for a resistor,
        // later calls find it by that name.
        std::wstring modelName = L"default" + std::to_wstring(type);
        const ModelHandle model = CKTmodCrt(ckt, type, modelName, kNoModel);
        GENinstance* instance = CKTcrtElt(ckt, model, name, std::wcslen(name)).first;
        std::int32_t k = 1;
        // Terminals are numbered from 1. An empty list binds none and leaves just the bare record.
        for (const wchar_t* n : nodes)
            SetRecordStringParm(g, instance, k++, Node(n), n, std::wcslen(n));
        return instance;
    }
};

TEST_F(CircuitRecords, FreshCircuit) {
    OwnedCircuit<B64> fresh(CKTcreate<B64>());
    ASSERT_NE(fresh->models, nullptr);
    for (std::int32_t t = 0; t < kDeviceTypeCount; ++t)
        EXPECT_EQ(fresh->models->ModelCount(t), 0u);
    EXPECT_EQ(fresh->matrix, nullptr);
    EXPECT_EQ(fresh->order, 1);
    EXPECT_DOUBLE_EQ(fresh->sourceFactor, 1.0);
    EXPECT_DOUBLE_EQ(fresh->secondFactor, 1.0);
    // The sample table starts with one entry of 0, and sampleCount agrees with its length.
    ASSERT_EQ(fresh->sampleTable.size(), 1u);
    EXPECT_EQ(fresh->sampleTable[0], 0.0);
    EXPECT_EQ(fresh->sampleCount, 1u);
    EXPECT_TRUE(fresh->CKTnodes.empty());
    EXPECT_EQ(&CircuitDevices(fresh.get()), fresh->models.get());
    fresh.reset();
    // Destroying a null circuit must be harmless.
    CKTdestroy<B64>(nullptr);
}

TEST_F(CircuitRecords, DestroyEmptiesTheOwnersCircuitNames) {
    // The name is planted by hand, without an element behind it, so that dropping the deck is the
    // one thing that can empty the set.
    g.circuitNames = {L"r1"};
    g.circuitDeck.reset();
    EXPECT_TRUE(g.circuitNames.empty());
}

TEST(DeviceNodeCountTest, TerminalCountsAndOutOfRangeTypes) {
    EXPECT_EQ(DeviceNodeCount<B64>(kResistor), 2u);
    EXPECT_EQ(DeviceNodeCount<B80>(kVsource), 2u);
    // Types run from 0 to kDeviceTypeCount - 1. The values just outside on both sides give 0
    // terminals instead of reading beyond the table.
    EXPECT_EQ(DeviceNodeCount<B64>(-1), 0u);
    EXPECT_EQ(DeviceNodeCount<B64>(kDeviceTypeCount), 0u);
}

TEST_F(CircuitRecords, ModelsAreFoundByNameOrMade) {
    std::wstring name = L"rmod";
    const ModelHandle made = CKTmodCrt(ckt, kResistor, name, kNoModel);
    EXPECT_TRUE(name.empty()); // taken over by the model
    EXPECT_EQ(ckt->models->ModelAt(made)->name, L"rmod");
    // When the model already exists its handle comes back and the caller's string is left alone.
    // The string is emptied just when a new model takes it over.
    std::wstring again = L"rmod";
    EXPECT_EQ(CKTmodCrt(ckt, kResistor, again, kNoModel), made);
    EXPECT_EQ(again, L"rmod");
    std::wstring copyName = L"rcopy";
    // The requested type and the template's type differ on purpose, to show which one wins. With
    // rmod and rcopy there are then two resistor models.
    const ModelHandle copy = CKTmodCrt(ckt, kVsource, copyName, made);
    EXPECT_EQ(ModelHandleType(copy), kResistor); // a copy stays in its template's type
    EXPECT_EQ(ckt->models->ModelCount(kResistor), 2u);
    // The name is looked up before the template is considered, so a template given with a known
    // name has no effect.
    std::wstring existing = L"rmod";
    EXPECT_EQ(CKTmodCrt(ckt, kResistor, existing, copy), made); // the template is not copied
}

// Unlike models, elements are not looked up by name: the same name twice gives two separate
// records under the one default model.
TEST_F(CircuitRecords, ElementsAreAlwaysMade) {
    GENinstance* first = Element(kResistor, L"r1", {});
    GENinstance* second = Element(kResistor, L"r1", {});
    EXPECT_NE(first, second);
    EXPECT_EQ(ckt->models->InstanceCount(kResistor, 1), 2u);
}

TEST_F(CircuitRecords, BindingATerminalToGroundMarksThePath) {
    Element(kResistor, L"r1", {L"a", L"b"});
    // Neither a nor b is ground, so r1 leaves the mark unset; the first terminal bound to "0" sets
    // it.
    EXPECT_EQ(g.groundConnected, 0);
    GENinstance* r2 = Element(kResistor, L"r2", {L"b", L"0"});
    EXPECT_EQ(g.groundConnected, 1);
    // The nodes were first used in the order a, b, so b is number 2, while ground is 0.
    EXPECT_EQ(*r2->Terminal(1), 2);
    EXPECT_EQ(*r2->Terminal(2), 0);
    EXPECT_EQ(r2->Leg(1), L"b");
}

TEST_F(CircuitRecords, FrameOfReferenceRenumbersEveryTerminal) {
    // Node a sits on four terminals, b and ground on two each. Once a becomes the reference, the
    // numbers 0 and 1 trade places on every terminal: v1 goes from (1, 0) to (0, 1), and r1 from
    // (1, 2) to (0, 2), as b keeps its number.
    GENinstance* v1 = Element(kVsource, L"v1", {L"a", L"0"});
    GENinstance* r1 = Element(kResistor, L"r1", {L"a", L"b"});
    GENinstance* r2 = Element(kResistor, L"r2", {L"a", L"b"});
    GENinstance* r3 = Element(kResistor, L"r3", {L"a", L"0"});
    CKTnode<B64>* a = ReportNodeUsage(g, ckt);
    EXPECT_EQ(a->name, L"a");
    const std::int32_t oldA = static_cast<std::int32_t>(ckt->CKTnodes[0].number); // ground took a's number
    EXPECT_EQ(oldA, 1);
    EXPECT_EQ(*v1->Terminal(1), 0);
    EXPECT_EQ(*v1->Terminal(2), oldA);
    EXPECT_EQ(*r1->Terminal(1), 0);
    EXPECT_EQ(*r1->Terminal(2), 2);
    EXPECT_EQ(*r2->Terminal(1), 0);
    EXPECT_EQ(*r3->Terminal(2), oldA);
}

TEST_F(CircuitRecords, NoDeviceAnswersForABranch) {
    // The result 0 stands for no branch.
    EXPECT_EQ(CKTfndBranch(ckt, L"v1"), 0);
}

// Adds an empty matrix, which a circuit does not have when it is created. It grows as elements are
// asked for.
struct MatrixCircuit : CircuitRecords {
    void SetUp() override {
        CircuitRecords::SetUp();
        ckt->matrix = spCreate(g, 0, 0);
    }
    // Creates the element if it is not there yet, so a test can compare addresses with it or read
    // a value that nothing has stamped.
    typename B64::Real* Diagonal(std::uint32_t n) {
        return spGetElement(*ckt->matrix, static_cast<std::int32_t>(n), static_cast<std::int32_t>(n));
    }
};

TEST_F(MatrixCircuit, GshuntListHoldsOrdinaryVoltageNodesInTableOrder) {
    // The nodes get the numbers 1 to 4 in this order. Node 3, m1#drain, is left out of the list
    // while node 4, m1#dbody, is kept, so a "#" in a name does not by itself exclude a node.
    for (const wchar_t* name : {L"a", L"b", L"m1#drain", L"m1#dbody"})
        Node(name);
    // A gshunt of zero must leave the list empty, so that the load has nothing to stamp.
    ckt->gshunt = 0;
    CKTgshuntSetup(ckt->matrix, ckt);
    EXPECT_TRUE(g.gshuntDiagonals.empty());
    ckt->gshunt = 1e-12;
    CKTgshuntSetup(ckt->matrix, ckt);
    ASSERT_EQ(g.gshuntDiagonals.size(), 3u);
    EXPECT_EQ(g.gshuntDiagonals[0], Diagonal(1));
    EXPECT_EQ(g.gshuntDiagonals[1], Diagonal(2));
    EXPECT_EQ(g.gshuntDiagonals[2], Diagonal(4));
    // Each load adds gshunt to the listed diagonals: two loads give 2 x 1e-12 on node 2 and leave
    // the excluded node 3 at zero.
    CKTgshuntLoad(ckt);
    CKTgshuntLoad(ckt);
    EXPECT_DOUBLE_EQ(*Diagonal(2), 2e-12);
    EXPECT_EQ(*Diagonal(3), 0.0);
}

TEST_F(MatrixCircuit, FloatingGroupsGetStampsInTheCurrentMatrix) {
    const auto p = static_cast<std::int32_t>(Node(L"p")->number);
    const auto q = static_cast<std::int32_t>(Node(L"q")->number);
    // A resistor between p and q stamps its four elements and joins the two.
    const std::int32_t resistor[4][2] = {{p, p}, {q, q}, {p, q}, {q, p}};
    // The elements must exist before the check, because a node without a row in the matrix is
    // given the trash element instead.
    for (const auto& rc : resistor)
        spGetElement(*ckt->matrix, rc[0], rc[1]);
    CKTconnectNodes(g, p, q);
    ckt->CKTgfloat = 1e-12;
    CKTcheckFloatingNodes(ckt);
    // Nodes p and q form one group without a path to ground, so a single stamp, placed at q,
    // serves both.
    ASSERT_EQ(g.FloatingNodeStamps.size(), 1u);
    EXPECT_EQ(g.FloatingNodeStamps[0][0], spGetElement(*ckt->matrix, q, q));
    EXPECT_EQ(g.FloatingNodeStamps[0][1], spGetElement(*ckt->matrix, q, 0));
    EXPECT_EQ(g.FloatingNodeStamps[0][2], spGetElement(*ckt->matrix, 0, q));
    // A floating node that no device gave a row (a current source's alone) gets
    // the trash element and no row, so that the dangling-source checks still see it.
    const auto d = static_cast<std::int32_t>(Node(L"d")->number);
    // Taken before the check, to show afterwards that node d did not enlarge the matrix.
    const std::int32_t extSize = ckt->matrix->ExtSize;
    // Clearing forgets the joint of p and q as well, so it is made again; their group takes the
    // first stamp and d the second.
    CKTclearConnections(g);
    CKTconnectNodes(g, p, q);
    NoteNoDcTerminal(g, d);
    CKTcheckFloatingNodes(ckt);
    ASSERT_EQ(g.FloatingNodeStamps.size(), 2u);
    B64::Real* trash = spGetElement(*ckt->matrix, 0, 0);
    EXPECT_EQ(g.FloatingNodeStamps[1], (std::array<B64::Real*, 3>{trash, trash, trash}));
    EXPECT_EQ(ckt->matrix->ExtSize, extSize);
    // A later check that finds nothing empties the list.
    CKTclearConnections(g);
    // Here q reaches ground only through p, so the check has to follow the chain of connections.
    CKTconnectNodes(g, p, 0);
    CKTconnectNodes(g, q, p);
    CKTcheckFloatingNodes(ckt);
    EXPECT_TRUE(g.FloatingNodeStamps.empty());
}

TEST_F(CircuitRecords, UnknownInstanceParameterRewritesTheCardText) {
    GENinstance* r1 = Element(kResistor, L"r1", {L"a", L"0"});
    ParamVariant<B64> value = B64::Real(1);
    std::wstring text = L"r1 a 0 foo=1";
    // The 3 is the length of the keyword. A failed lookup is reported as a comment line appended
    // to the card, not by a return value.
    INPpName(ckt, L"foo", 3, &value, kResistor, r1, text);
    EXPECT_EQ(text, L"r1 a 0 foo=1\n* No such parameter on this device");
    constexpr std::int32_t kIdWithoutRow = 99; // no resistor row has it
    // Setting by number bypasses the keyword lookup and answers an unknown number with the code 5.
    EXPECT_EQ(CKTparam(ckt, r1, kIdWithoutRow, &value), 5);
}

TEST_F(CircuitRecords, AnalysisParametersByKeyword) {
    auto job = createJob<B64>(4);
    job->type = 4;
    ParamVariant<B64> value = B64::Real(1e-3);
    std::wstring text = L".tran 1m";
    INPapName(ckt, 4, job.get(), L"tstop", 5, &value, text);
    EXPECT_EQ(text, L".tran 1m");
    // Keywords are matched with their case, so the capitals are refused. The text can be reused
    // because the successful call left it unchanged.
    INPapName(ckt, 4, job.get(), L"TSTOP", 5, &value, text);
    EXPECT_EQ(text, L".tran 1m\n* No such parameter for this analysis.");
    std::wstring empty = L".tran 1m";
    // A keyword of length zero must not match as the beginning of some other keyword.
    INPapName(ckt, 4, job.get(), L"", 0, &value, empty);
    EXPECT_EQ(empty, L".tran 1m\n* No such parameter for this analysis.");
}

} // namespace

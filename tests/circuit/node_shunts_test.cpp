// Shunt capacitors from the voltage nodes to ground, the nodeset pull and the node
// name lists, against hand-computed stamps, charges and state slots.
#include "engine/circuit/node_shunts.h"

#include "engine/circuit/analysis_modes.h"
#include "engine/circuit/circuit.h"
#include "engine/sparse/sparse_matrix.h"
#include "tests/support/run_state.h"

#include <gtest/gtest.h>

#include <numbers>

using namespace tarvex;
using namespace tarvex::test_support;

namespace {

using NumberTypes = ::testing::Types<B64, B80>;

// Holds a circuit with ground at 0, the voltage nodes a, b, x1#drain and q#foo at 1 to 4, and a
// branch current at 5. The ordinary and internal capacitances differ, so a result shows which one
// was used.
template <class T> struct ShuntCircuit : ::testing::Test, TestState<T> {
    using R = RealOf<T>;
    CKTcircuit<T>* ckt = nullptr;

    void SetUp() override {
        ckt = this->OpenParse();
        // Ground has to exist first so that the named nodes take the numbers from 1 that the tests
        // rely on.
        CKTensureGround(ckt);
        for (const wchar_t* name : {L"a", L"b", L"x1#drain", L"q#foo"}) CKTmkNode(ckt, name);
        CKTnode<T>& branch = CKTappendNode(ckt);
        branch.name = L"v1#branch";
        branch.flags = kNodeKindCurrent;
        ckt->matrix = spCreate(this->g, 0, 1);
        ckt->cshunt = 1e-12;
        ckt->cshuntintern = 2e-12;
    }

    // Set-up from state slot `first`, then the vectors sized to the matrix and the states.
    int Setup(int first) {
        int count = first;
        // The set-up comes before the sizing because it advances the state count and may enlarge
        // the matrix, and both decide the lengths below.
        NodeShuntSetup(ckt->matrix, ckt, &count);
        const std::size_t n = std::size_t(ckt->matrix->Size) + 1;
        // At least six entries cover nodes 0 to 5 even when the matrix stays smaller because no
        // shunt was made.
        ckt->rhs.assign(std::max<std::size_t>(n, 6), R(0));
        ckt->CKTrhsOld.assign(ckt->rhs.size(), R(0));
        for (auto& s : ckt->states) s.assign(static_cast<std::size_t>(count), R(0));
        return count;
    }
    const std::vector<NodeShuntRecord<T>>& Shunts() { return this->g.nodeShunts; }
};
TYPED_TEST_SUITE(ShuntCircuit, NumberTypes);

TEST(NodeShunts, InternalNodeNamesGoByTheirLastHash) {
    // What counts is the text after the last hash, so x1#drain#out is not internal although it
    // contains #drain.
    const std::pair<const wchar_t*, bool> cases[] = {
        {L"x1#drain", true}, {L"q7#hi12", true},      {L"a", false},  {L"x1#drain#out", false},
        {L"x1#", false},     {L"x1#sourcex", false}, {L"#gate", true},
    };
    for (auto [name, internal] : cases) EXPECT_EQ(IsInternalNodeName(name, std::wcslen(name)), internal) << name;
}

TYPED_TEST(ShuntCircuit, EveryVoltageNodeButGroundGetsAShuntWithTwoStates) {
    // Four shunts with two states each, starting at slot 5, end at 5 + 4 * 2 = 13.
    EXPECT_EQ(this->Setup(5), 13);
    const auto& s = this->Shunts();
    ASSERT_EQ(s.size(), 4u);
    const std::int32_t nodes[] = {1, 2, 3, 4};
    const std::int32_t states[] = {5, 7, 9, 11};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(s[i].node, nodes[i]);
        EXPECT_EQ(s[i].state, states[i]);
        // Just x1#drain is internal; q#foo has a hash but no known suffix, so it is handled as an
        // ordinary node.
        EXPECT_EQ(s[i].internal, i == 2 ? 1 : 0);
        // The shunt keeps a pointer to the element's value, which has the address of the diagonal
        // record because the value sits at its start.
        EXPECT_EQ(reinterpret_cast<MatrixElement<TypeParam>*>(s[i].element), this->ckt->matrix->Diag[nodes[i]]);
    }
}

TYPED_TEST(ShuntCircuit, SeriesResistanceTakesFourStatesAndZeroCapacitanceNone) {
    this->ckt->rsercshunt = 10;
    // Series resistance doubles the states of a shunt, so four shunts take 4 * 4 = 16. The later
    // set-ups show that records are replaced and not appended.
    EXPECT_EQ(this->Setup(0), 16);
    this->ckt->cshunt = 0; // only the internal node keeps one
    EXPECT_EQ(this->Setup(0), 4);
    ASSERT_EQ(this->Shunts().size(), 1u);
    EXPECT_EQ(this->Shunts()[0].node, 3);
    this->ckt->cshuntintern = 0;
    EXPECT_EQ(this->Setup(3), 3);
    EXPECT_TRUE(this->Shunts().empty());
}

TYPED_TEST(ShuntCircuit, TransientOperatingPointStoresTheChargeOnly) {
    using R = RealOf<TypeParam>;
    this->Setup(0);
    this->ckt->CKTrhsOld[1] = 2;
    this->ckt->CKTrhsOld[3] = 3;
    this->ckt->mode = MODETRANOP | MODEINITJCT;
    NodeShuntLoad(this->ckt);
    auto& s0 = this->ckt->states[0];
    EXPECT_EQ(s0[0], R(1e-12) * R(2));
    // Slot 4 is the first state of the third shunt, node 3, as each of the shunts before it takes
    // two.
    EXPECT_EQ(s0[4], R(2e-12) * R(3)); // the internal node's cshuntintern
    // At the transient operating point neither the matrix nor the right-hand side receives
    // anything.
    EXPECT_EQ(*this->Shunts()[0].element, 0);
    EXPECT_EQ(this->ckt->rhs[1], 0);
}

TYPED_TEST(ShuntCircuit, SeriesResistanceChargesTheCapacitorVoltage) {
    using R = RealOf<TypeParam>;
    this->ckt->rsercshunt = 100;
    this->Setup(0);
    auto& s0 = this->ckt->states[0];
    this->ckt->CKTrhsOld[1] = 2;
    // With series resistance a shunt's four slots hold its charge at 0, the conductance at 2 and
    // the current at 3. The load must read the last two before it zeroes them.
    s0[2] = R(0.01); // last stamped conductance
    s0[3] = R(0.5);  // and current
    this->ckt->mode = MODETRANOP;
    NodeShuntLoad(this->ckt);
    // vc = v - R (v g + i) = 2 - 100 (0.02 + 0.5) = -50
    EXPECT_NEAR(static_cast<double>(s0[0]), 1e-12 * -50, 1e-24);
    EXPECT_EQ(s0[2], 0);
    EXPECT_EQ(s0[3], 0);
}

TYPED_TEST(ShuntCircuit, OutsideTransientAndAcNothingIsTouched) {
    this->Setup(0);
    this->ckt->CKTrhsOld[1] = 2;
    this->ckt->mode = MODEDCOP | MODEINITJCT;
    NodeShuntLoad(this->ckt);
    EXPECT_EQ(this->ckt->states[0][0], 0);
}

TYPED_TEST(ShuntCircuit, AcAddsOmegaCToTheImaginaryPartOnly) {
    this->ckt->rsercshunt = 100; // no part in AC
    this->Setup(0);
    this->ckt->CKTomega = 2 * std::numbers::pi * 1e6;
    NodeShuntAcLoad(this->ckt);
    const MatrixFrame<TypeParam>& m = *this->ckt->matrix;
    // With omega = 2 pi * 1e6 and C = 1e-12 the value is 2 pi * 1e-6; the internal node has twice
    // the capacitance and so twice the value.
    EXPECT_NEAR(static_cast<double>(m.Diag[1]->Imag), 2 * std::numbers::pi * 1e-6, 1e-18);
    EXPECT_NEAR(static_cast<double>(m.Diag[3]->Imag), 4 * std::numbers::pi * 1e-6, 1e-18);
    EXPECT_EQ(m.Diag[1]->Real, 0);
}

TYPED_TEST(ShuntCircuit, NodesetsPullThroughTheNodesetConductance) {
    using R = RealOf<TypeParam>;
    CKTcircuit<TypeParam>* ckt = this->ckt;
    CKTnode<TypeParam>& a = ckt->CKTnodes[1];
    a.nodeset = R(2.5);
    a.flags |= kNodeNodesetGiven;
    ckt->CKTnodes[5].flags |= kNodeNodesetGiven; // a branch current never qualifies
    MatrixFrame<TypeParam>& m = *ckt->matrix;
    NodesetSetup(&m, ckt);
    ASSERT_EQ(this->g.nodesets.size(), 1u);
    EXPECT_EQ(this->g.nodesets[0].node, 1);
    NodesetPair<TypeParam> pair;
    pair.value = 1.5;
    pair.nodeA = 1;
    pair.nodeB = 2;
    // The order is (A, A), (A, B), (B, A), (B, B); the outer two receive the conductance and the
    // inner two its negative.
    pair.elements = {spGetElement(m, 1, 1), spGetElement(m, 1, 2), spGetElement(m, 2, 1), spGetElement(m, 2, 2)};
    ckt->nodesetPairs.push_back(pair);
    NodesetPair<TypeParam> unset = pair; // an element missing: left out
    unset.elements[2] = nullptr;
    ckt->nodesetPairs.push_back(unset);
    // Sizes and zeroes the right-hand side before the loads that add to it.
    this->Setup(0);

    ckt->nodesetConductance = 0;
    NodesetLoad(ckt);
    EXPECT_EQ(m.Diag[1]->Real, 0);

    ckt->nodesetConductance = 0.25;
    // The factor scales the right-hand side but not the conductances, so the matrix checks below
    // show the full 0.25.
    ckt->sourceFactor = 0.5;
    NodesetLoad(ckt);
    EXPECT_EQ(m.Diag[1]->Real, R(0.5));                  // node 0.25 + pair 0.25
    EXPECT_EQ(m.Diag[2]->Real, R(0.25));
    EXPECT_EQ(*spGetElement(m, 1, 2), R(-0.25));
    EXPECT_EQ(*spGetElement(m, 2, 1), R(-0.25));
    EXPECT_EQ(ckt->rhs[1], R(0.3125) + R(0.1875));      // 0.25 * 2.5 * 0.5 + 0.25 * 1.5 * 0.5
    // The pair pulls its second node the opposite way, with -(0.25 * 1.5 * 0.5).
    EXPECT_EQ(ckt->rhs[2], R(-0.1875));
}

TYPED_TEST(ShuntCircuit, NamesListEveryNodeButGround) {
    std::vector<std::wstring> names{L"stale"};
    // The old content of the list is replaced, and the branch equation is listed along with the
    // voltage nodes.
    CKTnames(names, this->ckt);
    const std::vector<std::wstring> expected{L"a", L"b", L"x1#drain", L"q#foo", L"v1#branch"};
    EXPECT_EQ(names, expected);
}

} // namespace

// The matrix load of one Newton iteration on small circuits of resistors and
// voltage sources: the parallel load against the one-thread serial stamps, no
// allocation inside a load, the resistors' stamps kept from load to load, and
// the forcing of .nodeset and .ic nodes.
#include "engine/devices/registry/circuit_load.h"

#include "engine/circuit/constant_loads.h"
#include "engine/circuit/matrix_passes.h"
#include "engine/circuit/solver_workers.h"
#include "engine/devices/registry/device_work_lists.h"
#include "tests/support/allocation_counter.h"
#include "tests/support/passive_circuit.h"


using namespace tarvex;
using namespace tarvex::test_support;

namespace {

using NumberTypes = ::testing::Types<B64, B80>;

template <class T> struct LoadedCircuit : ::testing::Test, PassiveCircuit<T> {
    using R = RealOf<T>;
    using PassiveCircuit<T>::Setup;

    // Pins the thread count of the clear and the load (no adaptive search).
    void Threads(std::uint32_t n) {
        for (std::size_t k = 0; k < 2; ++k) {
            this->g.threadTimings[k].Init(n);
            this->g.threadTimings[k].state = 0;
        }
    }
    void Gather() { GatherDeviceWork(this->g, CircuitDevices(this->ckt)); }

    // Every element value, column by column, then the right-hand side.
    std::vector<R> Snapshot() {
        std::vector<R> values;
        const MatrixFrame<T>& m = *this->ckt->matrix;
        for (std::int32_t col = 1; col <= m.Size; ++col)
            for (MatrixElement<T>* e = m.FirstInCol[col]; e; e = e->NextInCol) values.push_back(e->Real);
        values.insert(values.end(), this->ckt->rhs.begin(), this->ckt->rhs.end());
        return values;
    }

    // A ladder of `sections` sources to ground with resistors between their nodes,
    // every third source in its Norton form, and resistors from one hub node to
    // many ladder nodes so that stamps of many devices meet in shared elements.
    // Conductances and values are exact binary fractions, so sums do not depend on
    // the order of the additions.
    void Ladder(int sections) {
        const double ohms[] = {0.25, 0.5, 2.0};
        for (int k = 0; k < sections; ++k) {
            const std::wstring n = L"n" + std::to_wstring(k);
            const std::wstring next = L"n" + std::to_wstring(k + 1);
            auto& v = this->Source((L"v" + std::to_wstring(k)).c_str(), n.c_str(), L"0", k % 7 - 3);
            if (k % 3 == 0) v.rser = R(0.5);
            this->Resistor((L"r" + std::to_wstring(k)).c_str(), n.c_str(), next.c_str(), ohms[k % 3]);
            if (k % 4 == 0) this->Resistor((L"h" + std::to_wstring(k)).c_str(), L"hub", n.c_str(), 4.0);
        }
        this->Resistor(L"rhub", L"hub", L"0", 1.0);
        this->Setup();
        Gather();
    }
};
TYPED_TEST_SUITE(LoadedCircuit, NumberTypes);

TYPED_TEST(LoadedCircuit, ParallelLoadGivesTheSerialStamps) {
    this->Ladder(300);
    this->Load(); // every device on this thread, straight into the matrix
    const auto serial = this->Snapshot();

    this->g.cacheSize = 144; // small lists: workers flush while the pass runs
    StartSolverThreads(this->g, 4);
    this->Threads(4);
    CKTload(this->ckt);
    EXPECT_EQ(this->g.passThreadCount[1], 4u);
    EXPECT_EQ(this->Snapshot(), serial);
    for (const auto& w : this->g.workers) EXPECT_EQ(w->deferredCount.load(), 0u);

    this->Threads(1);
    CKTload(this->ckt);
    EXPECT_EQ(this->Snapshot(), serial);

    this->g.cacheSize = 2592;
    StartSolverThreads(this->g, 3);
    this->Threads(3);
    CKTload(this->ckt);
    EXPECT_EQ(this->Snapshot(), serial);
    StopSolverThreads(this->g);

    CKTload(this->ckt); // no workers: the caller loads everything
    EXPECT_EQ(this->Snapshot(), serial);
}

TYPED_TEST(LoadedCircuit, ALoadAllocatesNothing) {
    this->Ladder(200);
    StartSolverThreads(this->g, 4);
    this->Threads(4);
    CKTload(this->ckt); // the first clear sorts the element array once
    EXPECT_EQ(AllocationsDuring([&] {
                  for (int i = 0; i < 5; ++i) CKTload(this->ckt);
              }),
              0);
    StopSolverThreads(this->g);
}

// A load keeps what the resistors leave after the clear, and the next loads
// clear to it instead of loading them again. A resistor's new value, m or
// temperature, and a new matrix element, take effect at the next load: each
// load equals one made from zeros.
TYPED_TEST(LoadedCircuit, KeptResistorStampsFollowEveryChange) {
    using R = RealOf<TypeParam>;
    this->Ladder(60);
    ASSERT_GT(this->g.constantLoadPairs, 0u);
    const DeviceTable<TypeParam>& devices = CircuitDevices(this->ckt);
    auto& r = static_cast<RESinstance<TypeParam>&>(*devices.InstanceAt(devices.FindInstance(L"r1", 2, 29)));
    const std::int32_t a = this->Node(L"n1"), b = this->Node(L"n2");
    // A matrix load, its value at (a, b), and whether it equals a load from zeros.
    auto load = [&] {
        CKTload(this->ckt);
        const auto loaded = this->Snapshot();
        const R ab = this->At(a, b);
        this->Load();
        EXPECT_EQ(loaded, this->Snapshot());
        return std::pair{loaded, ab};
    };

    load(); // takes the resistors' values
    EXPECT_EQ(this->g.constantEpoch, ConstantLoadEpoch());
    for (int i = 0; i < 2; ++i) load(); // clears to them

    // 0.5 ohm to 0.3 ohm: the new conductance is no binary fraction.
    r.resistance = R(0.3);
    REStemp(this->ckt);
    const auto changed = load();
    EXPECT_EQ(changed.second, -R(1) / R(0.3));

    // m = 0 through the parameter setter: the load itself leaves the resistor out.
    ParamVariant<TypeParam> zero = R(0);
    ASSERT_EQ(RESparam<TypeParam>(this->g, kResParamM, &zero, &r), 0u);
    EXPECT_EQ(load().second, R(0));
    ParamVariant<TypeParam> one = R(1);
    ASSERT_EQ(RESparam<TypeParam>(this->g, kResParamM, &one, &r), 0u);
    EXPECT_EQ(load().first, changed.first);

    // A temperature with a linear coefficient on every resistor of the model.
    auto& model = this->ResModel(L"r");
    model.tc1 = R(0.01);
    model.tc1Given = true;
    this->ckt->temp += 10;
    REStemp(this->ckt);
    EXPECT_NE(load().first, changed.first);

    // A new element between two nodes no device joins moves the sorted order.
    spGetElement(*this->ckt->matrix, this->Node(L"n5"), this->Node(L"n40"));
    load();
    load();
}

TYPED_TEST(LoadedCircuit, NodesetsAreForcedInTheFirstIterations) {
    using R = RealOf<TypeParam>;
    this->Source(L"v1", L"a", L"0", 1);
    this->Resistor(L"r1", L"a", L"b", 1);
    this->Resistor(L"r2", L"b", L"0", 1);
    this->Setup();
    this->Gather();
    auto* ckt = this->ckt;
    const std::int32_t a = this->Node(L"a");
    const std::int32_t b = this->Node(L"b");
    for (auto [node, value] : {std::pair{a, 0.3}, std::pair{b, 0.7}}) {
        CKTnode<TypeParam>& record = *CKTnodeByNumber(ckt, static_cast<std::uint32_t>(node));
        record.nodeset = static_cast<R>(value);
        record.flags |= kNodeNodesetGiven;
    }
    ckt->sourceFactor = 0.5;

    ckt->mode = MODEDCOP | MODEINITFIX;
    CKTload(ckt);
    EXPECT_EQ(this->At(b, b), R(1));
    EXPECT_EQ(this->At(b, a), R(0));
    EXPECT_EQ(ckt->rhs[static_cast<std::size_t>(b)], R(0.7) * R(0.5));
    // Node a is tied to the source's branch current: the held value must outweigh it.
    EXPECT_EQ(this->At(a, a), R(1e10));
    EXPECT_EQ(this->At(a, b), R(0));
    EXPECT_EQ(ckt->rhs[static_cast<std::size_t>(a)], R(0.3) * R(0.5) * R(1e10));

    ckt->mode = MODEDCOP; // later iterations solve the circuit as it is
    CKTload(ckt);
    EXPECT_EQ(this->At(b, b), R(2));
    EXPECT_EQ(this->At(b, a), R(-1));
    EXPECT_EQ(ckt->rhs[static_cast<std::size_t>(b)], R(0));
}

TYPED_TEST(LoadedCircuit, InitialConditionsAreForcedAtTheTransientOperatingPoint) {
    using R = RealOf<TypeParam>;
    this->Resistor(L"r1", L"a", L"b", 1);
    this->Resistor(L"r2", L"b", L"0", 1);
    this->Setup();
    this->Gather();
    auto* ckt = this->ckt;
    const std::int32_t b = this->Node(L"b");
    CKTnode<TypeParam>& record = *CKTnodeByNumber(ckt, static_cast<std::uint32_t>(b));
    record.ic = R(0.25);
    record.flags |= kNodeIcGiven;

    const std::pair<std::uint32_t, double> cases[] = {
        {MODETRANOP, 0.25},                 // forced whatever the iteration
        {MODETRANOP | MODEUIC, 0.0},        // the analysis applies them itself
        {MODEDCOP | MODEINITJCT, 0.0},      // a plain operating point has no .ic
    };
    for (auto [mode, rhs] : cases) {
        ckt->mode = mode;
        CKTload(ckt);
        EXPECT_EQ(ckt->rhs[static_cast<std::size_t>(b)], R(rhs)) << mode;
        EXPECT_EQ(this->At(b, b), rhs != 0 ? R(1) : R(2)) << mode;
    }
}

TYPED_TEST(LoadedCircuit, ThreadCountIsTheLargestParallelTypeCount) {
    this->Ladder(12); // 12 sources; the resistors load serially and do not count
    EXPECT_EQ(SolverThreadCount(this->ckt), 12u);
}

} // namespace

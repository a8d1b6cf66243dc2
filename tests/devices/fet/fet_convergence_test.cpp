// The convergence test of the level 6 and EKV MOSFETs: the currents the last
// load left, carried to the new solution by its conductances, must stay within
// reltol of the larger current plus abstol. A new solution away from the bias
// the load used fails the test by itself, without any limiting in the load.
#include "engine/devices/fet/ekv/ekv_device.h"
#include "engine/devices/fet/mos6/mos6_device.h"
#include "tests/devices/fet/mos_shared/mos_test_deck.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using namespace tarvex;
using namespace tarvex::test_support;

struct Mos6Kind {
    using Deck = MosDeck<MOS6instance<B64>, &MOS6setup<B64>, &MOS6temp<B64>, &MOS6load<B64>>;
    static constexpr const wchar_t* kModel =
        L".model n nmos(level=6 vto=1 kv=2 nv=0.5 kc=4e-5 nc=1.5 lambda0=0.02 is=1e-14)";
    static constexpr std::int32_t kType = kMos6Type;
    static void Test(const std::vector<DevicePair>* pairs, CKTcircuit<B64>* ckt, SolverWorker<B64>* worker) {
        MOS6convTest<B64>(pairs, ckt, worker);
    }
};

struct EkvKind {
    using Deck = MosDeck<EKVinstance<B64>, &EKVsetup<B64>, &EKVtemperature<B64>, &EKVload<B64>>;
    static constexpr const wchar_t* kModel = L".model n nmos(level=12 vto=0.5 kp=5e-5 is=1e-14)";
    static constexpr std::int32_t kType = kEkvType;
    static void Test(const std::vector<DevicePair>* pairs, CKTcircuit<B64>* ckt, SolverWorker<B64>* worker) {
        EKVconvTest<B64>(pairs, ckt, worker);
    }
};

template <class Kind> class FetConvergenceTest : public ::testing::Test {
protected:
    typename Kind::Deck d;

    // m1 loaded (without limiting) at d = 2 V, g = 3 V, source and bulk at 0.
    void LoadAtBias(const wchar_t* instanceTail) {
        const std::wstring card = std::wstring(L"m1 d g 0 0 n l=10u w=20u") + instanceTail;
        d.Parse({L"t", Kind::kModel, card.c_str(), L".end"});
        d.Prepare();
        d.SetVoltages({{L"d", 2}, {L"g", 3}});
        d.SettleState(d.Mos(L"m1"));
        d.Load();
        ASSERT_EQ(d.Ckt()->nonConvergence.load(), 0u);
        d.Ckt()->rhs = d.Ckt()->CKTrhsOld;
    }
    // The test over the deck's one instance, from a count of zero.
    bool Fails() {
        d.Ckt()->nonConvergence.store(0);
        d.Ckt()->CKTtroubleElt = 0;
        const std::int32_t type = Kind::kType;
        const std::vector<DevicePair> pairs = d.Store().GatherPairs(&type, 1);
        SolverWorker<B64> worker;
        worker.stride = 1;
        Kind::Test(&pairs, d.Ckt(), &worker);
        return d.Ckt()->nonConvergence.load() != 0;
    }
    double& NewVoltage(const wchar_t* node) { return d.Ckt()->rhs[static_cast<std::size_t>(d.Node(node))]; }
};

using FetKinds = ::testing::Types<Mos6Kind, EkvKind>;
TYPED_TEST_SUITE(FetConvergenceTest, FetKinds);

// The band is reltol |cd| + abstol (1e-3, 1e-12): a drain or gate step that
// moves the predicted current by half of it passes, by twice it fails.
TYPED_TEST(FetConvergenceTest, ANewSolutionAwayFromTheLoadedBiasFails) {
    this->LoadAtBias(L"");
    const auto& m1 = this->d.Mos(L"m1");
    ASSERT_GT(m1.cd, 1e-6);
    ASSERT_GT(m1.gds, 0);
    ASSERT_GT(m1.gm, 0);
    EXPECT_FALSE(this->Fails()) << "the new solution is the loaded bias";
    const double band = 1e-3 * std::fabs(m1.cd) + 1e-12;
    struct Step {
        const wchar_t* node;
        double conductance, share;
        bool fails;
    };
    const Step steps[] = {{L"d", m1.gds, 0.5, false},
                          {L"d", m1.gds, 2, true},
                          {L"g", m1.gm, 0.5, false},
                          {L"g", m1.gm, 2, true},
                          {L"g", m1.gm, -2, true}};
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << (s.node[0] == L'd' ? "drain" : "gate") << " share " << s.share);
        this->d.Ckt()->rhs = this->d.Ckt()->CKTrhsOld;
        double& v = this->NewVoltage(s.node);
        v += s.share * band / s.conductance;
        EXPECT_EQ(this->Fails(), s.fails);
        if (s.fails) {
            EXPECT_EQ(this->d.Ckt()->CKTtroubleElt, this->d.Store().FindInstance(L"m1", 2, TypeParam::kType));
        }
    }
}

// An instance held off is loaded at zero bias during the fixed-point stage
// whatever the solution, so it is not tested there; once floating it is.
TYPED_TEST(FetConvergenceTest, AnInstanceHeldOffPassesTheFixedPointStage) {
    this->LoadAtBias(L" off");
    auto& ckt = *this->d.Ckt();
    ckt.mode = MODEDCOP | MODEINITFIX;
    this->NewVoltage(L"g") = 3.5;
    EXPECT_FALSE(this->Fails());
    ckt.mode = MODEDCOP | MODEINITFLOAT;
    EXPECT_TRUE(this->Fails());
}

} // namespace

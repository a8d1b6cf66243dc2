// The load's stamps under what it knows of an instance: the pattern of grounded
// terminals an instance gets, and that its stamps under that pattern, and the
// whole load of its kind (pattern, oxide or none, unit multiplier or not), are
// the very bits of the most general form's, on every matrix element,
// right-hand-side entry and state, for a transient step with charges in both
// channel orientations.
#include "engine/devices/fet/mos_shared/mos_load_impl.h"
#include "tests/devices/fet/mos1/mos1_test_deck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <tuple>
#include <vector>

namespace tarvex {
namespace {

using test_support::Mos1Deck;
using test_support::Mos1NumberTypes;

template <class T> class MosGroundPatternsTest : public ::testing::Test {
protected:
    using R = RealOf<T>;
    Mos1Deck<T> deck;

    // A trapezoidal step of order 2 with a history in every state.
    CKTcircuit<T>* TransientStep() {
        CKTcircuit<T>* ckt = deck.Ckt();
        ckt->mode = MODETRAN | MODEINITFLOAT;
        ckt->method = 1;
        ckt->order = 2;
        ckt->CKTag[0] = 2e9;
        ckt->CKTag[1] = 1;
        for (std::size_t k = 0; k < 4; ++k)
            for (std::size_t i = 0; i < ckt->states[k].size(); ++i) ckt->states[k][i] = R(1e-13) * R(i + 7 * k + 1);
        return ckt;
    }
    // The right-hand side, every matrix element and the trash can; with
    // `states` also state 0.
    std::vector<R> Snapshot(bool states) {
        CKTcircuit<T>* ckt = deck.Ckt();
        const MatrixFrame<T>& m = *ckt->matrix;
        std::vector<R> values(ckt->rhs.begin(), ckt->rhs.end());
        for (std::int32_t col = 1; col <= m.Size; ++col)
            for (MatrixElement<T>* e = m.FirstInCol[col]; e; e = e->NextInCol) values.push_back(e->Real);
        values.push_back(m.TrashCan.Real);
        if (states) values.insert(values.end(), ckt->states[0].begin(), ckt->states[0].end());
        return values;
    }
    void Clear() {
        CKTcircuit<T>* ckt = deck.Ckt();
        MatrixFrame<T>& m = *ckt->matrix;
        for (std::int32_t col = 1; col <= m.Size; ++col)
            for (MatrixElement<T>* e = m.FirstInCol[col]; e; e = e->NextInCol) e->Real = 0;
        m.TrashCan.Real = 0;
        std::fill(ckt->rhs.begin(), ckt->rhs.end(), R(0));
    }
};
TYPED_TEST_SUITE(MosGroundPatternsTest, Mos1NumberTypes);

template <class R> bool SameBits(R a, R b) {
    return (std::isnan(a) && std::isnan(b)) || (a == b && std::signbit(a) == std::signbit(b));
}

// Expects every entry of `got` to carry the bits of `want`'s; returns how many
// of `want`'s are nonzero.
template <class R> std::size_t ExpectSameBits(const std::vector<R>& got, const std::vector<R>& want) {
    EXPECT_EQ(got.size(), want.size());
    std::size_t nonzero = 0;
    for (std::size_t i = 0; i < std::min(got.size(), want.size()); ++i) {
        EXPECT_TRUE(SameBits(got[i], want[i])) << "entry " << i;
        nonzero += want[i] != 0;
    }
    return nonzero;
}

TYPED_TEST(MosGroundPatternsTest, EveryPatternStampsTheBitsOfTheFullCheck) {
    using T = TypeParam;
    using R = RealOf<T>;
    using mos_load::MosGrounds;
    auto& d = this->deck;
    d.Parse({L"t", L".model nm nmos(level=1 vto=0.7 kp=5e-5 gamma=0.4 lambda=0.05 cj=2e-4 cgso=4e-10)",
             L".model nr nmos(level=1 vto=0.7 kp=5e-5 rs=10 rd=20 rg=5)",
             L".model nq nmos(level=1 vto=0.7 kp=5e-5 rb=7 cj=2e-4)",
             L".model pm pmos(level=1 vto=-0.7 kp=2e-5 cj=2e-4 cgdo=3e-10)",
             L"mn d g 0 0 nm l=2u w=4u ad=8p as=8p",   // source and bulk grounded
             L"mp d g s s pm l=2u w=8u ad=16p as=16p", // no terminal grounded
             L"mb d g 0 b nm l=2u w=4u",               // source grounded, bulk not
             L"mg d 0 s 0 nm l=2u w=4u",               // gate and bulk grounded
             L"mr d g 0 0 nr l=2u w=4u",               // grounded source behind rs, gate behind rg
             L"mq d g 0 0 nq l=2u w=4u",               // grounded bulk behind rb
             L"mx 0 g 0 0 nm l=2u w=4u",               // drain grounded as well
             L".end"});
    d.Prepare();
    struct Case {
        const wchar_t* name;
        MosGrounds expected;
    };
    const Case cases[] = {{L"mn", MosGrounds::SourceAndBulk}, {L"mp", MosGrounds::None}, {L"mb", MosGrounds::Any},
                          {L"mg", MosGrounds::Any},           {L"mr", MosGrounds::SourceAndBulk},
                          {L"mq", MosGrounds::Any},           {L"mx", MosGrounds::Any}};

    CKTcircuit<T>* ckt = this->TransientStep();

    // Charges with every capacitance set, so that no stamp adds zero.
    mos_load::Charges<R> q;
    R x = R(1e-15);
    for (R* c : {&q.c.qg, &q.c.qb, &q.c.qd, &q.c.cggb, &q.c.cgdb, &q.c.cgsb, &q.c.cbgb, &q.c.cbdb, &q.c.cbsb,
                 &q.c.cdgb, &q.c.cddb, &q.c.cdsb, &q.qs, &q.csgb, &q.cssb, &q.csdb})
        *c = (x *= R(-1.3));

    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "instance " << static_cast<char>(c.name[1]));
        auto& here = d.Mos(c.name);
        const auto& model = d.ModelOf(c.name);
        ASSERT_EQ(mos_load::GroundsOf(here), c.expected);
        ASSERT_EQ(here.grounds, c.expected); // as the set-up left it for the load
        here.gm = R(3e-5), here.gds = R(2e-6), here.gmbs = R(4e-6), here.gbd = R(1e-12), here.gbs = R(2e-12);
        here.cbd = R(-1e-14), here.cbs = R(-2e-14);
        for (const int mode : {1, -1}) {
            here.mode = mode;
            mos_load::DirectSink<T> sink;
            const auto stamp = [&](auto pattern) {
                this->Clear();
                mos_load::StoreAndStamp<false, decltype(pattern)::value, false, true>(
                    sink, ckt, model, here, q, R(1e-4), R(-0.3), R(2.1), R(mode * 1.7), R(1e-15), R(2e-15));
                return this->Snapshot(false);
            };
            using mos_load::GroundsTag;
            const std::vector<R> full = stamp(GroundsTag<MosGrounds::Any>{});
            std::vector<R> chosen;
            switch (c.expected) {
            case MosGrounds::None: chosen = stamp(GroundsTag<MosGrounds::None>{}); break;
            case MosGrounds::SourceAndBulk: chosen = stamp(GroundsTag<MosGrounds::SourceAndBulk>{}); break;
            default: chosen = stamp(GroundsTag<MosGrounds::Any>{}); break;
            }
            EXPECT_GT(ExpectSameBits(chosen, full), 0u) << "mode " << mode;
            // Neither form adds into the ground row or column.
            EXPECT_EQ(full.back(), R(0));
            EXPECT_EQ(full.front(), R(0));
        }
    }
}

// A channel of smooth made-up conductances, so that every stamp carries a value
// of its own whichever way the channel points.
struct PlainChannel {
    static constexpr bool kJunctionsAtNvt = true;
    static constexpr bool kClamped = false;
    static constexpr bool kDrainJunctionFromReadVds = false;
    template <class T>
    static RealOf<T> Current(const MOS1model<T>&, MOS1instance<T>& here, RealOf<T> vbs, RealOf<T> vgs, RealOf<T> vds,
                             RealOf<T>, RealOf<T>) {
        using R = RealOf<T>;
        here.gm = R(1e-4) * (R(1) + vgs * vgs);
        here.gds = R(3e-6) * (R(2) + vds);
        here.gmbs = R(2e-6) * (R(1) - vbs);
        here.von = R(0.7);
        here.vdsat = vgs - R(0.7);
        return R(1e-4) * vgs * vds + R(1e-6) * vbs;
    }
};

TYPED_TEST(MosGroundPatternsTest, EveryKindOfInstanceLoadsTheBitsOfTheGeneralForm) {
    using T = TypeParam;
    using R = RealOf<T>;
    using mos_load::MosGrounds;
    auto& d = this->deck;
    d.Parse({L"t",
             L".model nm nmos(level=1 vto=0.7 kp=5e-5 cj=2e-4 cjsw=1e-10 mj=0.45 cgso=4e-10 cgdo=3e-10 cgbo=1e-10)",
             L".model no nmos(level=1 vto=0.7 kp=5e-5 cj=2e-4 mjsw=0.3 cgso=4e-10 tox=2e-8 rd=20)",
             L".model pm pmos(level=1 vto=-0.7 kp=2e-5 cj=2e-4 cgdo=3e-10)",
             L".model po pmos(level=1 vto=-0.7 kp=2e-5 cj=2e-4 tox=3e-8 rg=5)",
             L"m1 d g 0 0 nm l=2u w=4u ad=8p as=8p pd=12u ps=12u", L"m2 d g 0 0 nm l=2u w=4u ad=8p m=3",
             L"m3 d g 0 0 no l=2u w=4u ad=8p as=8p", L"m4 d g s s no l=2u w=4u ad=8p m=0.5",
             L"m5 d g s s pm l=2u w=8u ad=16p as=16p", L"m6 d g 0 b pm l=2u w=8u ad=16p m=2",
             L"m7 d g s s po l=2u w=8u ad=16p", L"m8 d g 0 b po l=2u w=8u as=16p", L".end"});
    d.Prepare();

    CKTcircuit<T>* ckt = this->TransientStep();
    // The intrinsic capacitances of a device without oxide are zeros in every
    // state, as the temperature pass leaves them (the test below).
    for (const wchar_t* name : {L"m1", L"m2", L"m3", L"m4", L"m5", L"m6", L"m7", L"m8"})
        if (d.Mos(name).oxideCap == R(0)) MOSzeroIntrinsicStates(ckt, d.Mos(name));
    const std::vector<R> states0 = ckt->states[0];
    int kinds = 0;
    std::set<std::tuple<MosGrounds, bool, bool>> seen; // pattern, oxide, unit multiplier
    for (const wchar_t* name : {L"m1", L"m2", L"m3", L"m4", L"m5", L"m6", L"m7", L"m8"}) {
        auto& here = d.Mos(name);
        const auto& model = d.ModelOf(name);
        seen.insert({here.grounds, here.oxideCap != R(0), here.m == R(1)});
        // Both orientations of the channel, with the bulk junctions forward and reverse.
        for (const double vds : {1.7, -1.3}) {
            SCOPED_TRACE(testing::Message() << "instance " << static_cast<char>(name[1]) << " vds " << vds);
            d.SetVoltages({{L"d", vds}, {L"g", 2.1}, {L"s", 0.0}, {L"b", -0.4}});
            d.SettleState(here);
            const std::vector<R> settled = ckt->states[0];
            // What a load leaves in the record and reads back (von by its limiting).
            const auto fields = [&] {
                return std::tie(here.cbs, here.gbs, here.cbd, here.gbd, here.bsMemo, here.bdMemo, here.mode, here.cd,
                                here.gm, here.gds, here.gmbs, here.von, here.vdsat, here.region);
            };
            const auto start = std::apply([](const auto&... x) { return std::make_tuple(x...); }, fields());
            mos_load::DirectSink<T> sink;
            const auto load = [&](auto&& body) {
                fields() = start;
                ckt->states[0] = settled;
                this->Clear();
                body();
                return this->Snapshot(true);
            };
            // Every row and column looked at, the charges computed, m taken as it is.
            const std::vector<R> general = load(
                [&] { mos_load::LoadInstance<PlainChannel, MosGrounds::Any, true, false>(sink, ckt, model, here); });
            const std::vector<R> ofKind = load([&] { mos_load::LoadOfKind<PlainChannel>(sink, ckt, model, here); });
            EXPECT_GT(ExpectSameBits(ofKind, general), states0.size() / 2);
            ++kinds;
        }
        ckt->states[0] = states0;
    }
    EXPECT_EQ(kinds, 16);
    EXPECT_EQ(seen.size(), 8u);
}

// A device without oxide does not store its intrinsic capacitances. When its
// oxide goes (a stepped tox), the temperature pass makes them zero in every
// state vector, so that nothing of the charges it had stays there for the
// small-signal load, the probes or the listing; its loads then keep them zero.
TYPED_TEST(MosGroundPatternsTest, AnOxideThatGoesLeavesNoIntrinsicCapacitanceInTheStates) {
    using T = TypeParam;
    using R = RealOf<T>;
    auto& d = this->deck;
    d.Parse({L"t", L".model no nmos(level=1 vto=0.7 kp=5e-5 cj=2e-4 cgso=4e-10 tox=2e-8)",
             L"m1 d g 0 0 no l=2u w=4u ad=8p as=8p", L".end"});
    d.Prepare();
    auto& here = d.Mos(L"m1");
    CKTcircuit<T>* ckt = this->TransientStep();
    d.SetVoltages({{L"d", 1.7}, {L"g", 2.1}});
    d.SettleState(here);
    d.Load();
    const auto st = static_cast<std::size_t>(here.states);
    ASSERT_NE(ckt->states[0][st + kMosCggb], R(0)); // the oxide's charges
    const auto expectIntrinsicZero = [&] {
        for (std::size_t v = 0; v < ckt->states.size(); ++v)
            for (std::size_t k = kMosCggb; k <= kMosCsdb; ++k)
                if (st + k < ckt->states[v].size())
                    EXPECT_TRUE(SameBits(ckt->states[v][st + k], R(0))) << "state " << v << " slot " << k;
    };
    d.ModelOf(L"m1").tox = 0;
    MOS1temp<T>(ckt);
    ASSERT_EQ(here.oxideCap, R(0));
    expectIntrinsicZero();
    d.SettleState(here);
    d.Load();
    expectIntrinsicZero();
    EXPECT_NE(ckt->states[0][st + kMosCapbd], R(0)); // the junction's capacitance is still stored
}

} // namespace
} // namespace tarvex

// PWL points appended to a voltage source between advances of a run: the new
// pairs follow the old ones and the source's value follows them, the segment the
// run is in is kept, and lists of the wrong shape are refused with the source's name.
#include "engine/devices/passive/source_waveforms.h"
#include "tests/devices/passive/real_lists.h"
#include "tests/support/error_text.h"
#include "tests/support/number_types.h"
#include "tests/support/passive_circuit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace tarvex;
using tarvex::test_support::List;
using tarvex::test_support::PassiveCircuit;
using tarvex::test_support::RaisedBy;

namespace {

template <class T> using AppendPwl = test_support::EachNumberType<T>;
TYPED_TEST_SUITE(AppendPwl, test_support::NumberTypes);

template <class T> std::vector<double> Doubles(const std::vector<T>& v) {
    return std::vector<double>(v.begin(), v.end());
}

} // namespace

TYPED_TEST(AppendPwl, NewPairsFollowTheOldOnesAndDriveTheSource) {
    PassiveCircuit<TypeParam> c;
    auto& v = c.Source(L"v1", L"a", L"0", 0);
    VSRCappendPwl<TypeParam>(v, List<TypeParam>({0, 1e-3}), List<TypeParam>({0, 1}));
    c.Setup();
    v.pwlCursor = 1; // the run is in the segment that starts at 1 ms
    VSRCappendPwl<TypeParam>(v, List<TypeParam>({2e-3, 4e-3}), List<TypeParam>({3, -1}));
    EXPECT_EQ(v.waveKind, kWavePwl);
    EXPECT_EQ(Doubles(v.coefficients), (std::vector<double>{0, 0, 1e-3, 1, 2e-3, 3, 4e-3, -1}));
    EXPECT_EQ(v.pwlCursor, 1u);
    EXPECT_EQ(v.pwlLast, 3u);
    c.ckt->mode = MODETRAN;
    // Between the old last point and the first new one: 1 V at 1 ms to 3 V at 2 ms.
    c.ckt->CKTtime = 1.5e-3;
    c.Load();
    EXPECT_NEAR(static_cast<double>(v.value), 2.0, 1e-12);
    c.ckt->CKTtime = 3e-3;
    c.Load();
    EXPECT_NEAR(static_cast<double>(v.value), 1.0, 1e-12);
}

TYPED_TEST(AppendPwl, ASourceOfAnotherWaveformStartsFromTheNewPointsOnly) {
    PassiveCircuit<TypeParam> c;
    auto& v = c.Source(L"v1", L"a", L"0", 0);
    v.waveKind = kWaveSine;
    v.coefficients = List<TypeParam>({0, 1, 1e3, 0});
    VSRCappendPwl<TypeParam>(v, List<TypeParam>({0, 1e-3}), List<TypeParam>({5, 6}));
    EXPECT_EQ(v.waveKind, kWavePwl);
    EXPECT_EQ(Doubles(v.coefficients), (std::vector<double>{0, 5, 1e-3, 6}));
    EXPECT_EQ(v.pwlLast, 1u);
}

TYPED_TEST(AppendPwl, ListsOfTheWrongShapeAreRefusedAndChangeNothing) {
    struct Case {
        std::vector<double> existing, times, values;
        const wchar_t* message;
    };
    const Case cases[] = {
        {{0, 0}, {1, 2}, {1}, L"PWL vectors must have the same size (instance 'v1')."},
        {{0, 0}, {}, {}, L"Missing time points in PWL source v1"},
        {{0, 0, 1}, {2}, {1}, L"Missing value for final PWL time in source v1"},
    };
    for (const Case& k : cases) {
        PassiveCircuit<TypeParam> c;
        auto& v = c.Source(L"v1", L"a", L"0", 0);
        v.waveKind = kWavePwl;
        v.coefficients.assign(k.existing.begin(), k.existing.end());
        EXPECT_EQ(RaisedBy([&] {
                      VSRCappendPwl<TypeParam>(v, std::vector<RealOf<TypeParam>>(k.times.begin(), k.times.end()),
                                               std::vector<RealOf<TypeParam>>(k.values.begin(), k.values.end()));
                  }),
                  k.message);
        EXPECT_EQ(Doubles(v.coefficients), k.existing) << static_cast<const void*>(k.message);
    }
}

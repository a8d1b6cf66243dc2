// The "Diodes" section of the operating-point listing (five columns to a
// block, no column for m = 0) and the smallest given transit time.
#include "tests/devices/bipolar/dio/dio_hand_circuit.h"
#include "tests/devices/bipolar/dio/dio_test_deck.h"
#include "tests/support/number_types.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace tarvex {
namespace {

using test_support::DioHandCircuit;

// Builds small diode circuits, by hand or from a parsed deck, and checks the text DIOprintOp
// writes to the log and the value DIOminGivenParam returns. The listing test fills in voltage,
// current, capacitance and state itself and runs no load, so each printed row has a known source.
template <class T> using DioListingTest = test_support::EachNumberType<T>;
TYPED_TEST_SUITE(DioListingTest, test_support::NumberTypes);

TYPED_TEST(DioListingTest, SevenDiodesGiveTwoBlocks) {
    using R = RealOf<TypeParam>;
    DioHandCircuit<TypeParam> c;
    // Handles are kept because a later Add may move the records; At() is called only once all
    // eight exist.
    std::vector<InstanceHandle> handles;
    for (int k = 1; k <= 8; ++k)
        handles.push_back(c.Add((L"d" + std::to_wstring(k)).c_str(), L"a", L"0"));
    c.Finish();
    c.ckt->rhs[static_cast<std::size_t>(c.Node(L"a"))] = R(0.7);
    for (InstanceHandle h : handles) {
        DIOinstance<TypeParam>& d = c.At(h);
        d.iLin = R(1e-3);
        d.cap = R(3e-12);
        // The Req row prints the inverse of this entry: 1 / 0.25 = 4.00e+00.
        c.ckt->states[0][d.state + 2] = R(0.25);
    }
    // Seven of the eight remain: d5 moves up into the fourth column, and d7 and d8 open the second
    // block.
    c.At(handles[3]).m = 0; // d4 takes no part
    DIOprintOp<TypeParam>(c.ckt);
    const std::wstring log = c.LogText();
    EXPECT_NE(log.find(L"                        --- Diodes ---\n"
                       L"Name:      d1          d2          d3          d5          d6\n"
                       L"Model:     dx          dx          dx          dx          dx\n"
                       L"Id:      1.00e-03    1.00e-03    1.00e-03    1.00e-03    1.00e-03\n"
                       L"Vd:      7.00e-01    7.00e-01    7.00e-01    7.00e-01    7.00e-01\n"
                       L"Req:     4.00e+00    4.00e+00    4.00e+00    4.00e+00    4.00e+00\n"
                       L"CAP:     3.00e-12    3.00e-12    3.00e-12    3.00e-12    3.00e-12\n"
                       L"\n"
                       L"Name:      d7          d8\n"),
              std::wstring::npos)
        << std::string(log.begin(), log.end());
}

TYPED_TEST(DioListingTest, SmallestGivenTransitTime) {
    using R = RealOf<TypeParam>;
    DioHandCircuit<TypeParam> c;
    c.Model().tt = R(1e-12); // not given: not counted
    // With no given tt the minimum is infinity, not the 1e-12 stored above.
    EXPECT_EQ(DIOminGivenParam<TypeParam>(c.ckt), std::numeric_limits<double>::infinity());
    // dc's tt is given but zero, and must not become the minimum: the result is 2e-9 from db.
    for (const auto& [name, tt] : {std::pair{L"da", 5e-9}, std::pair{L"db", 2e-9}, std::pair{L"dc", 0.0}}) {
        std::wstring n = name;
        auto& m = static_cast<DIOmodel<TypeParam>&>(
            *CircuitDevices(c.ckt).ModelAt(CKTmodCrt(c.ckt, kDioType, n, kNoModel)));
        m.tt = R(tt);
        m.SetGiven(kDioTtGiven);
    }
    EXPECT_DOUBLE_EQ(DIOminGivenParam<TypeParam>(c.ckt), 2e-9);
}

// The value read is tt after set-up: a recovery model's tt carries 1 + vp.
TYPED_TEST(DioListingTest, RecoveryModelCountsWithItsSetUpTransitTime) {
    test_support::DiodeDeck<TypeParam> d;
    d.Parse({L"t", L".model rec d(tt=1n vp=1)", L".model slow d(tt=5n)", L"d1 a 0 rec", L".end"});
    // Set-up must run before the read: it turns rec's 1n into 1n * (1 + 1) = 2n, still below
    // slow's 5n.
    d.Setup();
    EXPECT_NEAR(DIOminGivenParam<TypeParam>(d.Ckt()), 2e-9, 1e-21);
}

} // namespace
} // namespace tarvex

// The HiSIM-HV characteristic listing: the columns each `show` selects, the
// biases in the device's polarity, the zero-current message, and one column
// header per run.
#include "engine/run/run_reset.h"
#include "tests/devices/hisimhv/hsmhv_test_deck.h"
#include "tests/support/run_state.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace tarvex {
namespace {

template <class T> class HsmhvPrint : public ::testing::Test {
protected:
    test_support::TestState<T> s;
    HSMHVmodel<T> model;
    HSMHVinstance<T> here;
    HsmhvTotalCapacitances caps{1e-15, -2e-16, -3e-16, -4e-16, -1e-16};

    HsmhvPrint() {
        model.type = 1;
        here.mode = 1;
        here.out.ids = 1e-3;
        here.out.gm = 2e-3;
        here.out.gds = 5e-5;
        here.out.gbs = 1e-6;
    }
    // A new run on the same state; the log stays the test's.
    void NewRun() {
        std::FILE* log = s.common.logFile;
        ResetRun(s.g);
        s.common.logFile = log;
    }
    std::wstring Print(std::int32_t show, double vds = 2, double vgs = 1.5, double vbs = -0.5) {
        model.show = show;
        HSMHVprintCharacteristics<T>(s.g, here, model, vds, vgs, vbs, vgs - vbs, caps);
        return s.TakeLog();
    }
};
TYPED_TEST_SUITE(HsmhvPrint, test_support::HsmhvNumberTypes);

TYPED_TEST(HsmhvPrint, EachShowPrintsItsColumns) {
    const struct {
        std::int32_t show;
        const wchar_t* header;
        const wchar_t* line;
    } cases[] = {
        {1, L"Vds        Ids\n", L"2.000000e+00 1.000000e-03\n"},
        {3, L"Vgs        log10(|Ids|)\n", L"1.500000e+00 -3.000000e+00\n"},
        {4, L"log10(|Ids|)    gm/|Ids|\n", L"-3.000000e+00 2.000000e+00\n"},
        {7, L"Vbs        gbs\n", L"-5.000000e-01 1.000000e-06\n"},
        {11, L"Vgs        Cgb\n", L"1.500000e+00 -5.000000e-16\n"}, // -(Cgg + Cgs + Cgd)
        {12, L"Vds        Csg\n", L"2.000000e+00 -5.000000e-16\n"}, // -(Cgg + Cbg + Cdg)
        {22, L"Vgb        Cgb\n", L"2.000000e+00 -5.000000e-16\n"},
        {50,
         L"Vgs  Vds  Vbs  Vgb  Ids  log10(|Ids|)  gm/|Ids|  gm  gds  gbs  Cgg  Cgs  Cgb  Cgd  Csg  Cbg  "
         L"Cdg\n",
         L"1.500000e+00 2.000000e+00 -5.000000e-01 2.000000e+00 1.000000e-03 -3.000000e+00 2.000000e+00 "
         L"2.000000e-03 5.000000e-05 1.000000e-06 1.000000e-15 -2.000000e-16 -5.000000e-16 -3.000000e-16 "
         L"-5.000000e-16 -1.000000e-16 -4.000000e-16\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.show);
        this->NewRun();
        EXPECT_EQ(this->Print(c.show), std::wstring(c.header) + c.line);
        EXPECT_EQ(this->Print(c.show), c.line); // the run's header is printed once
    }
}

TYPED_TEST(HsmhvPrint, PolarityOrientationAndEdges) {
    for (std::int32_t silent : {0, -1, 23, 49, 51})
        EXPECT_EQ(this->Print(silent), L"") << silent;
    EXPECT_EQ(this->Print(1), L"Vds        Ids\n2.000000e+00 1.000000e-03\n"); // the header waited
    this->model.type = -1;
    this->here.mode = -1;
    EXPECT_EQ(this->Print(1, -2), L"2.000000e+00 -1.000000e-03\n");
    EXPECT_EQ(this->Print(2, 1, 5e-16), L"-0.000000e+00 -1.000000e-03\n"); // below 1e-15: a zero in polarity
    this->here.out.ids = 0;
    EXPECT_EQ(this->Print(4), L"I can't show gm/Ids - log10(Ids), because Ids = 0.\n");
}

} // namespace
} // namespace tarvex

// The BSIM1 and BSIM2 models run end to end against reference numbers of
// ngspice's levels 4 and 5 (run as a black box by the make_reference.py
// scripts in tests/run/data/b1_reference and b2_reference, which keep their
// results in reference.txt beside the decks), on model cards of a 1.2 um
// process written for these decks: output curves (BSIM2 also in reverse mode,
// BSIM1 in a deck of its own) and transfer curves through subthreshold of n and
// p devices of three sizes, the small-signal response of common-source stages
// and the period of an 11-stage ring oscillator.
#include "tests/run/reference_data.h"
#include "tests/support/number_types.h"
#include "tests/support/reference_run.h"

#include <gtest/gtest.h>

#include <string>

using namespace tarvex;
using namespace tarvex::test_support;

namespace {

struct Bsim12References {
    const char* folder;
    std::initializer_list<const char*> dcDecks;
    RealTolerance curves;
    double acRel;
    double periodRel;
};

// BSIM2's curves agree to 1.3e-9, its AC response to 8.5e-10 (the stored ten
// digits) and its period to 5.8e-6; BSIM1's curves to 7.4e-6 (its subthreshold
// currents, below 1e-8 A), its AC response to 4.3e-9 and its period to 2.3e-8.
// Below 1 pA a current is compared absolutely.
const Bsim12References kBsim2{"b2_reference", {"output", "transfer", "transfer_sat"}, {5e-9, 1e-12, 1e-9}, 2e-9,
                              1e-5};
const Bsim12References kBsim1{"b1_reference", {"output", "reverse", "transfer", "transfer_sat"},
                              {1e-5, 1e-12, 1e-9}, 1e-8, 1e-7};

template <class T> class Bsim12ReferenceRun : public ReferenceRun<T> {
protected:
    void CheckCurves(const Bsim12References& r) {
        for (const char* deck : r.dcDecks) {
            SCOPED_TRACE(std::string(r.folder) + "/" + deck);
            this->CompareReal(ReferenceData(r.folder), deck,
                              {L"I(vdn1)", L"I(vdp1)", L"I(vdn2)", L"I(vdp2)", L"I(vdn3)", L"I(vdp3)", L"I(vb)",
                               L"I(vbp)"},
                              r.curves);
        }
    }
    void CheckStages(const Bsim12References& r) {
        ComplexRawPlot plot;
        ASSERT_TRUE(this->RunAcDeck(ReferenceData(r.folder), "ac_stages", plot));
        ExpectComplexMatches(ReferenceData(r.folder), "ac_stages", plot,
                             {L"V(d)", L"V(dl)", L"V(dp)", L"I(vin)", L"I(vinl)", L"I(vinp)"}, r.acRel);
    }
    void CheckRing(const Bsim12References& r) {
        RawPlot plot;
        ASSERT_TRUE(this->RunDeck(ReferenceData(r.folder), "ring_oscillator", plot));
        ExpectPeriodMatches(ReferenceData(r.folder), "ring_oscillator", plot, L"V(n0)", 2.5, r.periodRel);
    }
};

TYPED_TEST_SUITE(Bsim12ReferenceRun, test_support::NumberTypes);

TYPED_TEST(Bsim12ReferenceRun, Bsim2OutputAndTransferCurves) {
    this->CheckCurves(kBsim2);
}
TYPED_TEST(Bsim12ReferenceRun, Bsim2SmallSignalResponseOfTheStages) {
    this->CheckStages(kBsim2);
}
TYPED_TEST(Bsim12ReferenceRun, Bsim2RingOscillatorPeriod) {
    this->CheckRing(kBsim2);
}
TYPED_TEST(Bsim12ReferenceRun, Bsim1OutputAndTransferCurves) {
    this->CheckCurves(kBsim1);
}
TYPED_TEST(Bsim12ReferenceRun, Bsim1SmallSignalResponseOfTheStages) {
    this->CheckStages(kBsim1);
}
TYPED_TEST(Bsim12ReferenceRun, Bsim1RingOscillatorPeriod) {
    this->CheckRing(kBsim1);
}

} // namespace

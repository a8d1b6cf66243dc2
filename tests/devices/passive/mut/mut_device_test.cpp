// The mutual inductance between inductors made in the device store: the
// coefficient clamp and its notices, resolution and set-up with each of their
// refusals, the mutual flux and matrix terms the flux update applies, the
// small-signal terms and the coupling's share of the stored energy.
#include "engine/circuit/analysis_modes.h"
#include "engine/devices/passive/ind/ind_records.h"
#include "engine/devices/passive/mut/mut_device.h"
#include "engine/devices/registry/registry_state.h"
#include "engine/expr/parse_tree.h"
#include "tests/support/device_store.h"
#include "tests/support/error_text.h"
#include "tests/support/passive_circuit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <variant>

using namespace tarvex;
using tarvex::test_support::NumberTypes;
using tarvex::test_support::PassiveCircuit;
using tarvex::test_support::RaisedBy;

namespace {

// Builds inductors and couplings straight in the device store, without cards. A test makes its
// inductors and couplings, calls SetUp once, then sets mode, integration coefficients and solution
// by hand before calling the coupling function it checks.
template <class T> struct CoupledInductors : PassiveCircuit<T> {
    using R = RealOf<T>;
    using PassiveCircuit<T>::ckt;
    using PassiveCircuit<T>::g;

    // A linear inductor as its own set-up leaves it: m = 1, a branch and 11 states.
    INDinstance<T>& Inductor(const wchar_t* name, double henry, double m = 1) {
        // The far end is grounded and the near node is the name plus "a", so two inductors share
        // no node but ground.
        auto& l = static_cast<INDinstance<T>&>(
            *this->Element(kInductorType, L"l", name, (std::wstring(name) + L"a").c_str(), L"0"));
        l.inductance = static_cast<R>(henry);
        // The Norton flag starts set so that a test can see resolution clear it on coupled
        // inductors and leave it on others.
        l.flags |= kIndInductanceGiven | kIndNorton;
        l.m = static_cast<R>(m);
        return l;
    }
    // Branches and states, in the order the inductors' set-up would give them.
    void GiveBranches() {
        // ModelVector hands back an untyped pointer, so this cast must name exactly the element
        // type stored for inductors.
        for (auto& entry : *static_cast<std::vector<ModelEntry<INDmodel<T>>>*>(
                 CircuitDevices(ckt).ModelVector(kInductorType)))
            for (INDinstance<T>& l : entry.instances) {
                // The branch is an extra unknown, here a node named after the inductor, whose
                // solution value is the inductor's current.
                l.branch = this->Node((l.name + L"#branch").c_str());
                // The index is taken before the count grows: the first inductor starts at the
                // current count and the next one kIndStateCount further on.
                l.state = this->stateCount;
                this->stateCount += kIndStateCount;
            }
    }
    // Leaves the coefficient unset, so its given flag stays clear; the missing-coefficient case
    // relies on that.
    MUTinstance<T>& Coupling(const wchar_t* name, const wchar_t* first, const wchar_t* second) {
        std::wstring model = L"k";
        const ModelHandle handle = CKTmodCrt(ckt, kMutualInductanceType, model, kNoModel);
        GENinstance* k = CKTcrtElt(ckt, handle, name, std::wcslen(name)).first;
        // The names go through the parameter setter, as text, so the instance is filled by the
        // code under test and not by direct writes.
        Set(*k, kMutParamInductor1, std::wstring(first));
        Set(*k, kMutParamInductor2, std::wstring(second));
        return static_cast<MUTinstance<T>&>(*k);
    }
    // Adds the coefficient through the setter too, so a value beyond the limit is clamped here as
    // well.
    MUTinstance<T>& Coupling(const wchar_t* name, const wchar_t* first, const wchar_t* second, double k) {
        MUTinstance<T>& here = Coupling(name, first, second);
        Set(here, kMutParamK, static_cast<R>(k));
        return here;
    }
    // Returns the setter's code: 0 for an accepted parameter, 5 for an unknown id. The value is a
    // local copy because the setter wants a pointer to a variant.
    std::uint32_t Set(GENinstance& k, std::uint32_t id, ParamVariant<T> value) {
        return MUTparam<T>(g, id, &value, &k);
    }
    // Resolution, then the set-ups in type order, with the vectors sized.
    void SetUp() {
        // The order matters. Resolution turns names into handles, the branches must exist before
        // set-up takes the matrix elements at their rows and columns, and the state count must be
        // final before the vectors are sized from it.
        MUTresolve(ckt);
        GiveBranches();
        MUTsetup(ckt->matrix, ckt, &this->stateCount);
        for (auto& s : ckt->states)
            s.assign(static_cast<std::size_t>(this->stateCount), R(0));
        NIreinit(*ckt);
    }
    // Refers into the newest state vector, so it is valid only after SetUp has sized that vector.
    R& Flux(const INDinstance<T>& l) { return ckt->states[0][static_cast<std::size_t>(l.state + kIndStateFlux)]; }
    R Imag(std::int32_t row, std::int32_t col) {
        // Looks the element up without creating it; a position that is not in the matrix reads as
        // zero.
        MatrixElement<T>* e = spFindElement(*ckt->matrix, row, col);
        return e ? e->Imag : R(0);
    }
};

// Holds no state; the tests build their own CoupledInductors, so one circuit's couplings cannot
// reach the next.
template <class T> class MutualInductance : public ::testing::Test {};
TYPED_TEST_SUITE(MutualInductance, NumberTypes);

} // namespace

TYPED_TEST(MutualInductance, CoefficientStaysInsideMinusOneToOne) {
    using R = RealOf<TypeParam>;
    // The limit is rounded to the tested number type once, so the comparisons below can be exact.
    const R largest = static_cast<R>(0.999999999L);
    struct Case {
        R given;
        R stored;
        const wchar_t* notice;
    };
    // Magnitudes from the limit up to one, or above one by no more than rounding, are pulled in
    // silently; 1.5 and -2 also log a notice, worded differently for each sign. In binary64, 1 +
    // 1e-16 rounds back to 1, while a type with more digits keeps the excess.
    const Case cases[] = {
        {R(0.5), R(0.5), L""},
        {R(1), largest, L""},
        {R(-1), -largest, L""},
        {R(0.9999999995L), largest, L""},
        {R(-0.9999999995L), -largest, L""},
        {R(1) + R(1e-16L), largest, L""},
        {R(-1) - R(1e-16L), -largest, L""},
        {R(1.5), largest, L"Reducing mutual coupling coefficient from 1.5 to 1.\n"},
        {R(-2), -largest, L"Changing mutual coupling coefficient from -2 to -1.\n"},
    };
    for (const Case& c : cases) {
        // A new circuit for each case, so the given flag starts clear and the log holds only this
        // case's notice.
        CoupledInductors<TypeParam> f;
        MUTinstance<TypeParam>& k = f.Coupling(L"k1", L"l1", L"l2");
        EXPECT_EQ(k.flags & kMutCoefficientGiven, 0);
        EXPECT_EQ(f.Set(k, kMutParamK, c.given), 0u);
        EXPECT_EQ(k.k, c.stored) << static_cast<double>(c.given);
        EXPECT_NE(k.flags & kMutCoefficientGiven, 0);
        EXPECT_EQ(f.TakeLog(), c.notice) << static_cast<double>(c.given);
    }
}

TYPED_TEST(MutualInductance, SetterTakesNamesAndRefusesOtherIdsAndKinds) {
    CoupledInductors<TypeParam> f;
    MUTinstance<TypeParam>& k = f.Coupling(L"k1", L"la", L"lb");
    EXPECT_EQ(k.inductor1, L"la");
    EXPECT_EQ(k.inductor2, L"lb");
    // Ids that are not parameters are refused with code 5 by return value, while a value of the
    // wrong kind for a known id throws from the variant access below.
    EXPECT_EQ(f.Set(k, 404, RealOf<TypeParam>(1)), 5u);
    EXPECT_EQ(f.Set(k, 1, RealOf<TypeParam>(1)), 5u);
    EXPECT_THROW(f.Set(k, kMutParamK, std::wstring(L"0.5")), std::bad_variant_access);
    EXPECT_THROW(f.Set(k, kMutParamInductor1, RealOf<TypeParam>(1)), std::bad_variant_access);
}

TYPED_TEST(MutualInductance, MutualIsKTimesTheRootOfTheEffectiveInductances) {
    struct Case {
        double l1, m1, l2, m2, k, mutual;
    };
    // The effective inductance is L / m. In the second case 2u / 2 = 1u and 12u / 3 = 4u, so M =
    // 0.5 * sqrt(1u * 4u) = 1u, the same as the first case without multipliers. A negative
    // coefficient gives a negative M.
    for (const Case c : {Case{1e-6, 1, 4e-6, 1, 0.5, 1e-6}, Case{2e-6, 2, 12e-6, 3, 0.5, 1e-6},
                         Case{1e-3, 1, 1e-3, 1, -0.25, -0.25e-3}}) {
        CoupledInductors<TypeParam> f;
        INDinstance<TypeParam>& l1 = f.Inductor(L"l1", c.l1, c.m1);
        INDinstance<TypeParam>& l2 = f.Inductor(L"l2", c.l2, c.m2);
        l1.inductanceEff = 99; // the set-up reads the inductance as given
        MUTinstance<TypeParam>& k = f.Coupling(L"k1", L"l1", L"l2", c.k);
        f.SetUp();
        EXPECT_NEAR(static_cast<double>(k.mutual), c.mutual, 1e-15 * std::abs(c.mutual)) << c.l1;
        // Asking again for an existing element returns the same pointer, so equality shows that
        // set-up took the off-diagonal pair: row of one branch, column of the other.
        EXPECT_EQ(k.element12, spGetElement(*f.ckt->matrix, l1.branch, l2.branch));
        EXPECT_EQ(k.element21, spGetElement(*f.ckt->matrix, l2.branch, l1.branch));
        EXPECT_NE(k.element12, k.element21);
    }
}

TYPED_TEST(MutualInductance, ResolutionFindsBothInductorsAndGivesThemBranches) {
    CoupledInductors<TypeParam> f;
    INDinstance<TypeParam>& l1 = f.Inductor(L"l1", 1e-6);
    INDinstance<TypeParam>& l2 = f.Inductor(L"l2", 4e-6);
    INDinstance<TypeParam>& l3 = f.Inductor(L"l3", 4e-6);
    // The coupling names l2 first although l1 was created first, so the handles must follow the
    // order on the coupling and not the order in the store.
    MUTinstance<TypeParam>& k = f.Coupling(L"k1", L"l2", L"l1", 0.5);
    const auto handle = [&](const wchar_t* name) { return test_support::Find(CircuitDevices(f.ckt), name, kInductorType); };
    // Until resolution has run, the coupling counts as naming no inductor.
    EXPECT_FALSE(MUTnamesInductor(f.ckt, handle(L"l1")));
    MUTresolve(f.ckt);
    EXPECT_EQ(k.handle1, handle(L"l2"));
    EXPECT_EQ(k.handle2, handle(L"l1"));
    EXPECT_FALSE(l1.Norton());
    EXPECT_FALSE(l2.Norton());
    // An inductor outside every coupling keeps its Norton form.
    EXPECT_TRUE(l3.Norton());
    EXPECT_EQ(l1.flags & kIndInductanceGiven, kIndInductanceGiven); // other flags stay
    EXPECT_TRUE(MUTnamesInductor(f.ckt, handle(L"l1")));
    EXPECT_TRUE(MUTnamesInductor(f.ckt, handle(L"l2")));
    EXPECT_FALSE(MUTnamesInductor(f.ckt, handle(L"l3")));
}

TYPED_TEST(MutualInductance, EveryRefusalHasItsMessage) {
    using F = CoupledInductors<TypeParam>;
    // The builder is a plain function pointer, so the lambdas capture nothing and receive the
    // circuit as their argument.
    struct Case {
        const char* what;
        void (*build)(F&);
        const wchar_t* message;
    };
    const Case cases[] = {
        {"missing first inductor",
         [](F& f) {
             f.Inductor(L"l2", 1e-6);
             f.Coupling(L"k1", L"l9", L"l2", 0.5);
         },
         L"k1: coupling to non-existent inductor l9."},
        {"missing second inductor",
         [](F& f) {
             f.Inductor(L"l1", 1e-6);
             f.Coupling(L"k1", L"l1", L"l9", 0.5);
         },
         L"k1: coupling to non-existent inductor l9."},
        {"shorted-out inductor",
         [](F& f) {
             f.Inductor(L"l1", 1e-6);
             // The list holds "L9" while the coupling says "l9": the match ignores case. Being on
             // the list changes the message from non-existent to shorted-out.
             f.g.shortedElements.push_back(L"L9");
             f.Coupling(L"k1", L"l1", L"l9", 0.5);
         },
         L"k1: coupling to shorted-out(ignored) inductor l9."},
        {"hierarchical names are shown capitalised",
         [](F& f) {
             f.Inductor(L"l1", 1e-6);
             // Only names with a colon get a capital first letter in this message; the plain "k1"
             // and "l9" above stay as written.
             f.Coupling(L"x1:k1", L"l1", L"x1:l9", 0.5);
         },
         L"X1:k1: coupling to non-existent inductor X1:l9."},
        {"no coefficient",
         [](F& f) {
             f.Inductor(L"l1", 1e-6);
             f.Inductor(L"l2", 1e-6);
             // The overload without a coefficient, so the given flag is clear at set-up.
             f.Coupling(L"k1", L"l1", L"l2");
         },
         L"k1: Missing mutual inductance value"},
        {"zero mfactor",
         [](F& f) {
             f.Inductor(L"l1", 1e-6);
             // Set-up divides by the multiplier, so a zero one cannot give an effective inductance
             // and is refused by name.
             f.Inductor(L"l2", 1e-6, 0).flags |= kIndMGiven;
             f.Coupling(L"k1", L"l1", L"l2", 0.5);
         },
         L"k1: Coupled to inductor l2 with zero mfactor."},
        {"flux-expression inductor",
         [](F& f) {
             f.Inductor(L"l1", 1e-6);
             // An empty compiled expression is enough, since its presence alone marks the inductor
             // as arbitrary. The inductor owns it.
             f.Inductor(L"l2", 1e-6).fluxExpr = ExprOwner<TypeParam>(new CompiledExpression<TypeParam>());
             f.Coupling(L"k1", L"l1", L"l2", 0.5);
         },
         L"k1: Mutual inductance statements aren't supported between arbitrary inductors: l2"},
        {"hysteretic inductor",
         [](F& f) {
             // Here the first inductor is the unsuitable one, and the message names it; in the
             // case before, it was the second.
             f.Inductor(L"l1", 1e-6).flags |= kIndHysteretic;
             f.Inductor(L"l2", 1e-6);
             f.Coupling(L"k1", L"l1", L"l2", 0.5);
         },
         L"k1: Mutual inductance statements aren't supported between non-linear inductors: l1"},
        {"the same pair twice",
         [](F& f) {
             f.Inductor(L"l1", 1e-6);
             f.Inductor(L"l2", 1e-6);
             f.Coupling(L"k1", L"l1", L"l2", 0.5);
             // A different coefficient does not make it a different coupling; the pair of
             // inductors decides.
             f.Coupling(L"k2", L"l1", L"l2", 0.2);
         },
         L"Mutual inductance between Inductors \"L1\" and \"L2\" is multiply defined."},
        {"the same pair in the other order",
         [](F& f) {
             f.Inductor(L"l1", 1e-6);
             f.Inductor(L"l2", 1e-6);
             f.Inductor(L"l3", 1e-6);
             f.Coupling(L"k1", L"l3", L"l1", 0.5);
             f.Coupling(L"k2", L"l2", L"l1", 0.5);
             // The message follows the order of the earlier coupling, k2, which names l2 and then
             // l1. The coupling k1 shares l1 with this pair but does not count as a duplicate.
             f.Coupling(L"k3", L"l1", L"l2", 0.2);
         },
         L"Mutual inductance between Inductors \"L2\" and \"L1\" is multiply defined."},
    };
    for (const Case& c : cases) {
        F f;
        c.build(f);
        // The whole sequence runs inside the catcher, so a refusal is seen whether resolution or
        // set-up raises it.
        EXPECT_EQ(RaisedBy([&] { f.SetUp(); }), c.message) << c.what;
    }
}

TYPED_TEST(MutualInductance, DistinctPairsSharingAnInductorAreAccepted) {
    CoupledInductors<TypeParam> f;
    f.Inductor(L"l1", 1e-6);
    f.Inductor(L"l2", 1e-6);
    f.Inductor(L"l3", 1e-6);
    f.Coupling(L"k1", L"l1", L"l2", 0.5);
    f.Coupling(L"k2", L"l2", L"l3", 0.5);
    // The three couplings close a ring: each inductor is in two of them, but no pair occurs twice,
    // in either order.
    f.Coupling(L"k3", L"l3", L"l1", 0.5);
    EXPECT_EQ(RaisedBy([&] { f.SetUp(); }), L"(no error)");
}

TYPED_TEST(MutualInductance, FluxTermsFollowTheMode) {
    using R = RealOf<TypeParam>;
    struct Case {
        std::uint32_t mode;
        bool flux;
    };
    // Flux is expected only in a transient that is not on its prediction pass. The matrix terms
    // are expected in every mode listed, which is why they are checked without regard to the flag.
    for (const Case c : {Case{MODETRAN | MODEINITTRAN, true}, Case{MODETRAN | MODEINITFLOAT, true},
                         Case{MODETRAN | MODEINITPRED, false}, Case{MODEDCOP | MODEINITJCT, false},
                         Case{MODETRANOP | MODEINITFLOAT, false}, Case{MODEDCTRANCURVE | MODEINITFLOAT, false}}) {
        CoupledInductors<TypeParam> f;
        INDinstance<TypeParam>& l1 = f.Inductor(L"l1", 1e-6);
        INDinstance<TypeParam>& l2 = f.Inductor(L"l2", 4e-6);
        MUTinstance<TypeParam>& k = f.Coupling(L"k1", L"l1", L"l2", 0.5);
        f.SetUp();
        f.ckt->mode = c.mode;
        // With M = 0.5 * sqrt(1u * 4u) = 1u, this makes the matrix term ag0 * M exactly 2.
        f.ckt->CKTag[0] = 2e6;
        f.ckt->CKTrhsOld[static_cast<std::size_t>(l1.branch)] = 2;
        // Different currents in the two branches, so a flux term that used an inductor's own
        // current would give the wrong sum.
        f.ckt->CKTrhsOld[static_cast<std::size_t>(l2.branch)] = 3;
        // The inductors' own flux, as their update leaves it.
        f.Flux(l1) = R(2e-6);
        f.Flux(l2) = R(12e-6);
        *k.element12 = R(0.25);
        MUTfluxTerms(f.ckt);
        // M = 1u: l1 sees M*i2 = 3u, l2 sees M*i1 = 2u; both elements lose ag0*M = 2.
        EXPECT_NEAR(static_cast<double>(f.Flux(l1)), c.flux ? 5e-6 : 2e-6, 1e-18) << c.mode;
        EXPECT_NEAR(static_cast<double>(f.Flux(l2)), c.flux ? 14e-6 : 12e-6, 1e-18) << c.mode;
        // The element held 0.25 beforehand, so the result shows that the term is added to what is
        // there and does not replace it.
        EXPECT_NEAR(static_cast<double>(*k.element12), 0.25 - 2, 1e-12) << c.mode;
        EXPECT_NEAR(static_cast<double>(*k.element21), -2, 1e-12) << c.mode;
        // The coupling touches only the two off-diagonal elements; the diagonal belongs to the
        // inductor itself.
        EXPECT_EQ(f.At(l1.branch, l1.branch), R(0)) << c.mode;
    }
}

// M is not a number when one inductance is negative; at DC (ag0 = 0) its term
// is nothing and must leave the matrix as it was, finite.
TYPED_TEST(MutualInductance, AtDcAnUndefinedMutualInductanceLeavesTheMatrixAlone) {
    using R = RealOf<TypeParam>;
    for (const std::uint32_t mode : {MODEDCOP | MODEINITJCT, MODEDCOP | MODEINITFLOAT, MODETRANOP | MODEINITFLOAT,
                                     MODEDCTRANCURVE | MODEINITFLOAT}) {
        CoupledInductors<TypeParam> f;
        f.Inductor(L"l1", 1e-6);
        // The product of the inductances is -4e-12, and its square root is not a number.
        f.Inductor(L"l2", -4e-6);
        MUTinstance<TypeParam>& k = f.Coupling(L"k1", L"l1", L"l2", 0.0005);
        f.SetUp();
        // Set-up accepts such a pair and keeps the undefined value, so the flux update has to cope
        // with it.
        EXPECT_TRUE(std::isnan(static_cast<double>(k.mutual)));
        f.ckt->mode = mode;
        // Zero times a NaN is still a NaN, so multiplying and subtracting as usual would spoil
        // both elements; the term must be left out when ag0 is zero.
        f.ckt->CKTag[0] = 0;
        *k.element12 = R(0.25);
        MUTfluxTerms(f.ckt);
        EXPECT_EQ(*k.element12, R(0.25)) << mode;
        EXPECT_EQ(*k.element21, R(0)) << mode;
    }
}

TYPED_TEST(MutualInductance, AcTermsAreMinusOmegaMOnTheImaginaryParts) {
    using R = RealOf<TypeParam>;
    CoupledInductors<TypeParam> f;
    INDinstance<TypeParam>& l1 = f.Inductor(L"l1", 1e-6);
    INDinstance<TypeParam>& l2 = f.Inductor(L"l2", 4e-6);
    MUTinstance<TypeParam>& k = f.Coupling(L"k1", L"l1", L"l2", 0.5);
    f.SetUp();
    // At 1 kHz and M = 1u the term is about -6.283e-3.
    f.ckt->CKTomega = 2 * M_PI * 1e3;
    MUTacLoad<TypeParam>(nullptr, &k, f.ckt);
    const double expected = -2 * M_PI * 1e3 * 1e-6;
    EXPECT_NEAR(static_cast<double>(f.Imag(l1.branch, l2.branch)), expected, 1e-15);
    EXPECT_NEAR(static_cast<double>(f.Imag(l2.branch, l1.branch)), expected, 1e-15);
    // The coupling is purely reactive: the real part of its elements and the inductors' diagonals
    // stay at zero.
    EXPECT_EQ(f.At(l1.branch, l2.branch), R(0));
    EXPECT_EQ(f.Imag(l1.branch, l1.branch), R(0));
}

TYPED_TEST(MutualInductance, CouplingEnergyIsSplitBetweenTheInductors) {
    CoupledInductors<TypeParam> f;
    INDinstance<TypeParam>& l1 = f.Inductor(L"l1", 1e-6);
    INDinstance<TypeParam>& l2 = f.Inductor(L"l2", 4e-6);
    MUTinstance<TypeParam>& k = f.Coupling(L"k1", L"l1", L"l2", 0.5);
    f.SetUp();
    f.ckt->CKTrhsOld[static_cast<std::size_t>(l1.branch)] = 2;
    // Opposite current signs make the mutual energy negative, so the coupling must lower both
    // inductors' energies.
    f.ckt->CKTrhsOld[static_cast<std::size_t>(l2.branch)] = -3;
    // The inductors' own energies, (1/2) L i^2, already booked: 2u and 18u.
    l1.powerStats.Writable().windowEnergy = 2e-6;
    l2.powerStats.Writable().windowEnergy = 18e-6;
    // The coupling reports no energy of its own. It books half of M i1 i2, here -3u, on each
    // inductor, so adding the returned zero to a total counts nothing twice.
    EXPECT_EQ(MUTenergy<TypeParam>(f.ckt, &k), RealOf<TypeParam>(0));
    // M i1 i2 = 1u * 2 * -3 = -6u: the pair holds 2u + 18u - 6u = 14u.
    EXPECT_NEAR(l1.powerStats.Read().windowEnergy, 2e-6 - 3e-6, 1e-18);
    EXPECT_NEAR(l2.powerStats.Read().windowEnergy, 18e-6 - 3e-6, 1e-18);
    EXPECT_NEAR(l1.powerStats.Read().windowEnergy + l2.powerStats.Read().windowEnergy, 14e-6, 1e-18);
}

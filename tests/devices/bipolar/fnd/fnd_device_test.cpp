// The Fowler-Nordheim diode in a set-up circuit: card units and defaults, the geometry
// rules, the tunnelling law against its closed form, the DC stamps and a Newton solve
// through a resistor, the oxide charge in the operating point and the first transient
// step, the AC admittance, shot noise, initial conditions, the listing and the descriptor.
#include "engine/circuit/analysis_modes.h"
#include "engine/circuit/noise_data.h"
#include "engine/devices/bipolar/fnd/fnd_device.h"
#include "engine/devices/registry/device_descriptor_table.h"
#include "tests/support/expect_rel.h"
#include "tests/support/matrix_values.h"
#include "tests/support/number_types.h"
#include "tests/support/passive_circuit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <stdexcept>
#include <variant>

using namespace tarvex;
using tarvex::test_support::ExpectRel;
using tarvex::test_support::PassiveCircuit;

namespace {

// Circuits of Fowler-Nordheim diodes and a few passive parts are built, set up and loaded, and the
// stamps, states and probe values are compared with the closed form of the tunnelling law. The
// helper adds typed access to instances and models on top of the passive circuit, along with short
// forms for setting parameters. A test creates the elements and sets their parameters, calls
// Setup, imposes node voltages, and loads in the analysis mode it has chosen. AC and noise take
// the conductance and current that the last load left in the instance, so they need a load at the
// operating point first.
template <class T> struct FndCircuit : PassiveCircuit<T> {
    using R = RealOf<T>;
    using PassiveCircuit<T>::ckt;

    FNDinstance<T>& Diode(const wchar_t* name, const wchar_t* a, const wchar_t* b, const wchar_t* model = L"fn") {
        return static_cast<FNDinstance<T>&>(*this->Element(kFndType, model, name, a, b));
    }
    // Calling this again with the same name gives the same model, so tests use it both to create a
    // model and to look it up. The name is copied because the creating function needs a string of
    // its own to work on.
    FNDmodel<T>& Model(const wchar_t* model = L"fn") {
        std::wstring name = model;
        return static_cast<FNDmodel<T>&>(*CircuitDevices(ckt).ModelAt(CKTmodCrt(ckt, kFndType, name, kNoModel)));
    }
    // Returns the setter's status: 0 for an accepted id and 5 for an unknown one. The value is
    // always passed as the real alternative of the variant.
    std::uint32_t SetModel(FNDmodel<T>& m, std::uint32_t id, double value) {
        ParamVariant<T> v{std::in_place_index<kValueReal>, static_cast<R>(value)};
        return FNDmParam<T>(this->common, id, &v, &m);
    }
    // As for the model, with the value in the real alternative; integer flags such as off have to
    // be set by calling the setter directly.
    std::uint32_t SetInstance(FNDinstance<T>& d, std::uint32_t id, double value) {
        ParamVariant<T> v{std::in_place_index<kValueReal>, static_cast<R>(value)};
        return FNDparam<T>(this->common, id, &v, &d);
    }
    // The probe's model: 1 um x 1 um, 100 angstrom, ef = 1e8 V/cm, jf = 1e-10.
    FNDmodel<T>& ProbeModel() {
        FNDmodel<T>& m = Model();
        SetModel(m, kFndModelParamJf, 1e-10);
        SetModel(m, kFndModelParamEf, 1e8);
        SetModel(m, kFndModelParamTox, 100);
        SetModel(m, kFndModelParamL, 1e-6);
        SetModel(m, kFndModelParamW, 1e-6);
        return m;
    }

    void Setup() { this->SetupWith(&FNDsetup<T>, &FNDtemp<T>); }
    // The passive parts are loaded first, and the diodes then add their stamps to the same matrix
    // and right-hand side.
    void Load() {
        PassiveCircuit<T>::Load();
        this->LoadSlot(kFndType, &FNDload<T>);
    }
    // Instances and models move while others are added: look them up when all exist.
    FNDinstance<T>& Find(const wchar_t* name) {
        for (auto& entry : FNDmodels(ckt))
            for (FNDinstance<T>& here : entry.instances)
                if (here.name == name) return here;
        // A wrong name ends the test here, since a reference has no null value to return.
        throw std::runtime_error("no such F-N diode");
    }
    // One Newton step on a matrix ordered by Solve before.
    void Resolve() {
        // The factorization reuses the pivot order found earlier, so Solve must have run once. The
        // solution replaces the right-hand side, the ground entry is reset to zero, and the copy
        // into CKTrhsOld becomes the point where the next load linearizes.
        ASSERT_EQ(spFactor(this->g, ckt->matrix), 0);
        spSolve(this->g, ckt->matrix, ckt->rhs.data());
        ckt->rhs[0] = 0;
        ckt->CKTrhsOld = ckt->rhs;
    }
    // Entry k is 0 for the oxide charge and 1 for its current; vector 0 is the present time point
    // and 1 the previous one.
    R& State(const FNDinstance<T>& d, std::size_t k, int vector = 0) {
        return ckt->states[static_cast<std::size_t>(vector)][d.stateBase + k];
    }
};

template <class T> using FnDiode = test_support::EachNumberType<T>;
TYPED_TEST_SUITE(FnDiode, test_support::NumberTypes);

// I = m area jf E^2 exp(-ef/E) with E = v/tox, mirrored for v < 0.
double ClosedForm(double v, double area, double tox, double ef, double er, double jf, double jr) {
    if (v == 0) return 0;
    // For the probe's model at 10 V the field is 10 / 1e-8 = 1e9 V/m, which gives 1e-12 * 1e-10 *
    // 1e18 * exp(-10) = 4.54e-9 A.
    const double e = std::fabs(v) / tox;
    return v > 0 ? area * jf * e * e * std::exp(-ef / e) : -area * jr * e * e * std::exp(-er / e);
}

} // namespace

TYPED_TEST(FnDiode, ModelCardUnitsDefaultsAndUnknownIds) {
    FndCircuit<TypeParam> c;
    c.Model(L"bare");
    auto& m = c.Model(L"fn");
    EXPECT_EQ(c.SetModel(m, kFndModelParamEf, 300), 0u);
    EXPECT_EQ(c.SetModel(m, kFndModelParamTox, 50), 0u);
    EXPECT_EQ(c.SetModel(m, kFndModelParamTnom, 27), 0u);
    EXPECT_EQ(c.SetModel(m, kFndModelParamD, 1), 0u);
    // Two ids outside the parameter table are refused with 5 and must leave the given flags
    // checked at the end untouched.
    EXPECT_EQ(c.SetModel(m, 116, 1), 5u);
    EXPECT_EQ(c.SetModel(m, 100, 1), 5u);
    c.Diode(L"d1", L"a", L"0", L"bare");
    c.Diode(L"d2", L"a", L"0", L"fn");
    c.Setup();
    auto& bare = c.Model(L"bare");
    ExpectRel(bare.ef, 1e10);
    ExpectRel(bare.er, 1e10);
    ExpectRel(bare.jf, 1e-10);
    ExpectRel(bare.jr, 1e-10);
    ExpectRel(bare.tox, 1e-8);
    ExpectRel(bare.af, 1);
    ExpectRel(bare.tnom, 300.15); // the circuit's
    // Fields are entered in V/cm and stored in V/m, so 300 becomes 3e4; tox is entered in
    // angstrom, so 50 becomes 5e-9 m.
    ExpectRel(c.Model(L"fn").ef, 3e4);
    ExpectRel(m.er, 3e4); // follows ef
    ExpectRel(m.tox, 5e-9);
    ExpectRel(m.tnom, 300.15);
    // The defaulted er does not set a flag, so a parameter that was filled in remains
    // distinguishable from one on the card.
    EXPECT_EQ(m.given, (1u << kFndEfGiven) | (1u << kFndToxGiven) | (1u << kFndTnomGiven)); // d stores nothing
}

TYPED_TEST(FnDiode, InstanceSettersFlagsAndWrongAlternative) {
    FndCircuit<TypeParam> c;
    auto& d = c.Diode(L"d1", L"a", L"0");
    EXPECT_EQ(c.SetInstance(d, kFndParamTemp, 50), 0u);
    ExpectRel(d.temp, 323.15);
    EXPECT_EQ(c.SetInstance(d, kFndParamN, 2), 0u);
    EXPECT_EQ(c.SetInstance(d, 8, 1), 5u);
    // Exact equality also shows that the refused id 8 set no flag.
    EXPECT_EQ(d.flags, kFndTempGiven | kFndNGivenFlag);
    ParamVariant<TypeParam> on{std::in_place_index<kValueInteger>, 1};
    ParamVariant<TypeParam> off{std::in_place_index<kValueInteger>, 0};
    // The off flag follows the integer's value, so 0 clears it again and does not merely count as
    // given.
    FNDparam<TypeParam>(c.common, kFndParamOff, &on, &d);
    EXPECT_TRUE(d.Has(kFndOff));
    FNDparam<TypeParam>(c.common, kFndParamOff, &off, &d);
    EXPECT_FALSE(d.Has(kFndOff));
    // The multiplier is read as a real, and an integer alternative is not converted but throws.
    EXPECT_THROW(FNDparam<TypeParam>(c.common, kFndParamM, &on, &d), std::bad_variant_access);
}

// area = (l + xw)(w + xw); l = w = 1 whenever either is 0, a given l included.
TYPED_TEST(FnDiode, GeometryAreaScaleAndOxideCapacitance) {
    // In the second row l and w become 1, so the area is (1 + 0.5)^2 = 2.25. In the last row the
    // instance's l replaces the model's: (3 + 1) * (2 + 1) = 12 square micrometres.
    struct Case {
        double modelL, modelW, xw, instL; // instL < 0: not given
        double m;
        double area;
    } cases[] = {
        {0, 0, 0, -1, 1, 1},
        {0, 0, 0.5, -1, 1, 2.25},
        {0, 0, 0, 2e-6, 1, 1},        // the given l is replaced
        {1e-6, 2e-6, 0, -1, 3, 2e-12}, // the model's geometry, m times
        {1e-6, 2e-6, 1e-6, 3e-6, 1, 1.2e-11},
    };
    for (const Case& k : cases) {
        FndCircuit<TypeParam> c;
        auto& m = c.Model();
        c.SetModel(m, kFndModelParamL, k.modelL);
        c.SetModel(m, kFndModelParamW, k.modelW);
        c.SetModel(m, kFndModelParamXw, k.xw);
        auto& d = c.Diode(L"d1", L"a", L"0");
        // The setter is called only for a given l, because the call itself marks the parameter as
        // given.
        if (k.instL >= 0) c.SetInstance(d, kFndParamL, k.instL);
        if (k.m != 1) c.SetInstance(d, kFndParamM, k.m);
        c.Setup();
        const double mArea = k.m * k.area;
        // 1e-16 is the default tox of 1e-8 squared: the scale already contains the 1 / tox^2 of
        // the squared field, so it can be multiplied by v^2 directly.
        ExpectRel(d.fnScale, mArea / 1e-16);
        ExpectRel(d.capOx, mArea * 3.453133e-11 / 1e-8);
        ExpectRel(d.n, 1);
    }
}

TYPED_TEST(FnDiode, ZeroMultiplierHasStatesButNoElementsStampsOrProbe) {
    FndCircuit<TypeParam> c;
    c.ProbeModel();
    c.SetInstance(c.Diode(L"d0", L"a", L"b"), kFndParamM, 0);
    c.Diode(L"d1", L"b", L"0");
    c.Setup();
    // Both references are fetched after set-up, when no further instance can move them.
    auto& off = c.Find(L"d0");
    auto& live = c.Find(L"d1");
    EXPECT_EQ(off.posPos, nullptr);
    EXPECT_EQ(off.negNeg, nullptr);
    // Two states are reserved even for the switched-off diode, so the live one starts right behind
    // them.
    EXPECT_EQ(live.stateBase, off.stateBase + 2);
    EXPECT_EQ(c.stateCount, static_cast<int>(live.stateBase) + 2);
    c.SetVoltage(L"a", 10);
    c.Load();
    const auto a = c.Node(L"a");
    // Only d0 is connected to node a, so zeros there at 10 V show that it stamped nothing, in
    // spite of its missing matrix elements.
    EXPECT_EQ(c.At(a, a), 0);
    EXPECT_EQ(c.ckt->rhs[static_cast<std::size_t>(a)], 0);
    EXPECT_EQ(FNDprobe<TypeParam>(c.ckt, &off), 0);
    EXPECT_EQ(FNDlegCurrent<TypeParam>(c.ckt, &off), 0);
}

// The probe's numbers: 1 um^2, 1e9 V/m at 10 V, exp(-10); both directions, n = 1 and 2.
TYPED_TEST(FnDiode, TunnellingStampsMatchTheClosedFormAndItsSlope) {
    struct Case {
        double vd, n, jr, er; // jr, er 0: as forward
    } cases[] = {{10, 1, 0, 0}, {-10, 1, 0, 0}, {12, 2, 0, 0}, {-7, 1, 3e-10, 5e5}, {0, 1, 0, 0}};
    for (const Case& k : cases) {
        FndCircuit<TypeParam> c;
        auto& m = c.ProbeModel();
        if (k.jr != 0) c.SetModel(m, kFndModelParamJr, k.jr);
        if (k.er != 0) c.SetModel(m, kFndModelParamEr, k.er);
        auto& d = c.Diode(L"d1", L"a", L"b");
        if (k.n != 1) c.SetInstance(d, kFndParamN, k.n);
        c.Setup();
        c.SetVoltage(L"a", k.vd);
        c.Load();
        const double jr = k.jr != 0 ? k.jr : 1e-10;
        // The card's V/cm become V/m, so 5e5 turns into 5e7.
        const double er = k.er != 0 ? k.er * 100 : 1e10;
        // The n junctions are in series and share the voltage: 12 V with n = 2 puts 6 V on each,
        // and the same current flows through both.
        const auto current = [&](double vd) { return ClosedForm(vd / k.n, 1e-12, 1e-8, 1e10, er, 1e-10, jr); };
        const double i = current(k.vd);
        const double h = 1e-6;
        const double g = (current(k.vd + h) - current(k.vd - h)) / (2 * h); // dI/dvd = gd/n
        const auto a = c.Node(L"a");
        const auto b = c.Node(L"b");
        // At zero volts the stamps must be exactly zero; a relative comparison has no meaning
        // there, so the case ends here.
        if (k.vd == 0) {
            EXPECT_EQ(c.At(a, a), 0);
            EXPECT_EQ(c.ckt->rhs[static_cast<std::size_t>(a)], 0);
            continue;
        }
        ExpectRel(d.id, i);
        ExpectRel(c.At(a, a), g, 1e-7);
        ExpectRel(c.At(b, b), g, 1e-7);
        ExpectRel(c.At(a, b), -g, 1e-7);
        ExpectRel(c.At(b, a), -g, 1e-7);
        // The right-hand side takes the current left over after the conductance's part, i - g *
        // vd, with a minus sign because the current leaves node a.
        ExpectRel(c.ckt->rhs[static_cast<std::size_t>(a)], -(i - static_cast<double>(d.geqTotal) * k.vd));
        ExpectRel(FNDprobe<TypeParam>(c.ckt, &d), i, 1e-11);
        ExpectRel(FNDlegVoltage<TypeParam>(c.ckt, &d), k.vd);
    }
    FndCircuit<TypeParam> c;
    c.ProbeModel();
    auto& d = c.Diode(L"d1", L"a", L"0");
    c.Setup();
    ExpectRel(FNDtunnelCurrent<TypeParam>(c.Model(), d, 10).first, 4.539992976e-9, 1e-9);
    ExpectRel(FNDtunnelCurrent<TypeParam>(c.Model(), d, -10).first, -4.539992976e-9, 1e-9);
    // A voltage so small that er tox/v overflows: no current and no NaN slope.
    for (const double v : {1e-310, -1e-310}) {
        // Here er * tox / v is 100 / 1e-310 = 1e312, beyond the range of double. An infinite
        // factor times the vanished exponential would make the slope NaN, so both results must be
        // exactly zero.
        const auto [i, g] = FNDtunnelCurrent<TypeParam>(c.Model(), d, static_cast<RealOf<TypeParam>>(v));
        EXPECT_EQ(i, 0) << v;
        EXPECT_EQ(g, 0) << v;
    }
}

// 12 V source - R - diode: Newton's solution satisfies (V - Va)/R = I(Va).
TYPED_TEST(FnDiode, NewtonThroughAResistorBalancesTheCurrents) {
    FndCircuit<TypeParam> c;
    c.ProbeModel();
    c.Source(L"v1", L"in", L"0", 12);
    c.Resistor(L"r1", L"in", L"a", 1e8);
    c.Diode(L"d1", L"a", L"0");
    c.Setup();
    auto& d = c.Find(L"d1");
    c.Load();
    // The first solve orders the matrix; the loop below only refactors it with that order.
    c.Solve();
    // A fixed number of steps takes the place of a convergence test, and the balance checked
    // afterwards shows that it was enough.
    for (int it = 0; it < 30; ++it) {
        c.Load();
        c.Resolve();
    }
    const double va = static_cast<double>(c.ckt->CKTrhsOld[static_cast<std::size_t>(c.Node(L"a"))]);
    const double i = ClosedForm(va, 1e-12, 1e-8, 1e10, 1e10, 1e-10, 1e-10);
    EXPECT_GT(12 - va, 0.1); // a real drop across the resistor
    ExpectRel((12 - va) / 1e8, i, 1e-9);
    // Loads once more at the final voltages, since the probe uses the diode's values from the last
    // load.
    c.Load();
    ExpectRel(FNDprobe<TypeParam>(c.ckt, &d), i, 1e-9);
}

TYPED_TEST(FnDiode, OxideChargeStoredInTheOperatingPointAndIntegratedInTheTransient) {
    FndCircuit<TypeParam> c;
    c.ProbeModel();
    auto& d = c.Diode(L"d1", L"a", L"0");
    c.SetInstance(d, kFndParamN, 2);
    c.Setup();
    const double cap = static_cast<double>(d.capOx);
    ExpectRel(d.capOx, 1e-12 * 3.453133e-11 / 1e-8);
    const auto a = c.Node(L"a");
    // With n = 2 each junction sees 5 V, which the expected charges below use.
    c.SetVoltage(L"a", 10);

    c.ckt->mode = MODEDCOP;
    c.Load();
    EXPECT_EQ(c.State(d, 0), 0); // a plain operating point leaves the charge alone
    const double g = static_cast<double>(c.At(a, a));

    c.ckt->mode = MODETRANOP | MODEINITFLOAT;
    c.Load();
    ExpectRel(c.State(d, 0), cap * 5); // per junction
    ExpectRel(c.At(a, a), g);           // stored, not integrated

    // Backward Euler, first step from a charge at 4 V per junction.
    const double h = 1e-9;
    c.ckt->mode = MODETRAN | MODEINITTRAN;
    c.ckt->method = 1;
    c.ckt->order = 1;
    // With these coefficients the charge current is (q now - q before) / h, and the capacitance
    // appears as the conductance C / h.
    c.ckt->CKTag[0] = 1 / h;
    c.ckt->CKTag[1] = -1 / h;
    // A false previous charge is planted here; if the first step used it, the current would be cap
    // / h instead of zero.
    c.State(d, 0, 1) = static_cast<RealOf<TypeParam>>(cap * 4);
    c.Load();
    ExpectRel(c.State(d, 0, 1), cap * 5); // the first step starts from the present charge
    // The companion conductance per junction is cap / h, and the series pair presents half of it
    // to the terminals.
    ExpectRel(c.At(a, a), g + cap / h / 2, 1e-12);
    EXPECT_EQ(c.State(d, 1), 0); // q did not move: no current
    EXPECT_EQ(c.State(d, 1, 1), c.State(d, 1));
    // The probe's sum cancels the companion parts, some 1e8 times the tunnelling.
    EXPECT_NEAR(FNDprobe<TypeParam>(c.ckt, &d), d.id, 1e-15 * d.geqTotal * 10);

    // The next step at 12 V: the oxide carries C dv/dt on top of the tunnelling.
    c.ckt->mode = MODETRAN | MODEINITFLOAT;
    // Clears the previous time point before its charge is set to that of 10 V, so that nothing of
    // the first step remains in it.
    for (auto& s : c.ckt->states[1])
        s = 0;
    c.State(d, 0, 1) = static_cast<RealOf<TypeParam>>(cap * 5);
    c.SetVoltage(L"a", 12);
    c.Load();
    // Each junction goes from 5 V to 6 V within h, so the current is cap * 1 V / h, about 3.45e-6
    // A.
    ExpectRel(c.State(d, 1), cap * 1 / h, 1e-9);
    // The charge current is not divided by n, because the same current passes through all
    // junctions in series.
    ExpectRel(FNDprobe<TypeParam>(c.ckt, &d), static_cast<double>(d.id) + cap / h, 1e-9);
}

TYPED_TEST(FnDiode, AdmittanceAndComplexLegCurrentAgree) {
    FndCircuit<TypeParam> c;
    c.ProbeModel();
    auto& d = c.Diode(L"d1", L"a", L"b");
    c.SetInstance(d, kFndParamN, 2);
    c.Setup();
    c.SetVoltage(L"a", 20);
    c.Load(); // the operating point's conductance
    const double gd = static_cast<double>(d.gd);
    c.Load();
    const auto a = c.Node(L"a");
    const auto b = c.Node(L"b");
    MatrixFrame<TypeParam>& mat = *c.ckt->matrix;
    // The DC stamps are wiped so that the elements hold the AC stamps alone. The conductance
    // survives in the instance.
    test_support::ZeroMatrixValues(mat);
    c.ckt->CKTomega = 2e9;
    FNDacLoad<TypeParam>(nullptr, &d, c.ckt);
    // The susceptance is omega * C divided by n = 2, like the conductance next to it.
    const double bwant = static_cast<double>(d.capOx) * 2e9 / 2;
    ExpectRel(spFindElement(mat, a, a)->Real, gd / 2);
    ExpectRel(spFindElement(mat, a, a)->Imag, bwant);
    ExpectRel(spFindElement(mat, a, b)->Real, -gd / 2);
    ExpectRel(spFindElement(mat, b, a)->Imag, -bwant);
    ExpectRel(spFindElement(mat, b, b)->Imag, bwant);

    c.ckt->CKTrhsOld.assign(c.ckt->CKTrhsOld.size(), 0);
    c.ckt->CKTirhsOld.assign(c.ckt->CKTrhsOld.size(), 0);
    c.ckt->CKTrhsOld[static_cast<std::size_t>(a)] = 0.3;
    c.ckt->CKTirhsOld[static_cast<std::size_t>(a)] = -0.1;
    c.ckt->CKTrhsOld[static_cast<std::size_t>(b)] = 0.1;
    // The voltage across the diode is (0.3 - 0.1i) - 0.1 = 0.2 - 0.1i, and the leg current must
    // equal the stamped admittance times it.
    const std::complex<double> want = std::complex<double>(gd / 2, bwant) * std::complex<double>(0.2, -0.1);
    const auto got = FNDlegCurrentAC<TypeParam>(c.ckt, &d);
    ExpectRel(got.real(), want.real());
    ExpectRel(got.imag(), want.imag());
}

TYPED_TEST(FnDiode, ShotNoiseNamesAndDensity) {
    FndCircuit<TypeParam> c;
    c.ProbeModel();
    c.SetInstance(c.Diode(L"d1", L"a", L"0"), kFndParamN, 2);
    c.SetInstance(c.Diode(L"d0", L"a", L"0"), kFndParamM, 0);
    c.Setup();
    auto& d = c.Find(L"d1");
    auto& z = c.Find(L"d0");
    c.SetVoltage(L"a", 20);
    c.Load();
    Ndata data;
    RealOf<TypeParam> total = 0;
    // Called with 1, the noise function only registers its names; called with 2 below, it computes
    // the values.
    FNDnoise<TypeParam>(1, nullptr, &d, c.ckt, &data, &total);
    FNDnoise<TypeParam>(1, nullptr, &z, c.ckt, &data, &total);
    // The switched-off d0 registers names too, so it must also write values, the two zeros checked
    // last, to keep both lists aligned.
    EXPECT_EQ(data.namelist, (std::vector<std::wstring>{L"d1.sid", L"d1", L"d0.sid", L"d0"}));
    // Unit transfer from a to the output: 2 q I / n.
    c.ckt->rhs.assign(c.ckt->rhs.size(), 0);
    c.ckt->CKTirhs.assign(c.ckt->rhs.size(), 0);
    c.ckt->rhs[static_cast<std::size_t>(c.Node(L"a"))] = 1;
    FNDnoise<TypeParam>(2, nullptr, &d, c.ckt, &data, &total);
    FNDnoise<TypeParam>(2, nullptr, &z, c.ckt, &data, &total);
    const double density = 2 * 1.602176462e-19 * static_cast<double>(d.id) / 2;
    ExpectRel(total, density, 1e-9);
    ASSERT_EQ(data.outNumber, 4u);
    // The vector holds the square root of the density, while total accumulates the density itself.
    // The diode has a single source, so its own entry and the diode's sum are equal.
    ExpectRel(data.outpVector[0], std::sqrt(density), 1e-9);
    ExpectRel(data.outpVector[1], std::sqrt(density), 1e-9);
    EXPECT_EQ(data.outpVector[2], 0);
    EXPECT_EQ(data.outpVector[3], 0);
}

TYPED_TEST(FnDiode, InitialConditionsComeFromTheSolutionUnlessGiven) {
    FndCircuit<TypeParam> c;
    c.Diode(L"d1", L"a", L"b");
    c.SetInstance(c.Diode(L"d2", L"a", L"b"), kFndParamIc, -10);
    c.ProbeModel();
    c.Setup();
    auto& d1 = c.Find(L"d1");
    auto& d2 = c.Find(L"d2");
    // The initial condition is read from rhs as the difference 3 - 1 = 2. CKTrhsOld stays at zero
    // volts, which the second half of the test relies on.
    c.ckt->rhs[static_cast<std::size_t>(c.Node(L"a"))] = 3;
    c.ckt->rhs[static_cast<std::size_t>(c.Node(L"b"))] = 1;
    FNDic(c.ckt);
    ExpectRel(d1.ic, 2);
    ExpectRel(d2.ic, -10);

    // The junction pass of the operating point starts from ic, whatever the solution says.
    c.ckt->mode = MODEDCOP | MODEINITJCT;
    c.Load();
    ExpectRel(d2.id, -4.539992976e-9, 1e-9);
    // Without the junction flag the load goes back to the solution's zero volts, so the current
    // caused by ic disappears.
    c.ckt->mode = MODEDCOP | MODEINITFLOAT;
    c.Load();
    EXPECT_EQ(d2.id, 0);
}

TYPED_TEST(FnDiode, DescriptorOffersEverySlotButTheConvergenceTest) {
    const DeviceDescriptor<TypeParam>* d = DeviceDescriptorTable<TypeParam>()[kFndType];
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->terminalCount, 2u);
    EXPECT_EQ(d->instanceParamCount, 9u);
    EXPECT_EQ(d->modelParamCount, 17u);
    EXPECT_NE(d->load, nullptr);
    EXPECT_NE(d->setup, nullptr);
    EXPECT_NE(d->temperature, nullptr);
    EXPECT_NE(d->truncationError, nullptr);
    EXPECT_NE(d->acLoad, nullptr);
    EXPECT_NE(d->noise, nullptr);
    EXPECT_NE(d->setInitialConditions, nullptr);
    EXPECT_NE(d->probes[0].value, nullptr);
    EXPECT_NE(d->legs[0].acCurrent, nullptr);
    EXPECT_NE(d->powerPairs[0].voltage, nullptr);
    EXPECT_EQ(d->convergenceTest, nullptr);
    EXPECT_EQ(d->serialLoad, nullptr);
    // The answer must not depend on the argument, since none is passed.
    EXPECT_TRUE(d->needsOperatingPoint(nullptr));
}

TYPED_TEST(FnDiode, ListingShowsLiveInstancesOverTheFinalSolution) {
    FndCircuit<TypeParam> empty;
    FNDprintOp(empty.ckt);
    // Without any such diode not even the heading is printed.
    EXPECT_EQ(empty.LogText(), L"");

    FndCircuit<TypeParam> c;
    c.ProbeModel();
    c.Diode(L"d1", L"a", L"0");
    c.SetInstance(c.Diode(L"d0", L"a", L"0"), kFndParamM, 0);
    c.Setup();
    c.SetVoltage(L"a", 10);
    c.Load();
    // The listing takes its voltages from rhs, which after a load holds the currents of the
    // linearized circuit, so the solution is copied into it first.
    c.ckt->rhs = c.ckt->CKTrhsOld;
    FNDprintOp(c.ckt);
    const std::wstring log = c.LogText();
    EXPECT_NE(log.find(L"                        --- F-N Diodes ---\n"), std::wstring::npos) << log;
    // The numbers are those of the probe's model at 10 V: 4.54e-9 A of tunnelling and an oxide
    // capacitance of 1e-12 * 3.453133e-11 / 1e-8 = 3.45e-15 F.
    for (const wchar_t* text : {L"Name: ", L"Model:", L"Id:   ", L"Vd:   ", L"CAP:  ", L"d1", L"fn", L"4.54e-09",
                                L"1.00e+01", L"3.45e-15"})
        EXPECT_NE(log.find(text), std::wstring::npos) << text << "\n" << log;
    EXPECT_EQ(log.find(L"d0"), std::wstring::npos) << log;
}

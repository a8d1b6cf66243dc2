// The derivatives the VBIC evaluation hands to the Newton matrix, the
// convergence test and the small-signal pass, against central difference
// quotients in each of the nine branch voltages: in forward operation, in
// saturation with the parasitic transistor on, and in reverse operation, on a
// card with sharp depletion corners and the SGP base charge and on one with
// smoothed corners, reach-through and the other base charge. A quantity that
// keeps no derivative on a voltage must not depend on it.
#include "engine/core/solver_traits.h"
#include "engine/devices/bipolar/vbic/vbic_evaluate.h"
#include "tests/support/number_types.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <utility>
#include <vector>

namespace tarvex {
namespace {

template <class T> using VbicEvaluateDerivatives = test_support::EachNumberType<T>;
TYPED_TEST_SUITE(VbicEvaluateDerivatives, test_support::NumberTypes);

// Each value of the evaluation with the derivatives it keeps, by branch voltage.
struct VbicKeptDerivative {
    VbicState value;
    std::vector<std::pair<VbicState, VbicState>> slopes; // {voltage, entry}
};

const std::vector<VbicKeptDerivative>& VbicKeptDerivatives() {
    static const std::vector<VbicKeptDerivative> table = {
        {kVbicIbe, {{kVbicVbei, kVbicIbeVbei}}},
        {kVbicIbex, {{kVbicVbex, kVbicIbexVbex}}},
        {kVbicItzf, {{kVbicVbei, kVbicItzfVbei}, {kVbicVbci, kVbicItzfVbci}}},
        {kVbicItzr, {{kVbicVbci, kVbicItzrVbci}, {kVbicVbei, kVbicItzrVbei}}},
        {kVbicIbc, {{kVbicVbci, kVbicIbcVbci}, {kVbicVbei, kVbicIbcVbei}}},
        {kVbicIbep, {{kVbicVbep, kVbicIbepVbep}}},
        {kVbicIrci, {{kVbicVrci, kVbicIrciVrci}, {kVbicVbci, kVbicIrciVbci}, {kVbicVbcx, kVbicIrciVbcx}}},
        {kVbicIrbi, {{kVbicVrbi, kVbicIrbiVrbi}, {kVbicVbei, kVbicIrbiVbei}, {kVbicVbci, kVbicIrbiVbci}}},
        {kVbicIrbp, {{kVbicVrbp, kVbicIrbpVrbp}, {kVbicVbep, kVbicIrbpVbep}, {kVbicVbci, kVbicIrbpVbci}}},
        {kVbicIbcp, {{kVbicVbcp, kVbicIbcpVbcp}}},
        {kVbicIccp, {{kVbicVbep, kVbicIccpVbep}, {kVbicVbci, kVbicIccpVbci}, {kVbicVbcp, kVbicIccpVbcp}}},
        {kVbicQbe, {{kVbicVbei, kVbicCqbe}, {kVbicVbci, kVbicCqbeci}}},
        {kVbicQbex, {{kVbicVbex, kVbicCqbex}}},
        {kVbicQbc, {{kVbicVbci, kVbicCqbc}}},
        {kVbicQbcx, {{kVbicVbcx, kVbicCqbcx}}},
        {kVbicQbep, {{kVbicVbep, kVbicCqbep}, {kVbicVbci, kVbicCqbepci}}},
        {kVbicQbcp, {{kVbicVbcp, kVbicCqbcp}}},
    };
    return table;
}

// A card with nearly every effect on, the values as the temperature pass leaves
// them at the nominal temperature; `smooth` selects the second card.
template <class T> void VbicSampleDevice(bool smooth, VBICmodel<T>& model, VBICinstance<T>& here) {
    using R = RealOf<T>;
    model.type = 1;
    const std::pair<VbicParam, double> card[] = {
        {kVbicRcx, 10},    {kVbicRci, 60},     {kVbicVo, 2},       {kVbicGamm, 2e-11}, {kVbicHrcf, 2},
        {kVbicRbx, 10},    {kVbicRbi, 40},     {kVbicRe, 2},       {kVbicRs, 20},      {kVbicRbp, 40},
        {kVbicIs, 1e-16},  {kVbicNf, 1.01},    {kVbicNr, 1.02},    {kVbicFc, 0.9},     {kVbicCje, 100e-15},
        {kVbicPe, 0.75},   {kVbicMe, 0.33},    {kVbicAje, -0.5},   {kVbicCjc, 50e-15}, {kVbicQco, 1e-14},
        {kVbicCjep, 20e-15}, {kVbicPc, 0.7},   {kVbicMc, 0.3},     {kVbicAjc, -0.5},   {kVbicCjcp, 40e-15},
        {kVbicPs, 0.75},   {kVbicMs, 0.33},    {kVbicAjs, -0.5},   {kVbicIbei, 1e-18}, {kVbicWbe, 0.8},
        {kVbicNei, 1.03},  {kVbicIben, 5e-15}, {kVbicNen, 2},      {kVbicIbci, 2e-17}, {kVbicNci, 1.04},
        {kVbicIbcn, 5e-15}, {kVbicNcn, 2},     {kVbicAvc1, 2},     {kVbicAvc2, 15},    {kVbicIsp, 1e-15},
        {kVbicWsp, 0.7},   {kVbicNfp, 1.05},   {kVbicIbeip, 1e-19}, {kVbicIbenp, 1e-15}, {kVbicIbcip, 1e-18},
        {kVbicNcip, 1.05}, {kVbicIbcnp, 1e-15}, {kVbicNcnp, 2},    {kVbicVef, 50},     {kVbicVer, 5},
        {kVbicIkf, 5e-3},  {kVbicIkr, 5e-4},   {kVbicIkp, 1e-3},   {kVbicTf, 10e-12},  {kVbicQtf, 0.1},
        {kVbicXtf, 2},     {kVbicVtf, 1},      {kVbicItf, 10e-3},  {kVbicTr, 100e-12}, {kVbicNkf, 0.6},
        {kVbicIsrr, 2},    {kVbicVrt, 3},      {kVbicArt, 0.1},    {kVbicCcso, 5e-15}, {kVbicVbbe, 5},
        {kVbicNbbe, 1.2},  {kVbicIbbe, 1e-6},  {kVbicEbbe, 1e-3},  {kVbicTnom, 27},
    };
    for (const auto& [k, value] : card) model.p[k] = static_cast<R>(value);
    if (smooth) {
        model.p[kVbicAje] = R(0.05);
        model.p[kVbicAjc] = R(0.05);
        model.p[kVbicAjs] = R(0.05);
        model.p[kVbicQbm] = R(1);
        model.p[kVbicItf] = R(0);
    }
    const auto P = [&model](VbicParam k) { return model.p[k]; };
    VBICscaled<R>& t = here.t;
    t = {P(kVbicRcx),  P(kVbicRci),  P(kVbicVo),    P(kVbicGamm),  P(kVbicRbx),  P(kVbicRbi),  P(kVbicRe),
         P(kVbicRs),   P(kVbicRbp),  P(kVbicIs),    P(kVbicNf),    P(kVbicNr),   P(kVbicCje),  P(kVbicPe),
         P(kVbicCjc),  P(kVbicCjep), P(kVbicPc),    P(kVbicCjcp),  P(kVbicPs),   P(kVbicIbei), P(kVbicIben),
         P(kVbicIbci), P(kVbicIbcn), P(kVbicAvc2),  P(kVbicIsp),   P(kVbicIbeip), P(kVbicIbenp), P(kVbicIbcip),
         P(kVbicIbcnp), P(kVbicIkf), P(kVbicIsrr),  P(kVbicVbbe),  P(kVbicNbbe)};
    here.area = R(1);
    here.m = R(2);
    here.tDevC = R(27);
}

TYPED_TEST(VbicEvaluateDerivatives, AgreeWithDifferenceQuotients) {
    using T = TypeParam;
    using R = RealOf<T>;
    // vbei, vbex, vbci, vbcx, vbep, vrci, vrbi, vrbp, vbcp
    const struct {
        const char* name;
        std::array<double, 9> v;
    } points[] = {
        {"forward", {0.8, 0.79, -4, -4.1, -4.1, 0.3, 0.01, 0.02, -5}},
        {"saturation", {0.85, 0.84, 0.7, 0.6, 0.62, 0.1, 0.02, -0.01, -0.5}},
        {"reverse", {-1, -1.02, 0.75, 0.74, 0.74, -0.01, 0.005, 0.001, -1}},
    };
    for (const bool smooth : {false, true}) {
        VBICmodel<T> model;
        VBICinstance<T> here;
        VbicSampleDevice(smooth, model, here);
        for (const auto& point : points) {
            SCOPED_TRACE(std::string(point.name) + (smooth ? ", smoothed card" : ", sharp card"));
            VBICvoltages<R> v;
            for (std::size_t k = 0; k < 9; ++k) v.v[k] = static_cast<R>(point.v[k]);
            VBICevaluation<R> at;
            VBICevaluate(model, here, v, at);
            for (std::size_t k = 0; k < 9; ++k) {
                const auto voltage = static_cast<VbicState>(k);
                const R h = R(1e-6);
                VBICvoltages<R> up = v, down = v;
                up.v[k] += h;
                down.v[k] -= h;
                VBICevaluation<R> hi, lo;
                VBICevaluate(model, here, up, hi);
                VBICevaluate(model, here, down, lo);
                for (const VbicKeptDerivative& d : VbicKeptDerivatives()) {
                    R analytic = 0;
                    for (const auto& [u, entry] : d.slopes)
                        if (u == voltage) analytic = at[entry];
                    const R quotient = (hi[d.value] - lo[d.value]) / (R(2) * h);
                    // Rounding of the value over the step, and the curvature of a
                    // 26 mV exponential over it.
                    const R floor = R(1e-8) * std::fabs(at[d.value]) / R(0.026) + R(1e-30);
                    EXPECT_NEAR(static_cast<double>(quotient), static_cast<double>(analytic),
                                static_cast<double>(R(1e-6) * std::fabs(analytic) + floor))
                        << "value " << d.value << " on voltage " << k;
                }
            }
        }
    }
}

} // namespace
} // namespace tarvex

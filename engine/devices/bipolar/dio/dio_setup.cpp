// Diode set-up: model defaults, the choice between the junction and the
// piecewise-linear characteristic (with the fixed shape of its knees), the
// instances' defaults, internal nodes, matrix elements and 12 state entries per
// live instance. An instance with m = 0 (area 0) gets no nodes or elements.
#include "engine/circuit/circuit.h"
#include "engine/circuit/hier_display_names.h"
#include "engine/core/tarvex_error.h"
#include "engine/devices/bipolar/dio/dio_device.h"
#include "engine/devices/registry/circuit_store.h"
#include "engine/devices/registry/device_table.h"
#include "engine/netlist/nodes/floating_node.h"
#include "engine/netlist/nodes/named_nodes.h"
#include "engine/netlist/nodes/node_name_table.h"
#include "engine/netlist/solver_globals.h"
#include "engine/sparse/sparse_matrix.h"

#include <cmath>
#include <limits>
#include <string>
#include <string_view>

namespace tarvex {

namespace {

constexpr int kDioStatesPerInstance = 12;

template <class T> void ApplyModelDefaults(DIOmodel<T>& model) {
    using R = typename T::Real;
    struct Default {
        unsigned bit;
        R DIOmodel<T>::*field;
        R value;
    };
    const Default defaults[] = {
        {kDioIkfGiven, &DIOmodel<T>::ikf, std::numeric_limits<R>::infinity()},
        {kDioNbvlGiven, &DIOmodel<T>::nbvl, R(1)},
        {kDioNGiven, &DIOmodel<T>::n, R(1)},
        {kDioIsGiven, &DIOmodel<T>::is, R(1e-14)},
        {kDioIbvGiven, &DIOmodel<T>::ibv, R(1e-10)},
        {kDioVjGiven, &DIOmodel<T>::vj, R(1)},
        {kDioMGiven, &DIOmodel<T>::m, R(0.5)},
        {kDioFcGiven, &DIOmodel<T>::fc, R(0.5)},
        {kDioEgGiven, &DIOmodel<T>::eg, R(1.11)},
        {kDioXtiGiven, &DIOmodel<T>::xti, R(3)},
        {kDioAfGiven, &DIOmodel<T>::af, R(1)},
        {kDioNrGiven, &DIOmodel<T>::nr, R(2)},
        {kDioNbvGiven, &DIOmodel<T>::nbv, R(1)},
    };
    for (const Default& d : defaults)
        if (!model.Given(d.bit)) model.*(d.field) = d.value;

    // The breakdown current at -bv is ibv in all; the leakage conductance carries part of it.
    if (model.Given(kDioBvGiven) && model.leakage != R(0)) model.ibv -= model.leakage;

    if (model.ns <= R(0)) model.ns = model.n;
    if (model.vjsw <= R(0)) model.vjsw = model.vj;
    if (model.mjsw <= R(0)) model.mjsw = R(0.33);
    if (model.fcs <= R(0)) model.fcs = model.fc;
}

bool AnyPiecewiseGiven(std::uint64_t given) {
    for (unsigned bit : {kDioRonGiven, kDioRoffGiven, kDioVfwdGiven, kDioVrevGiven, kDioRrevGiven})
        if ((given >> bit) & 1u) return true;
    return false;
}

// Reverse recovery needs a series resistance to carry the recovery node's current.
template <class T> void SetUpJunctionModel(DIOmodel<T>& model) {
    using R = typename T::Real;
    if (model.tt <= R(0)) {
        model.tt = 0;
        model.vp = 0;
        return;
    }
    if (model.vp > R(0)) {
        if (!model.Given(kDioRsGiven)) {
            model.rs = R(0.001);
            model.SetGiven(kDioRsGiven);
        } else if (model.rs <= R(0)) {
            model.rs = R(1e-6);
        }
        model.tt *= R(1) + model.vp;
    } else {
        model.vp = 0;
    }
}

// One knee of the piecewise characteristic: the quadratic coefficient and the
// shift that join the off segment to the on (or reverse) branch with equal
// current and slope. A width of 0 keeps the knee sharp.
template <class T>
void ShapeKnee(typename T::Real width, typename T::Real limit, typename T::Real gBranch, typename T::Real gOff,
               typename T::Real tanhScale, typename T::Real& quad, typename T::Real& shift) {
    using R = typename T::Real;
    quad = 0;
    shift = 0;
    if (width <= R(0)) return;
    if (limit <= R(0)) {
        quad = (gBranch - gOff) / (R(2) * width);
        shift = (gBranch - gOff) * width / (R(2) * gBranch);
        return;
    }
    shift = DIOpiecewiseKneeShift<R>(width, limit, gOff, tanhScale);
    const R c = std::cosh(tanhScale * (width - shift));
    quad = (limit * tanhScale / (c * c) - gOff) / (R(2) * width);
}

template <class T> void SetUpPiecewiseModel(DIOmodel<T>& model, double gmin) {
    using R = typename T::Real;
    model.SetGiven(kDioPiecewise);
    model.tt = 0;
    model.vp = 0;
    model.rs = 0;
    model.gOn = model.Given(kDioRonGiven) && model.ron != R(0) ? R(1) / model.ron : R(1000);
    model.gOff = model.Given(kDioRoffGiven) && model.roff != R(0) ? R(1) / model.roff : static_cast<R>(gmin);
    if (model.Given(kDioVrevGiven)) {
        model.gRev = model.Given(kDioRrevGiven) && model.rrev != R(0) ? R(1) / model.rrev : model.gOn;
    } else {
        model.vrev = std::numeric_limits<R>::infinity();
        model.gRev = 0;
    }
    // The tanh scales are read only where the limit is positive.
    model.fwdTanhScale = model.ilimit > R(0) ? model.gOn / model.ilimit : R(0);
    model.revTanhScale = model.revilimit > R(0) ? model.gRev / model.revilimit : R(0);
    model.fwdOffCurrent = model.vfwd * model.gOff;
    model.revOffCurrent = model.vrev * model.gOff;
    ShapeKnee<T>(model.epsilon, model.ilimit, model.gOn, model.gOff, model.fwdTanhScale, model.fwdQuad,
                 model.fwdShift);
    // Without a reverse segment (no vrev) there is no reverse knee to shape: its
    // shift would divide by the zero reverse conductance.
    if (model.gRev != R(0))
        ShapeKnee<T>(model.revepsilon, model.revilimit, model.gRev, model.gOff, model.revTanhScale,
                     model.revQuad, model.revShift);
    else
        model.revQuad = model.revShift = 0;
}

// The series count and the emission coefficients divide the junction voltage:
// a zero one that the instance would use is refused, naming the instance. The
// model's n is limited instead (temperature update); the others are used only
// by the parts of the junction that the model and the instance have.
template <class T> void RefuseZeroDiodeDivisors(const DIOmodel<T>& model, const DIOinstance<T>& here) {
    using R = typename T::Real;
    const auto refuse = [&](std::wstring_view coefficient) {
        std::wstring shown;
        HierVarNameCap(shown, here.name);
        if (coefficient.empty()) RaiseTarvexErrorStr(L"{:s}: Diode series count n=0 is not allowed.", shown);
        RaiseTarvexErrorStrStrStr(L"{:s}: Emission coefficient {:s}=0 of model {:s} is not allowed.", shown,
                                  coefficient, model.name);
    };
    if (here.n == R(0)) refuse({});
    if (model.Piecewise()) return;
    const bool recombination =
        model.isr > R(0) || (model.ikf > R(0) && model.ikf < std::numeric_limits<R>::infinity());
    if (recombination && model.nr == R(0)) refuse(L"NR");
    if (model.Given(kDioBvGiven) && model.nbv == R(0)) refuse(L"NBV");
    if (model.ibvl != R(0) && model.nbvl == R(0)) refuse(L"NBVL");
    const bool sidewall = here.perim * model.isw > R(0) || here.perim * model.cjsw > R(0);
    if (sidewall && model.ns == R(0)) refuse(L"NS");
}

template <class T>
void SetUpInstance(MatrixFrame<T>& matrix, CKTcircuit<T>* circuit, const DIOmodel<T>& model, DIOinstance<T>& here,
                   int* stateCount) {
    using R = typename T::Real;
    SolverGlobals<T>& g = OwnerOf(circuit);
    if (here.name.find(L':') != std::wstring::npos) here.flags |= kDioNameHasColon;
    if (here.Has(kDioAreaGiven)) {
        if (here.area < R(0)) {
            std::wstring shown;
            HierVarNameCap(shown, here.name);
            RaiseTarvexErrorStr(L"{:s}: Negative diode area is not allowed.", shown);
        }
    } else {
        here.area = 1;
    }
    if (!here.Has(kDioMGivenFlag)) here.m = 1;
    if (here.area == R(0)) here.m = 0;
    if (!here.Has(kDioNGivenFlag)) here.n = 1;
    if (here.perim <= R(0)) here.perim = model.perim;

    if (here.m != R(0)) {
        RefuseZeroDiodeDivisors(model, here);
        const std::int32_t pos = here.nodes[0];
        const std::int32_t neg = here.nodes[1];
        CKTconnectNodes(g, pos, neg);
        const std::int32_t posPrime =
            model.rs != R(0) ? static_cast<std::int32_t>(CKTmkVolt(circuit, here.name, L"int1")->number) : pos;
        here.nodes[2] = posPrime;
        here.posPosPrime = spGetElement(matrix, pos, posPrime);
        here.negPosPrime = spGetElement(matrix, neg, posPrime);
        here.posPrimePos = spGetElement(matrix, posPrime, pos);
        here.posPrimeNeg = spGetElement(matrix, posPrime, neg);
        here.posPos = spGetElement(matrix, pos, pos);
        here.negNeg = spGetElement(matrix, neg, neg);
        here.posPrimePosPrime = spGetElement(matrix, posPrime, posPrime);

        const std::int32_t sw =
            model.rsw != R(0) ? static_cast<std::int32_t>(CKTmkVolt(circuit, here.name, L"int2")->number)
                              : posPrime;
        here.nodes[3] = sw;
        const bool sidewall = here.perim * model.isw > R(0) || here.perim * model.cjsw > R(0);
        here.noSidewall = sidewall ? 0 : 1;
        if (sidewall) {
            here.swSw = spGetElement(matrix, sw, sw);
            here.swNeg = spGetElement(matrix, sw, neg);
            here.negSw = spGetElement(matrix, neg, sw);
            here.swPos = spGetElement(matrix, sw, pos);
            here.posSw = spGetElement(matrix, pos, sw);
        }

        if (model.vp > R(0)) {
            const std::wstring vpName = L"Vp:" + here.name;
            const std::int32_t vp = static_cast<std::int32_t>(
                FindOrCreateNode(circuit, vpName.data(), vpName.size(), CurrentParseTables(g), true, nullptr)
                    .first->number);
            here.nodes[4] = vp;
            here.vpVp = spGetElement(matrix, vp, vp);
            here.vpPos = spGetElement(matrix, vp, pos);
            here.vpPosPrime = spGetElement(matrix, vp, posPrime);
            here.negPos = spGetElement(matrix, neg, pos);
            here.negVp = spGetElement(matrix, neg, vp);
            here.posVp = spGetElement(matrix, pos, vp);
        }
    }
    here.state = static_cast<std::uint32_t>(*stateCount);
    *stateCount += kDioStatesPerInstance;
}

} // namespace

template <class T> void DIOsetup(MatrixFrame<T>* matrix, CKTcircuit<T>* circuit, int* stateCount) {
    DIOexpandBidirectional(circuit);
    for (auto& entry : DIOmodels(circuit)) {
        DIOmodel<T>& model = entry.model;
        ApplyModelDefaults(model);
        if (AnyPiecewiseGiven(model.given))
            SetUpPiecewiseModel(model, circuit->CKTgmin);
        else
            SetUpJunctionModel(model);
        for (DIOinstance<T>& here : entry.instances)
            if (here.IsLive()) SetUpInstance(*matrix, circuit, model, here, stateCount);
    }
}

TARVEX_INSTANTIATE_SLOT(SetupSlot, DIOsetup)

} // namespace tarvex

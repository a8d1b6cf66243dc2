// The "Diodes" section of the operating-point listing (current, voltage,
// equivalent resistance and capacitance of every diode that takes part), and
// the smallest transit time of the circuit's diode models, which bounds the
// transient's smallest step.
#include "engine/circuit/circuit.h"
#include "engine/core/op_table.h"
#include "engine/devices/bipolar/dio/dio_device.h"
#include "engine/netlist/solver_globals.h"

#include <array>
#include <limits>

namespace tarvex {

namespace {

// Lists one operating-point column per diode and, separately, finds the smallest positive transit
// time among the diode models. DIOprintOp takes terminal voltages from the solution vector, the
// current from DIOcurrent, and conductances and capacitances that the last load left in the
// instance and in state vector 0. It therefore has to run after a load has filled them.
constexpr const wchar_t* kDioRowLabels[] = {L"Name: ", L"Model:", L"Id:   ", L"Vd:   ", L"Req:  ", L"CAP:  "};

} // namespace

template <class T> void DIOprintOp(CKTcircuit<T>* circuit) {
    using R = typename T::Real;
    DIOmodelVector<T>& models = DIOmodels(circuit);
    // Leaving before the header keeps the whole section out of a circuit without diode models.
    if (models.empty()) return;
    OpTable table(&OwnerOf(circuit));
    table.PrintOpSectionHeader(L"Diodes", kDioRowLabels, 6);
    const std::vector<R>& v = circuit->rhs;
    const std::vector<R>& s0 = circuit->states[0];
    for (auto& entry : models) {
        const DIOmodel<T>& model = entry.model;
        for (const DIOinstance<T>& here : entry.instances) {
            // With m = 0 set-up created no internal nodes or matrix elements, and the 1/m below
            // would divide by zero.
            if (!here.IsLive() || here.m == R(0)) continue;
            const R vd = v[static_cast<std::size_t>(here.PosNode())] - v[static_cast<std::size_t>(here.NegNode())];
            std::array<double, 4> values{};
            values[0] = static_cast<double>(DIOcurrent(circuit, here, v));
            values[1] = static_cast<double>(vd);
            if (model.Piecewise()) {
                // Takes the conductance of the straight segment and ignores the rounded knees.
                // With vfwd = 0.7, gOn = 10 and m = 2, vd = 0.8 gives 1/(2*10) = 0.05 ohm.
                const R g = vd >= model.vfwd ? model.gOn : vd <= -model.vrev ? model.gRev : model.gOff;
                values[2] = static_cast<double>(R(1) / (here.m * g));
                values[3] = 0;
            } else {
                const R gd = s0[here.state + 2];
                if (here.noSidewall == 0) {
                    // gSwDc acts on the full terminal voltage, hence the factor n: n = 2, gSwDc =
                    // 1 mS and gd = 8 mS give 100 ohm.
                    values[2] = static_cast<double>(R(1) / (here.gSwDc * here.n + gd));
                    values[3] = static_cast<double>(here.cap / here.n + s0[here.state + 8] / here.n);
                } else {
                    values[2] = static_cast<double>(R(1) / gd);
                    values[3] = static_cast<double>(here.cap / here.n);
                }
            }
            const std::array<const double*, 4> cells{&values[0], &values[1], &values[2], &values[3]};
            const OpTableColumn column{here.name, model.name, cells};
            table.Print(&column);
        }
    }
    table.Print(nullptr);
    table.Clear();
}

// Infinity means that no model gives a positive transit time, so it drops out of a minimum.
template <class T> double DIOminGivenParam(CKTcircuit<T>* circuit) {
    double least = std::numeric_limits<double>::infinity();
    for (const auto& entry : DIOmodels(circuit)) {
        const DIOmodel<T>& model = entry.model;
        if (!model.Given(kDioTtGiven)) continue;
        // Set-up has already multiplied tt by 1 + vp where recovery is on.
        const double tt = static_cast<double>(model.tt);
        if (tt > 0 && tt < least) least = tt;
    }
    return least;
}

#define TARVEX_DIO_PRINT_OP(T)                                                                               \
    template double DIOminGivenParam<T>(CKTcircuit<T>*);
TARVEX_DIO_PRINT_OP(solver_traits::Binary64T)
TARVEX_DIO_PRINT_OP(solver_traits::Binary80T)
#undef TARVEX_DIO_PRINT_OP
TARVEX_INSTANTIATE_SLOT(CircuitSlot, DIOprintOp)

} // namespace tarvex

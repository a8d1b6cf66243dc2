// The frame both built-in chip models share: a state object per instance, a
// next-state computation that reads the instance's terminal voltages and
// changes nothing, and the five functions the co-simulation device calls.
// State changes only at accepted points; the truncation and convergence
// passes compute the next state into a copy on their own stack to compare it.
// Only this device's chip-model sources include this header.
#pragma once

#include "engine/circuit/circuit.h"
#include "engine/circuit/solver_workers.h"
#include "engine/devices/registry/circuit_store.h"
#include "engine/devices/registry/device_table.h"
#include "engine/devices/special/cosim/cosim_device.h"

#include <array>
#include <cstddef>
#include <memory>

namespace tarvex {

// What one next-state computation reads: u[k] the voltage of terminal k
// (1 to 31) against terminal 32; t the present time, h the step that led
// here, d the step being taken; `stamp` is the time a change is dated at.
template <class R> struct ChipInputs {
    std::array<R, 33> u{};
    R t = 0;
    R h = 0;
    R d = 0;
    R stamp = 0;
};

template <class T>
ChipInputs<typename T::Real> ReadChipInputs(const COSIMinstance<T>& here, CKTcircuit<T>* circuit) {
    using R = typename T::Real;
    ChipInputs<R> in;
    const auto& x = circuit->CKTrhsOld;
    const R reference = x[static_cast<std::size_t>(here.nodes[31])];
    for (std::size_t k = 1; k <= 32; ++k)
        in.u[k] = x[static_cast<std::size_t>(here.nodes[k - 1])] - reference;
    in.t = static_cast<R>(circuit->CKTtime);
    in.h = static_cast<R>(circuit->CKTdeltaOld[0]);
    in.d = static_cast<R>(circuit->CKTdelta);
    in.stamp = in.t - R(0.5) * in.h;
    return in;
}

// Steps shorter than this are never shortened further for a pending change.
inline constexpr double kChipStep = 2e-9;

// The state object an instance owns: the chip's fields, zero when made.
template <class Fields> class ChipState final : public COSIMchipState {
public:
    Fields fields{};
};

// Fields is the chip's state over T::Real, with Next(S, inputs) giving N,
// Differs(a, b) whether a field whose change counts differs, and
// Currents(S, out) the currents S drives into the terminals (index 1 to 31).
template <class T, class Fields> struct ChipFrame {
    using R = typename T::Real;
    using State = Fields;

    static Fields& Of(COSIMinstance<T>& here) {
        return static_cast<ChipState<Fields>&>(*here.chipState).fields;
    }

    static void Init(COSIMinstance<T>& here) { here.chipState = std::make_unique<ChipState<Fields>>(); }

    static void Load(COSIMmodel<T>&, COSIMinstance<T>& here, CKTcircuit<T>* circuit) {
        std::array<R, 32> currents{};
        Of(here).Currents(currents);
        R sum = 0;
        for (std::size_t k = 1; k < currents.size(); ++k) {
            if (currents[k] == R(0)) continue;
            circuit->rhs[static_cast<std::size_t>(here.nodes[k - 1])] += currents[k];
            sum += currents[k];
        }
        circuit->rhs[static_cast<std::size_t>(here.nodes[31])] -= sum;
    }

    static bool Pending(COSIMinstance<T>& here, CKTcircuit<T>* circuit) {
        const Fields& s = Of(here);
        return State::Differs(State::Next(s, ReadChipInputs(here, circuit)), s);
    }

    static void Truncate(COSIMmodel<T>&, COSIMinstance<T>& here, CKTcircuit<T>* circuit, double& proposal) {
        if (proposal > kChipStep && Pending(here, circuit)) proposal = kChipStep;
    }

    static void Accept(COSIMmodel<T>&, COSIMinstance<T>& here, CKTcircuit<T>* circuit) {
        Fields& s = Of(here);
        s = State::Next(s, ReadChipInputs(here, circuit));
    }

    static void Converge(COSIMmodel<T>&, COSIMinstance<T>& here, CKTcircuit<T>* circuit, SolverWorker<T>*) {
        if (!(circuit->CKTdeltaOld[0] > kChipStep) || !Pending(here, circuit)) return;
        if (circuit->nonConvergence.fetch_add(1) == 0)
            circuit->CKTtroubleElt = CircuitDevices(circuit).FindInstanceByPtr(&here, kCosimType);
    }

    static ChipModelRow<T> Row(const wchar_t* name) {
        return {name, &Init, {&Load, &Truncate, &Accept, &Converge}};
    }
};

} // namespace tarvex

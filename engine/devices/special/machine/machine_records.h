// Records of the state machine (device type 41) as the device store keeps them.
// One instance per ".mach" block that has outputs: its states in deck order,
// its rules (those from any state first) and its outputs. The instance has no
// leg texts and no terminals; its outputs name the nodes they drive.
#pragma once

#include "engine/core/solver_traits.h"
#include "engine/devices/scaffold/record_bases.h"
#include "engine/expr/expression_owner.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tarvex {

struct MachineState {
    std::wstring name; // as written on the card
    double value = 0;
};

template <class T> struct MachineRule {
    ExprOwner<T> condition;
    // Into the instance's own states, which never change after the block is
    // read (a moved vector keeps its storage); a null `from` is any state.
    const MachineState* from = nullptr;
    const MachineState* to = nullptr;
};

template <class T> struct MachineOutput {
    std::int32_t posNode = 0;
    std::int32_t negNode = 0; // ground when the card names one node
    ExprOwner<T> expression;
    typename T::Real current = 0; // amperes; set at each accepted point
};

template <class T> class Machinemodel : public ModelParent<Machinemodel<T>, Machineinstance<T>> {};

template <class T> class Machineinstance : public TerminallessInstance<Machinemodel<T>> {
public:
    std::int32_t state = 0; // index into states; a machine starts in its first state
    std::vector<MachineState> states;
    std::vector<MachineRule<T>> rules;
    std::vector<MachineOutput<T>> outputs;
    double tripdt = 0; // s
};

TARVEX_EXTERN_DEVICE_RECORDS(Machine)

} // namespace tarvex

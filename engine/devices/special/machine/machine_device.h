// The state machine's operations: the block reader, the next-state evaluation
// and the descriptor's slots, the binding of device references at set-up and
// the question which nodes a machine drives.
#pragma once

#include "engine/devices/registry/device_descriptor.h"
#include "engine/devices/scaffold/device_frame.h"
#include "engine/devices/special/machine/machine_records.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace tarvex {

inline constexpr std::int32_t kMachineType = 41;

// Reads the block that the opening card starts; makes its instance when the
// block has outputs. The closing card, or null when the deck ends first.
template <class T> Card* ParseMachineBlock(CKTcircuit<T>* circuit, ParseTables<T>& tables, Card* opening);

// The state of that name (case-sensitive, the first of equal names); null for
// "*"; raises for a name the block does not declare.
template <class T>
const MachineState* MachineFindState(const Machineinstance<T>& here, std::wstring_view name);
// Rules from any state first, each group in deck order.
template <class T> void MachineSortRules(Machineinstance<T>& here);

// The index of the state the rules lead to from the present solution; changes nothing.
template <class T> std::int32_t MachineNextState(const Machineinstance<T>& here, CKTcircuit<T>* circuit);

template <class T> void MACHINEload(GENmodel* model, GENinstance* instance, CKTcircuit<T>* circuit);
template <class T>
void MACHINEtrunc(GENmodel* model, GENinstance* instance, CKTcircuit<T>* circuit, SolverWorker<T>* worker);
template <class T> void MACHINEaccept(CKTcircuit<T>* circuit);
template <class T>
void MACHINEconvTest(const std::vector<DevicePair>* pairs, CKTcircuit<T>* circuit, SolverWorker<T>* worker);

// Binds the device references of every output and rule expression.
template <class T> void MachineResolveRefs(CKTcircuit<T>* circuit);
template <class T>
void MachineResolveAtSetup(MatrixFrame<T>* matrix, CKTcircuit<T>* circuit, int* stateCount);
// Whether an output of any machine drives the node (never node 0).
template <class T> bool MachineUsesNode(CKTcircuit<T>* circuit, std::int32_t node);
template <class T> bool MachineNodesFree(CKTcircuit<T>* circuit, std::int32_t a, std::int32_t b);

} // namespace tarvex

// What the device set-ups hand to the topology checks: voltage sources and
// other zero-resistance branches for the test of loops of voltage sources.
#pragma once

#include "engine/circuit/solver_state_fwd.h"

#include <cstdint>
#include <string_view>

namespace tarvex {

// Appends {name, lower node, higher node} to the circuit's branch list while
// branch recording is on; otherwise nothing.
void RecordSourceBranch(CircuitCommonState& g, std::wstring_view name, std::int32_t a, std::int32_t b);

} // namespace tarvex

// Forward declarations of the expression engine's part of the solver state.
#pragma once

#include "engine/circuit/solver_state_fwd.h"

namespace tarvex {
class ExprCommonState;
template <class T> class ExprState;
} // namespace tarvex

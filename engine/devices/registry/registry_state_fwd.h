// Forward declarations of the device registry's part of the solver state.
#pragma once

#include "engine/expr/expr_state_fwd.h"

namespace tarvex {
class RegistryCommonState;
template <class T> class RegistryState;
} // namespace tarvex

// Forward declarations of the whole solver state, for headers that only pass it on.
#pragma once

#include "engine/devices/registry/registry_state_fwd.h"

namespace tarvex {
class NetlistCommonState;
template <class T> class NetlistState;
class SolverGlobalsCommon;
template <class T> class SolverGlobals;
class SolverGlobalsUnion;
} // namespace tarvex

// Forward declarations of the sparse solver's part of the solver state.
#pragma once

namespace tarvex {
class InterfaceVars;
class SparseCommonState;
template <class T> class SparseState;
} // namespace tarvex

// What a voltage-controlled source (E or G) keeps for a laplace= transfer
// function, and the set-up shared by both: the DC gain H(0) for runs without a
// transient, or the impulse response (with the DC gain, window and caching
// interval it yields) when the run is a transient.
#pragma once

#include "engine/core/impulse_numeric.h"
#include "engine/core/solver_traits.h"
#include "engine/devices/passive/transfer/convolution.h"
#include "engine/expr/expression_owner.h"
#include "engine/netlist/solver_globals_fwd.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tarvex {

template <class T> struct TransferFunctionFields {
    ExprOwner<T> laplace;              // H(s); null for a plain gain or a table
    std::wstring impulse;              // file that receives the impulse response; empty = none
    std::int64_t cache = 0;            // caching multiplier of the convolution (0 = off)
    std::int64_t nfft = 0;             // frequency samples, already a power of two; 0 = automatic
    std::int32_t method = 0;           // 2 = direct integration
    double window = 0;                 // span of the impulse response (s), in/out of its computation
    double mtol = 0;                   // multiplier of the point-reduction tolerance
    double dcGain = 0;                 // Re H(0)
    std::vector<SamplePoint> response; // impulse response (t, h); empty outside transient runs
    ConvolutionState conv;             // recorded control voltage and the cached history terms
    double loadGain = 0;               // factor of the control voltage in the last load's output
};

// Steps of the set-up once the matrix elements exist, for an instance with a
// Laplace expression. Without a transient: dcGain = Re H(0), or 0 with the line
// "{name}: Trouble evaluating Laplacian at DC" in the run log when H(0) cannot be
// evaluated. With a transient: the impulse response replaces the stored one.
template <class T>
void SetUpTransferFunction(CKTcircuit<T>* circuit, std::wstring_view name, TransferFunctionFields<T>& f);

} // namespace tarvex

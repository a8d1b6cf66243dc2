// The working record of a noise analysis that every device noise operation
// receives, and the density functions the devices compute their noise with.
// During operation 2 CKTrhs/CKTirhs hold the adjoint solution (the transfer
// from a unit current between two nodes to the output).
#pragma once

#include "engine/circuit/solver_state_fwd.h"
#include "engine/core/solver_traits.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tarvex {

struct Ndata {
    double freq = 0;
    double unused1 = 0;
    double unused2 = 0;
    double GainSqInv = 0;
    std::uint32_t outNumber = 0; // next entry of outpVector to fill
    std::vector<double> outpVector;
    const void* NplotPtr = nullptr; // the open noise plot (the run's RunDesc)
    std::vector<std::wstring> namelist;
};

// Stores one output of operation 2 at outNumber and moves on to the next entry.
inline void AppendNoiseOutput(Ndata* data, double value) {
    if (data->outNumber >= data->outpVector.size()) data->outpVector.resize(data->outNumber + 1);
    data->outpVector[data->outNumber++] = value;
}

// |V(a) - V(b)|^2 over the adjoint solution.
template <class T> RealOf<T> NoiseGainSquared(CKTcircuit<T>* circuit, std::int32_t a, std::int32_t b);
// |4 k T G |V(a) - V(b)|^2| with k = 1.3806503e-23; exactly 0 when G is 0.
template <class T>
RealOf<T> NoiseThermalDensity(CKTcircuit<T>* circuit, std::int32_t a, std::int32_t b, RealOf<T> conductance,
                              RealOf<T> temperature);
// |2 q I |V(a) - V(b)|^2| with q = 1.602176462e-19.
template <class T>
RealOf<T> NoiseShotDensity(CKTcircuit<T>* circuit, std::int32_t a, std::int32_t b, RealOf<T> current);

} // namespace tarvex

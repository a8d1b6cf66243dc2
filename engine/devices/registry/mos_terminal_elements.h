// The 22 matrix elements of a four-terminal MOSFET with internal drain and
// source nodes: the terminals d g s b (g and b the intrinsic gate and bulk
// nodes) and the prime nodes dp sp. Every MOSFET family keeps them under these
// names in its instance and finds them once at set-up.
#pragma once

#include <cstdint>

namespace tarvex {

template <class T> struct MatrixFrame;

template <class R> struct MosTerminalElements {
    R* DdPtr = nullptr;
    R* GgPtr = nullptr;
    R* SsPtr = nullptr;
    R* BbPtr = nullptr;
    R* DPdpPtr = nullptr;
    R* SPspPtr = nullptr;
    R* DdpPtr = nullptr;
    R* GbPtr = nullptr;
    R* GdpPtr = nullptr;
    R* GspPtr = nullptr;
    R* SspPtr = nullptr;
    R* BdpPtr = nullptr;
    R* BspPtr = nullptr;
    R* DPspPtr = nullptr;
    R* DPdPtr = nullptr;
    R* BgPtr = nullptr;
    R* DPgPtr = nullptr;
    R* SPgPtr = nullptr;
    R* SPsPtr = nullptr;
    R* DPbPtr = nullptr;
    R* SPbPtr = nullptr;
    R* SPdpPtr = nullptr;
};

struct MosTerminalNodes {
    std::int32_t d, g, s, b, dp, sp;
};

template <class T>
void SetUpMosTerminalElements(MatrixFrame<T>& matrix, const MosTerminalNodes& n,
                              MosTerminalElements<typename T::Real>& e);

} // namespace tarvex

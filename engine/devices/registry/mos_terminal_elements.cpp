#include "engine/devices/registry/mos_terminal_elements.h"

#include "engine/core/solver_traits.h"
#include "engine/sparse/sparse_matrix.h"

namespace tarvex {

template <class T>
void SetUpMosTerminalElements(MatrixFrame<T>& matrix, const MosTerminalNodes& n,
                              MosTerminalElements<typename T::Real>& e) {
    const auto element = [&matrix](std::int32_t row, std::int32_t col) { return spGetElement(matrix, row, col); };
    e.DdPtr = element(n.d, n.d);
    e.GgPtr = element(n.g, n.g);
    e.SsPtr = element(n.s, n.s);
    e.BbPtr = element(n.b, n.b);
    e.DPdpPtr = element(n.dp, n.dp);
    e.SPspPtr = element(n.sp, n.sp);
    e.DdpPtr = element(n.d, n.dp);
    e.GbPtr = element(n.g, n.b);
    e.GdpPtr = element(n.g, n.dp);
    e.GspPtr = element(n.g, n.sp);
    e.SspPtr = element(n.s, n.sp);
    e.BdpPtr = element(n.b, n.dp);
    e.BspPtr = element(n.b, n.sp);
    e.DPspPtr = element(n.dp, n.sp);
    e.DPdPtr = element(n.dp, n.d);
    e.BgPtr = element(n.b, n.g);
    e.DPgPtr = element(n.dp, n.g);
    e.SPgPtr = element(n.sp, n.g);
    e.SPsPtr = element(n.sp, n.s);
    e.DPbPtr = element(n.dp, n.b);
    e.SPbPtr = element(n.sp, n.b);
    e.SPdpPtr = element(n.sp, n.dp);
}

template void SetUpMosTerminalElements(MatrixFrame<solver_traits::Binary64T>&, const MosTerminalNodes&,
                                       MosTerminalElements<solver_traits::Binary64T::Real>&);
template void SetUpMosTerminalElements(MatrixFrame<solver_traits::Binary80T>&, const MosTerminalNodes&,
                                       MosTerminalElements<solver_traits::Binary80T::Real>&);

} // namespace tarvex

// Stand-ins until the behavioural source's card, parameters and set-up land.
// No B instance can exist before then (its card reader stops the run), so the
// slots have nothing to do.
#include "engine/devices/passive/asrc/asrc_device.h"

namespace tarvex {

const ParameterRow ASRCinstanceParams[25] = {};

template <class T> std::uint32_t ASRCparam(RegistryCommonState&, std::uint32_t, ParamVariant<T>*, GENinstance*) {
    return 5;
}
template <class T> bool ASRCneedsOperatingPoint(CKTcircuit<T>*) { return false; }
template <class T> void ASRCsetup(MatrixFrame<T>*, CKTcircuit<T>*, int*) {}
template <class T> std::uint32_t ASRCfindBranch(CKTcircuit<T>*, const wchar_t*, std::size_t) { return 0; }

#define TARVEX_ASRC_SETUP_STANDIN(T)                                                                         \
    template std::uint32_t ASRCparam<T>(RegistryCommonState&, std::uint32_t, ParamVariant<T>*, GENinstance*);  \
    template bool ASRCneedsOperatingPoint<T>(CKTcircuit<T>*);                                                \
    template void ASRCsetup<T>(MatrixFrame<T>*, CKTcircuit<T>*, int*);                                       \
    template std::uint32_t ASRCfindBranch<T>(CKTcircuit<T>*, const wchar_t*, std::size_t);
TARVEX_ASRC_SETUP_STANDIN(solver_traits::Binary64T)
TARVEX_ASRC_SETUP_STANDIN(solver_traits::Binary80T)

} // namespace tarvex

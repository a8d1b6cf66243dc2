// Link stand-ins for the coupling and the hysteretic core while their own
// definitions live on other branches: no K card can be read here, so the
// couplings add nothing and name no inductor, and the core refuses to run.
#include "engine/core/raise_format.h"
#include "engine/devices/passive/ind/ind_core.h"
#include "engine/devices/passive/mut/mut_device.h"

namespace tarvex {

namespace {

[[noreturn]] void CoreUnavailable() { RaiseTarvexError(L"The hysteretic core is not available yet."); }

} // namespace

template <class T> void MUTfluxTerms(CKTcircuit<T>*) {}
template <class T> bool MUTnamesInductor(CKTcircuit<T>*, InstanceHandle) { return false; }
template <class T> void INDcoreSetup(INDinstance<T>&, std::wstring_view) { CoreUnavailable(); }
template <class T> void INDcoreTemperature(INDinstance<T>&, std::wstring_view) { CoreUnavailable(); }
template <class T> void HysteresisCore<T>::Reset() { CoreUnavailable(); }
template <class T> void HysteresisCore<T>::Step(Real) { CoreUnavailable(); }
template <class T> void HysteresisCore<T>::Update(Real) { CoreUnavailable(); }
template <class T> void HysteresisCore<T>::Evaluate(Real, Real*, Real*) const { CoreUnavailable(); }

#define TARVEX_IND_LINK_STUBS(T)                                                                             \
    template void MUTfluxTerms<T>(CKTcircuit<T>*);                                                           \
    template bool MUTnamesInductor<T>(CKTcircuit<T>*, InstanceHandle);                                       \
    template void INDcoreSetup<T>(INDinstance<T>&, std::wstring_view);                                       \
    template void INDcoreTemperature<T>(INDinstance<T>&, std::wstring_view);                                 \
    template void HysteresisCore<T>::Reset();                                                                \
    template void HysteresisCore<T>::Step(HysteresisCore<T>::Real);                                          \
    template void HysteresisCore<T>::Update(HysteresisCore<T>::Real);                                        \
    template void HysteresisCore<T>::Evaluate(HysteresisCore<T>::Real, HysteresisCore<T>::Real*,             \
                                              HysteresisCore<T>::Real*) const;

TARVEX_IND_LINK_STUBS(solver_traits::Binary64T)
TARVEX_IND_LINK_STUBS(solver_traits::Binary80T)

} // namespace tarvex

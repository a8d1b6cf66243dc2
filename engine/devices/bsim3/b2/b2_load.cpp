// The BSIM2 load, convergence test, truncation error, initial conditions, AC
// load and terminal currents: the frame BSIM1 shares, around the BSIM2
// channel evaluation.
#include "engine/devices/bsim3/b2/b2_device.h"
#include "engine/devices/bsim3/bsim12/bsim12_load.h"

namespace tarvex {

template <class T>
void B2load(const std::vector<DevicePair>* pairs, CKTcircuit<T>* circuit, SolverWorker<T>* worker) {
    Bsim12Load<T, B2model<T>, B2instance<T>, B2evaluate<T>>(pairs, circuit, worker);
}
template <class T>
void B2convTest(const std::vector<DevicePair>* pairs, CKTcircuit<T>* circuit, SolverWorker<T>* worker) {
    Bsim12ConvTest<T, B2model<T>, B2instance<T>>(pairs, circuit, worker);
}
template <class T>
void B2trunc(GENmodel* model, GENinstance* instance, CKTcircuit<T>* circuit, SolverWorker<T>* worker) {
    Bsim12Trunc<T, B2model<T>, B2instance<T>>(model, instance, circuit, worker);
}
template <class T> void B2getic(CKTcircuit<T>* circuit) {
    Bsim12Getic<T, B2model<T>>(circuit);
}
template <class T> void B2acLoad(GENmodel* model, GENinstance* instance, CKTcircuit<T>* circuit) {
    Bsim12AcLoad<T, B2model<T>, B2instance<T>>(model, instance, circuit);
}
template <class T> typename T::Real B2Id(CKTcircuit<T>* circuit, GENinstance* instance) {
    return Bsim12Id<T, B2model<T>, B2instance<T>>(circuit, instance);
}
template <class T> typename T::Real B2Ig(CKTcircuit<T>* circuit, GENinstance* instance) {
    return Bsim12Ig<T, B2model<T>, B2instance<T>>(circuit, instance);
}
template <class T> typename T::Real B2Ib(CKTcircuit<T>* circuit, GENinstance* instance) {
    return Bsim12Ib<T, B2model<T>, B2instance<T>>(circuit, instance);
}
template <class T> std::complex<typename T::Real> B2acId(CKTcircuit<T>* circuit, GENinstance* instance) {
    return Bsim12AcId<T, B2instance<T>>(circuit, instance);
}
template <class T> std::complex<typename T::Real> B2acIs(CKTcircuit<T>* circuit, GENinstance* instance) {
    return Bsim12AcIs<T, B2instance<T>>(circuit, instance);
}

#define TARVEX_B2_LOAD(T)                                                                                    \
    template void B2load<T>(const std::vector<DevicePair>*, CKTcircuit<T>*, SolverWorker<T>*);               \
    template void B2convTest<T>(const std::vector<DevicePair>*, CKTcircuit<T>*, SolverWorker<T>*);           \
    template void B2trunc<T>(GENmodel*, GENinstance*, CKTcircuit<T>*, SolverWorker<T>*);                     \
    template void B2getic<T>(CKTcircuit<T>*);                                                                \
    template void B2acLoad<T>(GENmodel*, GENinstance*, CKTcircuit<T>*);                                      \
    template typename T::Real B2Id<T>(CKTcircuit<T>*, GENinstance*);                                         \
    template typename T::Real B2Ig<T>(CKTcircuit<T>*, GENinstance*);                                         \
    template typename T::Real B2Ib<T>(CKTcircuit<T>*, GENinstance*);                                         \
    template std::complex<typename T::Real> B2acId<T>(CKTcircuit<T>*, GENinstance*);                         \
    template std::complex<typename T::Real> B2acIs<T>(CKTcircuit<T>*, GENinstance*);
TARVEX_B2_LOAD(solver_traits::Binary64T)
TARVEX_B2_LOAD(solver_traits::Binary80T)
#undef TARVEX_B2_LOAD

} // namespace tarvex

// The BSIM1 load, convergence test, truncation error, initial conditions, AC
// load and terminal currents: the frame BSIM2 shares, around the BSIM1
// channel evaluation.
#include "engine/devices/bsim3/b1/b1_device.h"
#include "engine/devices/bsim3/bsim12/bsim12_load.h"

namespace tarvex {

template <class T>
void B1load(const std::vector<DevicePair>* pairs, CKTcircuit<T>* circuit, SolverWorker<T>* worker) {
    Bsim12Load<T, B1model<T>, B1instance<T>, B1evaluate<T>>(pairs, circuit, worker);
}
template <class T>
void B1convTest(const std::vector<DevicePair>* pairs, CKTcircuit<T>* circuit, SolverWorker<T>* worker) {
    Bsim12ConvTest<T, B1model<T>, B1instance<T>>(pairs, circuit, worker);
}
template <class T>
void B1trunc(GENmodel* model, GENinstance* instance, CKTcircuit<T>* circuit, SolverWorker<T>* worker) {
    Bsim12Trunc<T, B1model<T>, B1instance<T>>(model, instance, circuit, worker);
}
template <class T> void B1getic(CKTcircuit<T>* circuit) {
    Bsim12Getic<T, B1model<T>>(circuit);
}
template <class T> void B1acLoad(GENmodel* model, GENinstance* instance, CKTcircuit<T>* circuit) {
    Bsim12AcLoad<T, B1model<T>, B1instance<T>>(model, instance, circuit);
}
template <class T> typename T::Real B1Id(CKTcircuit<T>* circuit, GENinstance* instance) {
    return Bsim12Id<T, B1model<T>, B1instance<T>>(circuit, instance);
}
template <class T> typename T::Real B1Ig(CKTcircuit<T>* circuit, GENinstance* instance) {
    return Bsim12Ig<T, B1model<T>, B1instance<T>>(circuit, instance);
}
template <class T> typename T::Real B1Ib(CKTcircuit<T>* circuit, GENinstance* instance) {
    return Bsim12Ib<T, B1model<T>, B1instance<T>>(circuit, instance);
}

#define TARVEX_B1_LOAD(T)                                                                                    \
    template void B1load<T>(const std::vector<DevicePair>*, CKTcircuit<T>*, SolverWorker<T>*);               \
    template void B1convTest<T>(const std::vector<DevicePair>*, CKTcircuit<T>*, SolverWorker<T>*);           \
    template void B1trunc<T>(GENmodel*, GENinstance*, CKTcircuit<T>*, SolverWorker<T>*);                     \
    template void B1getic<T>(CKTcircuit<T>*);                                                                \
    template void B1acLoad<T>(GENmodel*, GENinstance*, CKTcircuit<T>*);                                      \
    template typename T::Real B1Id<T>(CKTcircuit<T>*, GENinstance*);                                         \
    template typename T::Real B1Ig<T>(CKTcircuit<T>*, GENinstance*);                                         \
    template typename T::Real B1Ib<T>(CKTcircuit<T>*, GENinstance*);
TARVEX_B1_LOAD(solver_traits::Binary64T)
TARVEX_B1_LOAD(solver_traits::Binary80T)
#undef TARVEX_B1_LOAD

} // namespace tarvex

// Stand-ins until the behavioural source's load, convergence test, AC load,
// noise, probes and accept land. No B instance can exist before then.
#include "engine/devices/passive/asrc/asrc_device.h"

namespace tarvex {

template <class T> void ASRCload(const std::vector<DevicePair>*, CKTcircuit<T>*, SolverWorker<T>*) {}
template <class T> void ASRCconvTest(const std::vector<DevicePair>*, CKTcircuit<T>*, SolverWorker<T>*) {}
template <class T> void ASRCacLoad(GENmodel*, GENinstance*, CKTcircuit<T>*) {}
template <class T> void ASRCaccept(CKTcircuit<T>*) {}
template <class T> void ASRCnoise(int, GENmodel*, GENinstance*, CKTcircuit<T>*, Ndata*, typename T::Real*) {}
template <class T> typename T::Real ASRCprobe(CKTcircuit<T>*, GENinstance*) { return 0; }
template <class T> std::complex<typename T::Real> ASRCacCurrent(CKTcircuit<T>*, GENinstance*) { return {}; }
template <class T> typename T::Real ASRCvoltage(CKTcircuit<T>*, GENinstance*) { return 0; }

#define TARVEX_ASRC_LOAD_STANDIN(T)                                                                          \
    template void ASRCload<T>(const std::vector<DevicePair>*, CKTcircuit<T>*, SolverWorker<T>*);             \
    template void ASRCconvTest<T>(const std::vector<DevicePair>*, CKTcircuit<T>*, SolverWorker<T>*);         \
    template void ASRCacLoad<T>(GENmodel*, GENinstance*, CKTcircuit<T>*);                                    \
    template void ASRCaccept<T>(CKTcircuit<T>*);                                                             \
    template void ASRCnoise<T>(int, GENmodel*, GENinstance*, CKTcircuit<T>*, Ndata*, typename T::Real*);     \
    template typename T::Real ASRCprobe<T>(CKTcircuit<T>*, GENinstance*);                                    \
    template std::complex<typename T::Real> ASRCacCurrent<T>(CKTcircuit<T>*, GENinstance*);                  \
    template typename T::Real ASRCvoltage<T>(CKTcircuit<T>*, GENinstance*);
TARVEX_ASRC_LOAD_STANDIN(solver_traits::Binary64T)
TARVEX_ASRC_LOAD_STANDIN(solver_traits::Binary80T)

} // namespace tarvex

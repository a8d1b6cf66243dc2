// The lossless line's port currents and voltages for the power legs and power pairs: the
// branch current of each port flows into its positive terminal and out of its negative one.
#include "engine/circuit/circuit.h"
#include "engine/devices/lines/tra/tra_device.h"

#include <cstddef>

namespace tarvex {

namespace {

template <class R> R TraSolution(const std::vector<R>& x, std::int32_t equation) {
    return x[static_cast<std::size_t>(equation)];
}

template <class T> std::int32_t TraBranch(GENinstance* instance, int port) {
    const auto& here = static_cast<const TRAinstance<T>&>(*instance);
    return port == 1 ? here.branch1 : here.branch2;
}

template <class T>
std::complex<typename T::Real> TraBranchAc(CKTcircuit<T>* circuit, GENinstance* instance, int port) {
    const std::int32_t b = TraBranch<T>(instance, port);
    return {TraSolution(circuit->CKTrhsOld, b), TraSolution(circuit->CKTirhsOld, b)};
}

} // namespace

template <class T> typename T::Real TRAcurrentA(CKTcircuit<T>* circuit, GENinstance* instance) {
    return TraSolution(circuit->CKTrhsOld, TraBranch<T>(instance, 1));
}
template <class T> typename T::Real TRAcurrentB(CKTcircuit<T>* circuit, GENinstance* instance) {
    return TraSolution(circuit->CKTrhsOld, TraBranch<T>(instance, 2));
}
template <class T> typename T::Real TRAcurrentC(CKTcircuit<T>* circuit, GENinstance* instance) {
    return -TRAcurrentA(circuit, instance);
}
template <class T> typename T::Real TRAcurrentD(CKTcircuit<T>* circuit, GENinstance* instance) {
    return -TRAcurrentB(circuit, instance);
}
template <class T>
std::complex<typename T::Real> TRAcurrentAcA(CKTcircuit<T>* circuit, GENinstance* instance) {
    return TraBranchAc(circuit, instance, 1);
}
template <class T>
std::complex<typename T::Real> TRAcurrentAcB(CKTcircuit<T>* circuit, GENinstance* instance) {
    return TraBranchAc(circuit, instance, 2);
}
template <class T>
std::complex<typename T::Real> TRAcurrentAcC(CKTcircuit<T>* circuit, GENinstance* instance) {
    return -TraBranchAc(circuit, instance, 1);
}
template <class T>
std::complex<typename T::Real> TRAcurrentAcD(CKTcircuit<T>* circuit, GENinstance* instance) {
    return -TraBranchAc(circuit, instance, 2);
}
template <class T> typename T::Real TRAvoltage1(CKTcircuit<T>* circuit, GENinstance* instance) {
    const auto& here = static_cast<const TRAinstance<T>&>(*instance);
    return TraSolution(circuit->CKTrhsOld, here.nodes[0]) - TraSolution(circuit->CKTrhsOld, here.nodes[1]);
}
template <class T> typename T::Real TRAvoltage2(CKTcircuit<T>* circuit, GENinstance* instance) {
    const auto& here = static_cast<const TRAinstance<T>&>(*instance);
    return TraSolution(circuit->CKTrhsOld, here.nodes[2]) - TraSolution(circuit->CKTrhsOld, here.nodes[3]);
}

#define TARVEX_TRA_PROBES_INSTANTIATE(T)                                                                     \
    template typename T::Real TRAcurrentA<T>(CKTcircuit<T>*, GENinstance*);                                  \
    template typename T::Real TRAcurrentB<T>(CKTcircuit<T>*, GENinstance*);                                  \
    template typename T::Real TRAcurrentC<T>(CKTcircuit<T>*, GENinstance*);                                  \
    template typename T::Real TRAcurrentD<T>(CKTcircuit<T>*, GENinstance*);                                  \
    template std::complex<typename T::Real> TRAcurrentAcA<T>(CKTcircuit<T>*, GENinstance*);                  \
    template std::complex<typename T::Real> TRAcurrentAcB<T>(CKTcircuit<T>*, GENinstance*);                  \
    template std::complex<typename T::Real> TRAcurrentAcC<T>(CKTcircuit<T>*, GENinstance*);                  \
    template std::complex<typename T::Real> TRAcurrentAcD<T>(CKTcircuit<T>*, GENinstance*);                  \
    template typename T::Real TRAvoltage1<T>(CKTcircuit<T>*, GENinstance*);                                  \
    template typename T::Real TRAvoltage2<T>(CKTcircuit<T>*, GENinstance*);

TARVEX_TRA_PROBES_INSTANTIATE(solver_traits::Binary64T)
TARVEX_TRA_PROBES_INSTANTIATE(solver_traits::Binary80T)

} // namespace tarvex

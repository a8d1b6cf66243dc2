// The E source's output current (its branch unknown: into n+, through the
// source, out of n-) and output voltage, for probes, legs and power pairs.
#include "engine/circuit/circuit.h"
#include "engine/devices/passive/vcvs/vcvs_device.h"

namespace tarvex {

namespace {

template <class T> typename T::Real At(const std::vector<typename T::Real>& v, std::int32_t k) {
    return v[static_cast<std::size_t>(k)];
}

} // namespace

template <class T> typename T::Real VCVScurrent(CKTcircuit<T>* circuit, GENinstance* instance) {
    const auto& here = static_cast<const VCVSinstance<T>&>(*instance);
    return At<T>(circuit->CKTrhsOld, here.branch);
}

template <class T>
std::complex<typename T::Real> VCVScurrentAC(CKTcircuit<T>* circuit, GENinstance* instance) {
    const auto& here = static_cast<const VCVSinstance<T>&>(*instance);
    return {At<T>(circuit->CKTrhsOld, here.branch), At<T>(circuit->CKTirhsOld, here.branch)};
}

template <class T> typename T::Real VCVSvoltage(CKTcircuit<T>* circuit, GENinstance* instance) {
    const auto& here = static_cast<const VCVSinstance<T>&>(*instance);
    return At<T>(circuit->CKTrhsOld, here.nodes[0]) - At<T>(circuit->CKTrhsOld, here.nodes[1]);
}

#define TARVEX_VCVS_PROBES_INSTANTIATE(T)                                                                    \
    template typename T::Real VCVScurrent<T>(CKTcircuit<T>*, GENinstance*);                                  \
    template std::complex<typename T::Real> VCVScurrentAC<T>(CKTcircuit<T>*, GENinstance*);                  \
    template typename T::Real VCVSvoltage<T>(CKTcircuit<T>*, GENinstance*);

TARVEX_VCVS_PROBES_INSTANTIATE(solver_traits::Binary64T)
TARVEX_VCVS_PROBES_INSTANTIATE(solver_traits::Binary80T)

} // namespace tarvex

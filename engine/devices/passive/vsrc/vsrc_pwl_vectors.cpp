// PWL points given to a voltage source from two lists (the programmatic circuit
// interface). The pairs are appended; the cursor keeps its pair index.
#include "engine/circuit/hier_display_names.h"
#include "engine/core/raise_format.h"
#include "engine/devices/passive/source_waveforms.h"
#include "engine/devices/passive/vsrc/vsrc_device.h"

namespace tarvex {

// Times and values are stored interleaved, as t0, v0, t1, v1, the layout PWLvalueAt is given.
template <class T>
void SetVSRCpwlVectors(VSRCinstance<T>& instance, const std::vector<typename T::Real>& times,
                       const std::vector<typename T::Real>& values) {
    std::wstring display;
    HierVarNameCap(display, instance.name);
    // Both checks come before the first write to the instance, so a rejected call leaves its
    // waveform as it was.
    if (times.size() != values.size())
        RaiseTarvexErrorArgs(L"PWL vectors must have the same size (instance '{}').", display);
    if (times.empty()) RaiseTarvexErrorArgs(L"Missing time points in PWL source {:s}", display);
    instance.waveKind = kWavePwl;
    instance.waveGiven = true;
    instance.coefficientsGiven = true;
    // One reservation covers old and new numbers, so the loop does not reallocate.
    instance.coefficients.reserve(instance.coefficients.size() + 2 * times.size());
    for (std::size_t k = 0; k < times.size(); ++k) {
        instance.coefficients.push_back(times[k]);
        instance.coefficients.push_back(values[k]);
    }
    // Index of the last pair over the whole list, not just the new points: 2 pairs held and 3
    // added make 10 numbers, so 10 / 2 - 1 = 4. The empty check above keeps this from wrapping
    // below zero.
    instance.pwlLast = instance.coefficients.size() / 2 - 1;
}

template void SetVSRCpwlVectors<solver_traits::Binary64T>(VSRCinstance<solver_traits::Binary64T>&,
                                                          const std::vector<double>&, const std::vector<double>&);
template void SetVSRCpwlVectors<solver_traits::Binary80T>(VSRCinstance<solver_traits::Binary80T>&,
                                                          const std::vector<long double>&,
                                                          const std::vector<long double>&);

} // namespace tarvex

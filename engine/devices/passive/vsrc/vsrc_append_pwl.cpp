// PWL points that a program feeds to a voltage source between two advances of
// a transient run: they go after the points the source already has, so the
// segment the run is in and everything before it stay as they were.
#include "engine/circuit/hier_display_names.h"
#include "engine/core/raise_format.h"
#include "engine/devices/passive/source_waveforms.h"
#include "engine/devices/passive/vsrc/vsrc_device.h"

namespace tarvex {

template <class T>
void VSRCappendPwl(VSRCinstance<T>& instance, const std::vector<typename T::Real>& times,
                   const std::vector<typename T::Real>& values) {
    // The shape checks (equal lengths, at least one point) are those of the list setter.
    if (times.size() == values.size() && !times.empty()) {
        // A source that is not PWL yet holds the coefficients of another waveform
        // (or none): those are no points to append to.
        if (instance.waveKind != kWavePwl) {
            instance.coefficients.clear();
            instance.pwlCursor = 0;
        }
        if (instance.coefficients.size() % 2) {
            std::wstring display;
            HierVarNameCap(display, instance.name);
            RaiseTarvexErrorArgs(L"Missing value for final PWL time in source {:s}", display);
        }
    }
    SetVSRCpwlVectors(instance, times, values);
}

template void VSRCappendPwl<solver_traits::Binary64T>(VSRCinstance<solver_traits::Binary64T>&,
                                                      const std::vector<double>&, const std::vector<double>&);
template void VSRCappendPwl<solver_traits::Binary80T>(VSRCinstance<solver_traits::Binary80T>&,
                                                      const std::vector<long double>&,
                                                      const std::vector<long double>&);

} // namespace tarvex

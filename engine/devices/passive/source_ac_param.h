// The parameters the independent sources share, as row functions: `ac` (a list
// of at most two reals, magnitude then phase in degrees), acmag, acphase and the
// wave file's name. They work on any source record with the fields acGiven,
// acMag, acMagGiven, acPhase, acPhaseGiven and wavefile.
#pragma once

#include "engine/core/tarvex_error.h"
#include "engine/devices/registry/registry_state_fwd.h"
#include "engine/expr/param_variant.h"

#include <cstdint>

namespace tarvex {

// 0 when stored; 5 (a value out of range) for a list of more than two values.
template <class Instance, class List> std::uint32_t SetSourceAcList(Instance& here, const List& list) {
    if (list.size() > 2) return 5;
    here.acGiven = true;
    if (!list.empty()) {
        here.acMag = list[0];
        here.acMagGiven = true;
    }
    if (list.size() == 2) {
        here.acPhase = list[1];
        here.acPhaseGiven = true;
    }
    return 0;
}

template <class T, class Instance>
std::uint32_t SourceAcList(RegistryCommonState&, Instance& here, ParamVariant<T>& value) {
    return SetSourceAcList(here, AsRealList(value));
}

template <class T, class Instance>
std::uint32_t SourceAcMagnitude(RegistryCommonState&, Instance& here, ParamVariant<T>& value) {
    here.acMag = AsReal(value);
    here.acGiven = here.acMagGiven = true;
    return 0;
}

template <class T, class Instance>
std::uint32_t SourceAcPhase(RegistryCommonState&, Instance& here, ParamVariant<T>& value) {
    here.acPhase = AsReal(value);
    here.acGiven = here.acPhaseGiven = true;
    return 0;
}

template <class T, class Instance>
std::uint32_t SourceWavefile(RegistryCommonState&, Instance& here, ParamVariant<T>& value) {
    here.wavefile = WideToUtf8(AsText(value));
    return 0;
}

} // namespace tarvex

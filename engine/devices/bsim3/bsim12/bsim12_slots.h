// The descriptor slots the BSIM1 and BSIM2 MOSFETs share, over the device's
// model record M (its instance record is M::Instance) and, for the load, the
// device's channel evaluation: declared here for the descriptors and tests,
// defined in bsim12_load.h and bsim12_params.h, and instantiated for both
// number types by each device's load source (TARVEX_INSTANTIATE_BSIM12_SLOTS).
#pragma once

#include "engine/devices/bsim3/bsim12/bsim12_frame.h"
#include "engine/devices/registry/device_slots.h"
#include "engine/devices/scaffold/fet_slots.h"

#include <cstdint>

namespace tarvex {

// The channel at vds >= 0 (n-channel sense); charges only where `mode` needs them.
template <class T, class M, class I = typename M::Instance>
using Bsim12Evaluation = void(const M& model, const I& here, std::uint32_t mode, typename T::Real vds,
                              typename T::Real vbs, typename T::Real vgs, Bsim12Eval<typename T::Real>& out);

template <class T, class M> InstanceParamSlot<T> Bsim12Param;
template <class T, class M, Bsim12Evaluation<T, M>* kEvaluate> PairsSlot<T> Bsim12Load;
template <class T, class M> PairsSlot<T> Bsim12ConvTest;
template <class T, class M> TruncationSlot<T> Bsim12Trunc;
template <class T, class M> CircuitSlot<T> Bsim12Getic;
template <class T, class M> InstanceSlot<T> Bsim12AcLoad;
// Terminal currents into the device in circuit polarity, from state 0, and the
// small-signal currents through the drain and source series resistances.
template <class T, class M> InstanceValueSlot<T> Bsim12Id;
template <class T, class M> InstanceValueSlot<T> Bsim12Ig;
template <class T, class M> InstanceValueSlot<T> Bsim12Ib;
template <class T, class M> InstanceComplexSlot<T> Bsim12AcId;
template <class T, class M> InstanceComplexSlot<T> Bsim12AcIs;

} // namespace tarvex

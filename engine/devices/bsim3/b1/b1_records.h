// Records of the BSIM1 MOSFET (device type 5) as the device store keeps them.
// Model: polarity, the 83 parameters by id (a given bit each) and the oxide
// capacitance. Instance: 4 leg texts; node cells d g s b d' s'; its
// size-dependent values (BSIM1 keeps them on the instance); 22 matrix
// elements and the probe slots Id Ig Ib Is.
#pragma once

#include "engine/core/solver_traits.h"
#include "engine/devices/bsim3/bsim12/bsim12_frame.h"
#include "engine/devices/scaffold/record_bases.h"

#include <cstdint>

namespace tarvex {

// Model parameter ids after the leading ones both models share
// (Bsim12LeadingParam) and before the closing ones (Bsim12ClosingParam, from
// the model's kCgso on). A size-dependent parameter P has its length
// sensitivity at P + 1 and its width sensitivity at P + 2.
enum B1ParamId : std::uint32_t {
    kB1Eta = 113, kB1Leta = 114, kB1Weta = 115, kB1X2e = 116, kB1Lx2e = 117, kB1Wx2e = 118, kB1X3e = 119,
    kB1Lx3e = 120, kB1Wx3e = 121, kB1Dl = 122, kB1Dw = 123, kB1Muz = 124, kB1X2mz = 125, kB1Lx2mz = 126,
    kB1Wx2mz = 127, kB1Mus = 128, kB1Lmus = 129, kB1Wmus = 130, kB1X2ms = 131, kB1Lx2ms = 132, kB1Wx2ms = 133,
    kB1X3ms = 134, kB1Lx3ms = 135, kB1Wx3ms = 136, kB1U0 = 137, kB1Lu0 = 138, kB1Wu0 = 139, kB1X2u0 = 140,
    kB1Lx2u0 = 141, kB1Wx2u0 = 142, kB1U1 = 143, kB1Lu1 = 144, kB1Wu1 = 145, kB1X2u1 = 146, kB1Lx2u1 = 147,
    kB1Wx2u1 = 148, kB1X3u1 = 149, kB1Lx3u1 = 150, kB1Wx3u1 = 151, kB1N0 = 152, kB1Ln0 = 153, kB1Wn0 = 154,
    kB1Nb = 155, kB1Lnb = 156, kB1Wnb = 157, kB1Nd = 158, kB1Lnd = 159, kB1Wnd = 160, kB1Tox = 161,
    kB1Temp = 162, kB1Vdd = 163,
};

template <class T> class B1model : public Bsim12ModelRecord<T, B1model<T>, B1instance<T>, void, 101, 83> {
public:
    static constexpr std::int32_t kDeviceType = 5;
    static constexpr std::uint32_t kDl = kB1Dl;
};
static_assert(B1model<solver_traits::Binary64T>::kCgso == kB1Vdd + 1);

// The size-dependent values: each P + lP / L + wP / W of its model
// parameters at the effective size (um); the beta factors times Cox W / L.
template <class R> struct B1SizeValues {
    R vfb = 0, phi = 0, k1 = 0, k2 = 0, eta = 0, etaB = 0, etaD = 0;
    R betaZero = 0, betaZeroB = 0, betaVdd = 0, betaVddB = 0, betaVddD = 0;
    R ugs = 0, ugsB = 0, uds = 0, udsB = 0, udsD = 0, subthSlope = 0, subthSlopeB = 0, subthSlopeD = 0;
};

template <class T> class B1instance : public Bsim12InstanceRecord<B1model<T>, B1instance<T>, T, void> {
public:
    B1SizeValues<typename T::Real> size;
};

TARVEX_EXTERN_DEVICE_RECORDS(B1)

} // namespace tarvex

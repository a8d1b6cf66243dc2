// Records of the BSIM2 MOSFET (device type 6) as the device store keeps them.
// Model: polarity, the 139 parameters by id (a given bit each), the channel
// charge partition flag and the values the temperature pass derives. The
// size-dependent set: one per drawn (l, w) of a model, shared by the
// instances of that size and owned by the run's object registry. Instance: 4
// leg texts; node cells d g s b d' s'; 22 matrix elements and the probe slots
// Id Ig Ib Is.
#pragma once

#include "engine/core/owned_objects.h"
#include "engine/core/solver_traits.h"
#include "engine/devices/bsim3/bsim12/bsim12_frame.h"
#include "engine/devices/scaffold/record_bases.h"

#include <cstdint>

namespace tarvex {

// Model parameter ids after the leading ones both models share
// (Bsim12LeadingParam) and before the closing ones (Bsim12ClosingParam, from
// the model's kCgso on). A binned parameter P has its length coefficient at
// P + 1 and its width coefficient at P + 2.
enum B2ParamId : std::uint32_t {
    kB2Eta0 = 113, kB2Leta0 = 114, kB2Weta0 = 115, kB2Etab = 116, kB2Letab = 117, kB2Wetab = 118, kB2Dl = 119,
    kB2Dw = 120, kB2Mu0 = 121, kB2Mu0b = 122, kB2Lmu0b = 123, kB2Wmu0b = 124, kB2Mus0 = 125, kB2Lmus0 = 126,
    kB2Wmus0 = 127, kB2Musb = 128, kB2Lmusb = 129, kB2Wmusb = 130, kB2Mu20 = 131, kB2Lmu20 = 132,
    kB2Wmu20 = 133, kB2Mu2b = 134, kB2Lmu2b = 135, kB2Wmu2b = 136, kB2Mu2g = 137, kB2Lmu2g = 138,
    kB2Wmu2g = 139, kB2Mu30 = 140, kB2Lmu30 = 141, kB2Wmu30 = 142, kB2Mu3b = 143, kB2Lmu3b = 144,
    kB2Wmu3b = 145, kB2Mu3g = 146, kB2Lmu3g = 147, kB2Wmu3g = 148, kB2Mu40 = 149, kB2Lmu40 = 150,
    kB2Wmu40 = 151, kB2Mu4b = 152, kB2Lmu4b = 153, kB2Wmu4b = 154, kB2Mu4g = 155, kB2Lmu4g = 156,
    kB2Wmu4g = 157, kB2Ua0 = 158, kB2Lua0 = 159, kB2Wua0 = 160, kB2Uab = 161, kB2Luab = 162, kB2Wuab = 163,
    kB2Ub0 = 164, kB2Lub0 = 165, kB2Wub0 = 166, kB2Ubb = 167, kB2Lubb = 168, kB2Wubb = 169, kB2U10 = 170,
    kB2Lu10 = 171, kB2Wu10 = 172, kB2U1b = 173, kB2Lu1b = 174, kB2Wu1b = 175, kB2U1d = 176, kB2Lu1d = 177,
    kB2Wu1d = 178, kB2N0 = 179, kB2Ln0 = 180, kB2Wn0 = 181, kB2Nb = 182, kB2Lnb = 183, kB2Wnb = 184,
    kB2Nd = 185, kB2Lnd = 186, kB2Wnd = 187, kB2Vof0 = 188, kB2Lvof0 = 189, kB2Wvof0 = 190, kB2Vofb = 191,
    kB2Lvofb = 192, kB2Wvofb = 193, kB2Vofd = 194, kB2Lvofd = 195, kB2Wvofd = 196, kB2Ai0 = 197,
    kB2Lai0 = 198, kB2Wai0 = 199, kB2Aib = 200, kB2Laib = 201, kB2Waib = 202, kB2Bi0 = 203, kB2Lbi0 = 204,
    kB2Wbi0 = 205, kB2Bib = 206, kB2Lbib = 207, kB2Wbib = 208, kB2Vghigh = 209, kB2Lvghigh = 210,
    kB2Wvghigh = 211, kB2Vglow = 212, kB2Lvglow = 213, kB2Wvglow = 214, kB2Tox = 215, kB2Temp = 216,
    kB2Vdd = 217, kB2Vgg = 218, kB2Vbb = 219,
};

// The binned values at one drawn (l, w) and what follows from them; the
// mobility terms other than beta20, beta2B, beta2G are scaled by Cox W / L.
template <class T> class bsim2SizeDependParam : public MemTracker {
public:
    using Real = typename T::Real;
    ~bsim2SizeDependParam() override = default;

    Real Width = 0, Length = 0;
    Real vfb = 0, phi = 0, k1 = 0, k2 = 0, eta0 = 0, etaB = 0;
    Real beta0 = 0, beta0B = 0, betas0 = 0, betasB = 0;
    Real beta20 = 0, beta2B = 0, beta2G = 0;
    Real beta30 = 0, beta3B = 0, beta3G = 0, beta40 = 0, beta4B = 0, beta4G = 0;
    Real ua0 = 0, uaB = 0, ub0 = 0, ubB = 0, u10 = 0, u1B = 0, u1D = 0, n0 = 0, nB = 0, nD = 0;
    Real vof0 = 0, vofB = 0, vofD = 0, ai0 = 0, aiB = 0, bi0 = 0, biB = 0, vghigh = 0, vglow = 0;
    Real cgdo = 0, cgso = 0, cgbo = 0;
    Real sqrtPhi = 0, phis3 = 0;
    Real coxWL = 0, oneThirdCoxWL = 0, twoThirdsCoxWL = 0;
    Real arg = 0;
    Real vt0 = 0;
    bsim2SizeDependParam* next = nullptr;
};

template <class T>
class B2model : public Bsim12ModelRecord<T, B2model<T>, B2instance<T>, bsim2SizeDependParam<T>, 101, 139> {
public:
    using Real = typename T::Real;
    static constexpr std::int32_t kDeviceType = 6;
    static constexpr std::uint32_t kDl = kB2Dl;

    bool partition = false; // stored from xpart; the evaluation's partition is fixed
    Real vdd2 = 0, vgg2 = 0, vbb2 = 0, vtm = 0;
};

static_assert(B2model<solver_traits::Binary64T>::kCgso == kB2Vbb + 1);

template <class T>
class B2instance : public Bsim12InstanceRecord<B2model<T>, B2instance<T>, T, bsim2SizeDependParam<T>> {};

TARVEX_EXTERN_DEVICE_RECORDS(B2)

} // namespace tarvex

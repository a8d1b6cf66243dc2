// What the BSIM1 and BSIM2 MOSFETs (device types 5 and 6) share: the 35 state
// slots of an instance, the given bits of its parameters, the records' common
// parts (the model's parameters kept by id with their given bits, the
// instance's nodes d g s b d' s', its 22 matrix elements and the values its
// temperature pass leaves for the load and the AC load), the instance
// parameter table both read, and what an evaluation of the channel returns.
#pragma once

#include "engine/core/solver_traits.h"
#include "engine/devices/registry/device_descriptor.h"
#include "engine/devices/scaffold/fet_records.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace tarvex {

// kT/q at 300.15 K: both models' junctions, limiting and BSIM1's
// subthreshold current use it at every temperature.
inline constexpr double kBsim12Vt = 0.025864952917090102;

// State slots (offsets from an instance's first); 25, 27, 31 and 32 are unused.
enum Bsim12State : std::uint32_t {
    kB12Vbd = 0,
    kB12Vbs = 1,
    kB12Vgs = 2,
    kB12Vds = 3,
    kB12Cd = 4,
    kB12Cbs = 5,
    kB12Cbd = 6,
    kB12Gm = 7,
    kB12Gds = 8,
    kB12Gmbs = 9,
    kB12Gbd = 10,
    kB12Gbs = 11,
    kB12Qb = 12,
    kB12Cqb = 13,
    kB12Qg = 14,
    kB12Cqg = 15,
    kB12Qd = 16,
    kB12Cqd = 17,
    kB12Cggb = 18,
    kB12Cgdb = 19,
    kB12Cgsb = 20,
    kB12Cbgb = 21,
    kB12Cbdb = 22,
    kB12Cbsb = 23,
    kB12Capbd = 24,
    kB12Capbs = 26,
    kB12Cdgb = 28,
    kB12Cddb = 29,
    kB12Cdsb = 30,
    kB12Qbs = 33,
    kB12Qbd = 34,
    kB12StateCount = 35,
};

// The instance parameters, the same for both models, after the ones the FET
// frame's devices share (FetInstanceParam, 1 to 9).
enum Bsim12InstanceParam : std::uint32_t {
    kBsim12VbsParam = 10,
    kBsim12VdsParam = 11,
    kBsim12VgsParam = 12,
    kBsim12IcParam = 13,
};
inline constexpr std::uint32_t kBsim12InstanceParamCount = 13;
TARVEX_INSTANCE_PARAM_TABLE(Bsim12, kBsim12InstanceParamCount)

// Ends the run step when an effective channel length (tested first) or width
// is not positive, naming the instance and the model.
void Bsim12CheckEffectiveSize(const std::wstring& instance, const std::wstring& model, double leff, double weff);
// Ends the run step for an oxide thickness (um) that is not positive: the
// oxide capacitance, and with it every beta factor, would not be finite.
void Bsim12CheckOxide(const std::wstring& model, double tox);

// The parameters both models' id lists start with, at the same ids: the
// flat-band voltage, the surface potential and the two body effect
// coefficients, each with its length and width dependence.
enum Bsim12LeadingParam : std::uint32_t {
    kB12Vfb = 101,
    kB12Lvfb = 102,
    kB12Wvfb = 103,
    kB12Phi = 104,
    kB12Lphi = 105,
    kB12Wphi = 106,
    kB12K1 = 107,
    kB12Lk1 = 108,
    kB12Wk1 = 109,
    kB12K2 = 110,
    kB12Lk2 = 111,
    kB12Wk2 = 112,
};

// The parameters both models' id lists end with, in this order: the overlap
// capacitances, the charge partition, the sheet resistance, the junctions, the
// diffusion sizes, the polarity rows and the size limits.
enum Bsim12ClosingParam : std::uint32_t {
    kB12Cgso, kB12Cgdo, kB12Cgbo, kB12Xpart, kB12Rsh, kB12Js, kB12Pb, kB12Mj, kB12Pbsw, kB12Mjsw,
    kB12Cj, kB12Cjsw, kB12Wdf, kB12Dell, kB12Nmos, kB12Pmos, kB12Lmin, kB12Lmax, kB12Wmin, kB12Wmax,
};

// A model's real parameters by id (kFirst up to kFirst + kCount - 1), with a
// given bit each; the polarity's given bit is the nmos row's. The ids of the
// closing parameters (kCgso up to kWmax) follow from the last.
template <class T, class M, class I, class Set, std::uint32_t kFirst, std::size_t kCount>
class Bsim12ModelRecord : public FetModelRecord<M, I, Set, kFirst, kCount> {
public:
    using Real = typename T::Real;

    static constexpr std::uint32_t kFirstId = kFirst, kLastId = kFirst + kCount - 1;
    static constexpr std::uint32_t kClosing = kLastId - kB12Wmax;
    static constexpr std::uint32_t kCgso = kClosing + kB12Cgso, kCgdo = kClosing + kB12Cgdo;
    static constexpr std::uint32_t kCgbo = kClosing + kB12Cgbo, kXpart = kClosing + kB12Xpart;
    static constexpr std::uint32_t kRsh = kClosing + kB12Rsh, kJs = kClosing + kB12Js;
    static constexpr std::uint32_t kPb = kClosing + kB12Pb, kMj = kClosing + kB12Mj;
    static constexpr std::uint32_t kPbsw = kClosing + kB12Pbsw, kMjsw = kClosing + kB12Mjsw;
    static constexpr std::uint32_t kCj = kClosing + kB12Cj, kCjsw = kClosing + kB12Cjsw;
    static constexpr std::uint32_t kWdf = kClosing + kB12Wdf, kDell = kClosing + kB12Dell;
    static constexpr std::uint32_t kNmos = kClosing + kB12Nmos, kPmos = kClosing + kB12Pmos;
    static constexpr std::uint32_t kLmin = kClosing + kB12Lmin, kLmax = kClosing + kB12Lmax;
    static constexpr std::uint32_t kWmin = kClosing + kB12Wmin, kWmax = kClosing + kB12Wmax;

    Real P(std::uint32_t id) const { return params[id - kFirst]; }
    Real& P(std::uint32_t id) { return params[id - kFirst]; }

    std::array<Real, kCount> params{};
    Real cox = 0; // gate-oxide capacitance per area, F/cm^2
};

// Node cells d g s b d' s' (d' and s' are d and s without a series resistance).
template <class M, class I, class T, class Set>
class Bsim12InstanceRecord : public PrimedFetInstanceRecord<M, I, T, 6, Set> {
public:
    using Real = typename T::Real;

    Real vt0 = 0;                              // zero-bias threshold: the first bias of a junction start
    Real acCgdo = 0, acCgso = 0, acCgbo = 0;   // the overlap capacitances of the AC load
};

// One evaluation of the channel at vds >= 0: the transconductances, the gate,
// bulk and drain charges with their capacitances (c..b: d charge / d voltage
// against the bulk), the drain current, threshold and saturation voltage.
template <class R> struct Bsim12Eval {
    R gm = 0, gds = 0, gmbs = 0, qg = 0, qb = 0, qd = 0;
    R cggb = 0, cgdb = 0, cgsb = 0, cbgb = 0, cbdb = 0, cbsb = 0, cdgb = 0, cddb = 0, cdsb = 0;
    R ids = 0, von = 0, vdsat = 0;
};

} // namespace tarvex

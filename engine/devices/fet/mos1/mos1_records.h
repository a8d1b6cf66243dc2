// Records of the level 1 MOSFET (device type 11) as the device store keeps them.
// Model: polarity (+1 n-channel, -1 p-channel), the parameters (temperatures in
// kelvin, lengths in metres), the derived oxide capacitance per area and shunt
// conductance, and the given bits. Instance: 4 leg texts; node cells of the
// terminals d g s b, then the gate and bulk terminals (gNode/bNode become the
// internal nodes behind rg/rb), then the prime drain and source; geometry,
// temperature-adjusted values (prefix t), what the load leaves for the other
// slots, the flags word, 28 matrix elements and the probe slots Id Ig Ib Is.
#pragma once

#include "engine/core/solver_traits.h"
#include "engine/devices/registry/device_record_bases.h"

#include <array>
#include <cstdint>

namespace tarvex {

template <class T> class MOS1instance;

// Bits of MOS1model::given, one per settable model field (aliases share one).
enum Mos1ModelGiven : unsigned {
    kMos1TypeGiven = 0,
    kMos1LdGiven = 1,
    kMos1WdGiven = 2,
    kMos1JsGiven = 3,
    kMos1IsGiven = 4,
    kMos1RdGiven = 5,
    kMos1RsGiven = 6,
    kMos1RshGiven = 7,
    kMos1KpGiven = 8,
    kMos1CgsoGiven = 9,
    kMos1CgdoGiven = 10,
    kMos1CgboGiven = 11,
    kMos1VtoGiven = 12,
    kMos1CbdGiven = 13,
    kMos1CbsGiven = 14,
    kMos1CjGiven = 15,
    kMos1CjswGiven = 16,
    kMos1PbGiven = 17,
    kMos1MjGiven = 18,
    kMos1MjswGiven = 19,
    kMos1FcGiven = 20,
    kMos1PhiGiven = 21,
    kMos1GammaGiven = 22,
    kMos1K1Given = 23,
    kMos1LambdaGiven = 24,
    kMos1NsubGiven = 25,
    kMos1TpgGiven = 26,
    kMos1NssGiven = 27,
    kMos1ToxGiven = 28,
    kMos1U0Given = 29,
    kMos1TnomGiven = 30,
    kMos1TabsGiven = 31,
    kMos1TrelLocalGiven = 32,
    kMos1TrelGlobalGiven = 33,
    kMos1KfGiven = 34,
    kMos1AfGiven = 35,
    kMos1DefLGiven = 36,
    kMos1DefWGiven = 37,
    kMos1DefAdGiven = 38,
    kMos1DefAsGiven = 39,
    kMos1DefPdGiven = 40,
    kMos1DefPsGiven = 41,
    kMos1DefNrdGiven = 42,
    kMos1DefNrsGiven = 43,
    kMos1DefNrgGiven = 44,
    kMos1DefNrbGiven = 45,
    kMos1RgGiven = 46,
    kMos1RbGiven = 47,
    kMos1NGiven = 48,
    kMos1RdsGiven = 49,
    kMos1TtGiven = 50,
    kMos1NlevGiven = 51,
    kMos1GdsnoiGiven = 52,
    kMos1JsswGiven = 53,
};

// Bits of MOS1instance::flags: the off flag and one given bit per instance parameter.
enum Mos1InstanceFlag : std::uint32_t {
    kMos1Off = 1u << 0,
    kMos1TempGivenFlag = 1u << 1,
    kMos1LGivenFlag = 1u << 2,
    kMos1WGivenFlag = 1u << 3,
    kMos1AdGivenFlag = 1u << 4,
    kMos1AsGivenFlag = 1u << 5,
    kMos1NrdGivenFlag = 1u << 6,
    kMos1NrsGivenFlag = 1u << 7,
    kMos1NrgGivenFlag = 1u << 8,
    kMos1NrbGivenFlag = 1u << 9,
    kMos1PdGivenFlag = 1u << 10,
    kMos1PsGivenFlag = 1u << 11,
    kMos1IcVbsGivenFlag = 1u << 14,
    kMos1IcVdsGivenFlag = 1u << 15,
    kMos1IcVgsGivenFlag = 1u << 16,
    kMos1MGivenFlag = 1u << 18,
};

// State slots from MOS1instance::states.
enum Mos1State : std::uint32_t {
    kMos1Vbd = 0,
    kMos1Vbs = 1,
    kMos1Vgs = 2,
    kMos1Vds = 3,
    kMos1Qbd = 4,
    kMos1Qbs = 5,
    kMos1Qb = 6,
    kMos1Cqb = 7,
    kMos1Qg = 8,
    kMos1Cqg = 9,
    kMos1Qd = 10,
    kMos1Cqd = 11,
    kMos1Cggb = 12,
    kMos1Cgdb = 13,
    kMos1Cgsb = 14,
    kMos1Cbgb = 15,
    kMos1Cbdb = 16,
    kMos1Cbsb = 17,
    kMos1Cdgb = 18,
    kMos1Cddb = 19,
    kMos1Cdsb = 20,
    kMos1Csgb = 21,
    kMos1Cssb = 22,
    kMos1Csdb = 23,
    kMos1Capbs = 24,
    kMos1Capbd = 25,
    kMos1StateCount = 26,
};

template <class T> class MOS1model : public ModelParent<MOS1model<T>, MOS1instance<T>> {
public:
    using Real = typename T::Real;

    MOS1model() = default;
    MOS1model(const MOS1model&) = default;
    MOS1model(MOS1model&&) noexcept = default;
    ~MOS1model() override = default;

    bool Given(unsigned bit) const { return (given >> bit) & 1u; }
    void SetGiven(unsigned bit) { given |= std::uint64_t{1} << bit; }

    std::int32_t type = 0; // MOS1type
    std::int32_t nlev = 0;
    std::int32_t tpg = 0;
    Real jssw = 0;
    Real gdsnoi = 0;
    Real tnom = 0, tAbs = 0, tRelLocal = 0, tRelGlobal = 0;
    Real ld = 0, wd = 0;
    Real js = 0, is = 0;
    Real rd = 0, rs = 0, rg = 0, rb = 0, rsh = 0;
    Real kp = 0;
    Real cgso = 0, cgdo = 0, cgbo = 0;
    Real cox = 0; // oxide capacitance per area (F/m^2), 0 without tox
    Real vto = 0;
    Real cbd = 0, cbs = 0, cj = 0, cjsw = 0;
    Real pb = 0, mj = 0, mjsw = 0, fc = 0;
    Real phi = 0, gamma = 0, k1 = 0, lambda = 0;
    Real nsub = 0, nss = 0, tox = 0, u0 = 0;
    Real kf = 0, af = 0;
    Real defL = 0, defW = 0, defAD = 0, defAS = 0, defPD = 0, defPS = 0;
    Real defNRD = 0, defNRS = 0, defNRG = 0, defNRB = 0;
    Real n = 0;
    Real rds = 0;
    Real gds0 = 0; // 1/rds, 0 without a shunt
    Real tt = 0;
    std::uint64_t given = 0; // Mos1ModelGiven bits (56 used)
};

template <class T> class MOS1instance : public PowerLegs<MOS1model<T>, 4> {
public:
    using Real = typename T::Real;

    MOS1instance() = default;
    MOS1instance(MOS1instance&&) noexcept = default;
    MOS1instance(const MOS1instance&) = delete;
    ~MOS1instance() override = default;

    std::int32_t* Terminal(std::int32_t i) override { return &nodes[static_cast<std::size_t>(i - 1)]; }

    std::int32_t DNode() const { return nodes[0]; }
    std::int32_t GNode() const { return nodes[1]; } // intrinsic gate
    std::int32_t SNode() const { return nodes[2]; }
    std::int32_t BNode() const { return nodes[3]; } // intrinsic bulk
    std::int32_t GNodeExt() const { return nodes[4]; }
    std::int32_t BNodeExt() const { return nodes[5]; }
    std::int32_t DNodePrime() const { return nodes[6]; }
    std::int32_t SNodePrime() const { return nodes[7]; }

    bool Off() const { return (flags & kMos1Off) != 0; }
    bool Has(Mos1InstanceFlag f) const { return (flags & f) != 0; }
    void Mark(Mos1InstanceFlag f) { flags |= f; }

    std::int32_t states = 0; // first of 26 state slots
    // dNode, gNode, sNode, bNode, gNodeExt, bNodeExt, dNodePrime, sNodePrime.
    std::array<std::int32_t, 8> nodes{};
    std::int32_t mode = 0;   // +1 forward, -1 reverse (last evaluation)
    std::int32_t region = 0; // 1 cut off, 2 triode, 3 saturation
    std::uint8_t bsCharged = 0, bdCharged = 0;
    // The terminal currents id, ig, ib, is of the point being written, and its number.
    std::uint64_t currentsPoint = 0;
    std::array<Real, 4> pointCurrents{};

    Real l = 0, w = 0, ad = 0, as = 0;
    Real nrd = 0, nrs = 0, nrg = 0, nrb = 0;
    Real pd = 0, ps = 0;
    Real sourceConductance = 0, drainConductance = 0, gateConductance = 0, bulkConductance = 0;
    Real temp = 0; // kelvin

    Real tKp = 0, tU0 = 0, tPhi = 0, tVto = 0, tSatCur = 0, tSatCurDens = 0;
    Real tCbd = 0, tCbs = 0, tCj = 0, tCjsw = 0, tBulkPot = 0, tDepCap = 0, tVbi = 0;

    Real icVBS = 0, icVDS = 0, icVGS = 0;
    Real von = 0, vdsat = 0; // times the polarity
    Real sourceVcrit = 0, drainVcrit = 0;
    Real cd = 0; // mode x channel current - cbd
    Real cbs = 0, cbd = 0;
    Real gmbs = 0, gm = 0, gds = 0;
    Real gbd = 0, gbs = 0;
    Real czbd = 0, czbdsw = 0, czbs = 0, czbssw = 0;
    Real f2d = 0, f3d = 0, f4d = 0, f2s = 0, f3s = 0, f4s = 0;
    Real m = 0;
    Real drainSatCur = 0, sourceSatCur = 0;
    Real cgsOverlap = 0, cgdOverlap = 0, cgbOverlap = 0;
    Real beta = 0;
    Real oxideCap = 0; // cox x Leff x Weff

    std::uint32_t flags = 0;

    // Matrix elements (row, column): d g s b the terminals with g and b the
    // intrinsic nodes, dp sp the prime nodes, gx bx the gate and bulk terminals.
    Real* DdPtr = nullptr;
    Real* GgPtr = nullptr;
    Real* SsPtr = nullptr;
    Real* BbPtr = nullptr;
    Real* DPdpPtr = nullptr;
    Real* SPspPtr = nullptr;
    Real* DdpPtr = nullptr;
    Real* GbPtr = nullptr;
    Real* GdpPtr = nullptr;
    Real* GspPtr = nullptr;
    Real* SspPtr = nullptr;
    Real* BdpPtr = nullptr;
    Real* BspPtr = nullptr;
    Real* DPspPtr = nullptr;
    Real* DPdPtr = nullptr;
    Real* BgPtr = nullptr;
    Real* DPgPtr = nullptr;
    Real* SPgPtr = nullptr;
    Real* SPsPtr = nullptr;
    Real* DPbPtr = nullptr;
    Real* SPbPtr = nullptr;
    Real* SPdpPtr = nullptr;
    Real* GXgxPtr = nullptr;
    Real* GXgPtr = nullptr;
    Real* GgxPtr = nullptr;
    Real* BXbxPtr = nullptr;
    Real* BXbPtr = nullptr;
    Real* BbxPtr = nullptr;

    std::array<ProbeSlot<T>, 4> probes{}; // Id, Ig, Ib, Is
};

extern template class MOS1model<solver_traits::Binary64T>;
extern template class MOS1model<solver_traits::Binary80T>;
extern template class MOS1instance<solver_traits::Binary64T>;
extern template class MOS1instance<solver_traits::Binary80T>;

} // namespace tarvex

// Records of the IGBT (device type 42) as the device store keeps them.
// Model: polarity (+1 n-channel, -1 p-channel), the 21 real parameters in table
// order with one given bit each, and the noiseless flag.
// Instance: 3 leg texts; the node cells of collector, gate and emitter, then the
// set-up's internal nodes and branch; the state base; the temperature block; the
// handles of the generated VDMOS and gate-drain capacitor; the instance
// parameters with their given bits; the matrix elements of every stamp; what the
// last load left for the AC load, the probes and the noise; the probe slots Id Ig Is.
#pragma once

#include "engine/circuit/device_handles.h"
#include "engine/core/solver_traits.h"
#include "engine/devices/scaffold/record_bases.h"

#include <array>
#include <cstdint>

namespace tarvex {

template <class T> class IGBTinstance;

// Positions of the model's real parameters (and of their given bits).
enum IgbtModelReal : unsigned {
    kIgbtAgd = 0,
    kIgbtArea,
    kIgbtBvf,
    kIgbtBvn,
    kIgbtCgs,
    kIgbtCoxd,
    kIgbtJsne,
    kIgbtKf,
    kIgbtKp,
    kIgbtMun,
    kIgbtMup,
    kIgbtNb,
    kIgbtTau,
    kIgbtTheta,
    kIgbtVt,
    kIgbtVtd,
    kIgbtWb,
    kIgbtTnom,
    kIgbtSubthres,
    kIgbtKfn,
    kIgbtAfn,
    kIgbtModelRealCount,
};

// Node cells of the instance: the terminals (Terminal(1..3)), then the set-up's.
enum IgbtNode : unsigned {
    kIgbtNodeC = 0,
    kIgbtNodeG,
    kIgbtNodeE,
    kIgbtNodeVebd,
    kIgbtNodeVebq,
    kIgbtNodeCrb,
    kIgbtNodeWbcj,
    kIgbtNodeDvbcdt,
    kIgbtNodeBb,
    kIgbtNodeQs,
    kIgbtNodeEe,
    kIgbtNodeBranch,
    kIgbtNodeCount,
};

// The controlling values, in the order of state entries 10-20.
enum IgbtControl : unsigned {
    kIgbtVcrb = 0,
    kIgbtVee,
    kIgbtVbb,
    kIgbtVvebq,
    kIgbtVvebd,
    kIgbtVE,
    kIgbtVqs,
    kIgbtVC,
    kIgbtVG,
    kIgbtVwbcj,
    kIgbtVdvbcdt,
    kIgbtControlCount,
};

// The state entries from IGBTinstance::stateBase.
enum IgbtState : unsigned {
    kIgbtQqs = 0,     // charge of the q_s capacitor, then its current
    kIgbtQgbb = 2,    // gate-bb capacitor
    kIgbtQbbEe = 4,   // bb-ee capacitor
    kIgbtQbbCol = 6,  // bb-collector capacitor
    kIgbtQdiff = 8,   // 0.001 times the differentiator's branch current, then its derivative
    kIgbtControls = 10,
    kIgbtStateCount = 21,
};

// The temperature block: device quantities from the parameters and the temperature.
template <class R> struct IgbtTempBlock {
    R Isne = 0, Qbf = 0, Wb4 = 0, Wcm = 0, WcmE = 0, invWcm = 0, Bp = 0, Gb0 = 0, Dq = 0, Cr = 0, BVcbo = 0;
    R Igen0 = 0, Wdep = 0, Qbc = 0, Qbc10 = 0, Nb13inv = 0, Ni2s = 0, Vt = 0, DoverMun = 0, La = 0, Nb17 = 0;
    R Nb13 = 0, Pq = 0, Gq = 0, Wd06 = 0;
};

// Every partial derivative the load's current elements and auxiliary nodes leave.
inline constexpr unsigned kIgbtPartialCount = 42;
// Matrix elements of those partial derivatives, two per element that joins two nodes.
inline constexpr unsigned kIgbtJacobianStampCount = 70;

// The four matrix elements of a two-node branch a-b.
template <class R> struct IgbtBranchElements {
    R* aa = nullptr;
    R* ab = nullptr;
    R* ba = nullptr;
    R* bb = nullptr;
};

template <class T> class IGBTmodel : public GivenModelParent<IGBTmodel<T>, IGBTinstance<T>> {
public:
    using Real = typename T::Real;

    IGBTmodel() = default;
    IGBTmodel(const IGBTmodel&) = default;
    IGBTmodel(IGBTmodel&&) noexcept = default;
    ~IGBTmodel() override = default;

    std::int32_t type = 0; // +1 nigbt, -1 pigbt
    std::array<Real, kIgbtModelRealCount> p{};
    std::uint32_t given = 0;
    bool noiseless = false;
};

// Bits of IGBTinstance::given.
enum IgbtInstanceGiven : std::uint32_t {
    kIgbtOff = 1u << 0,
    kIgbtIcVceGiven = 1u << 1,
    kIgbtIcVgeGiven = 1u << 2,
    kIgbtTempGiven = 1u << 3,
    kIgbtAgdGiven = 1u << 4,
    kIgbtAreaGiven = 1u << 5,
    kIgbtKpGiven = 1u << 6,
    kIgbtTauGiven = 1u << 7,
    kIgbtWbGiven = 1u << 8,
    kIgbtMGiven = 1u << 9,
};

template <class T> class IGBTinstance : public NodalInstance<IGBTinstance<T>, IGBTmodel<T>, 3> {
public:
    using Real = typename T::Real;

    bool Has(std::uint32_t bit) const { return (given & bit) != 0; }
    // An instance without area or multiplier takes part in no analysis.
    bool Active() const { return area > Real(0) && m > Real(0); }
    std::int32_t Node(unsigned k) const { return nodes[k]; }

    std::int32_t stateBase = 0;
    std::array<std::int32_t, kIgbtNodeCount> nodes{};
    IgbtTempBlock<Real> tb;
    InstanceHandle mosHandle = kNoInstance; // the generated VDMOS instance
    InstanceHandle cdgHandle = kNoInstance; // the generated gate-drain capacitor

    Real icVce = 0, icVge = 0, temp = 0, agd = 0, area = 0, kp = 0, tau = 0, wb = 0, m = 0;
    std::uint32_t given = 0;

    // Fixed values of the set-up.
    Real cqs = 0, invTauScaled = 0, cgbb = 0, cbbEe = 0, cbbCol = 0;

    // Matrix elements: the partial derivatives' elements, the unit and
    // recombination diagonals, the three fixed capacitors, q_s, the gmin
    // branches and the differentiator.
    std::array<Real*, kIgbtJacobianStampCount> jacobian{};
    Real* crbDiag = nullptr;
    Real* wbcjDiag = nullptr;
    Real* vebqDiag = nullptr;
    Real* vebdDiag = nullptr;
    Real* qsDiag = nullptr;
    IgbtBranchElements<Real> gateBb, bbEe, bbCol, colEe, bbEmit;
    Real* dvBb = nullptr;
    Real* dvE = nullptr;
    Real* dvDv = nullptr;
    Real* dvBranch = nullptr;
    Real* branchDv = nullptr;
    Real* branchBranch = nullptr;

    // What the last load left: the partial derivatives, element A's companion
    // current, the capacitors' integration pairs, the per-device collector current.
    std::array<Real, kIgbtPartialCount> partials{};
    Real IeqA = 0;
    Real geqGbb = 0, ceqGbb = 0, geqBbCol = 0, ceqBbCol = 0;
    Real Icol = 0;

    std::array<ProbeSlot<T>, 3> probes{}; // Id, Ig, Is
};

TARVEX_EXTERN_DEVICE_RECORDS(IGBT)

} // namespace tarvex

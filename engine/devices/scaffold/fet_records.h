// The record bases of the four-terminal MOSFETs (drain, gate, source, bulk and
// the internal prime nodes): the model's polarity, version text, given bits by
// parameter id and the chain of its size-dependent sets; the instance's node
// cells, state slots, given bits by bit number, drawn geometry, multiplier,
// initial conditions, series conductances, probe slots Id Ig Ib Is, and the
// values a load leaves (per device, before m) for the AC load, noise,
// convergence test, probes and the operating-point listing.
#pragma once

#include "engine/devices/registry/device_record_bases.h"
#include "engine/devices/registry/mos_terminal_elements.h"

#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <string>

namespace tarvex {

// A model's given bits kept by parameter id; the ids run from kFirst.
template <std::uint32_t kFirst, std::size_t kCount> class FetGivenIds {
public:
    bool Given(std::uint32_t id) const { return given.test(id - kFirst); }
    void SetGiven(std::uint32_t id) { given.set(id - kFirst); }

    std::bitset<kCount> given;
};

template <class M, class I, class Set, std::uint32_t kGivenFirst, std::size_t kGivenCount>
class FetModelRecord : public ModelParent<M, I>, public FetGivenIds<kGivenFirst, kGivenCount> {
public:
    std::int32_t type = 0; // 1 n-channel, -1 p-channel
    std::wstring version;
    Set* sizeSets = nullptr; // head of the chain of size-dependent sets (owned by the run's registry)
};

// The length, width and product coefficients of a model's binned parameters,
// indexed like the binned parameters of its size-dependent set.
template <class R, std::size_t kBinned> struct FetBinningCoefficients {
    std::array<R, kBinned> lbin{}, wbin{}, pbin{};
};

// What the load of a BSIM-type channel leaves on the instance: bias-point
// values, the channel, substrate and junction currents with their
// conductances, the intrinsic (c..b, d/dV of the charge of the first node by
// the voltage of the second) and junction capacitances, the bias-dependent
// overlaps, the intrinsic charges and the charge-deficit (NQS) values.
template <class R> struct FetOperatingPoint {
    R von = 0, vdsat = 0, ueff = 0, thetavth = 0, Vgsteff = 0, Vdseff = 0, Abulk = 0, AbovVgst2Vtm = 0;
    R qinv = 0, cd = 0, csub = 0, gm = 0, gds = 0, gmbs = 0, gbd = 0, gbs = 0, cbd = 0, cbs = 0;
    R gbbs = 0, gbgs = 0, gbds = 0;
    R cggb = 0, cgdb = 0, cgsb = 0, cbgb = 0, cbdb = 0, cbsb = 0, cdgb = 0, cddb = 0, cdsb = 0;
    R capbd = 0, capbs = 0, cgdo = 0, cgso = 0, qgate = 0, qbulk = 0, qdrn = 0;
    R cqgb = 0, cqdb = 0, cqsb = 0, cqbb = 0, gtau = 0, gtg = 0, gtd = 0, gts = 0, gtb = 0, taunet = 0;
};

// Bits of FetInstanceRecord::given (bit numbers) for the EKV, level 6 and
// BSIM1/2 instances, which mean the same parameters; level 6 has no m, BSIM1/2
// neither temp nor m.
enum FetInstanceGiven : unsigned {
    kFetGivenTemp = 0,
    kFetGivenL = 1,
    kFetGivenW = 2,
    kFetGivenAd = 3,
    kFetGivenAs = 4,
    kFetGivenNrd = 5,
    kFetGivenNrs = 6,
    kFetGivenPd = 7,
    kFetGivenPs = 8,
    kFetGivenIcvbs = 9,
    kFetGivenIcvds = 10,
    kFetGivenIcvgs = 11,
    kFetGivenM = 12,
};

// Node cells 0-3 are the terminals d g s b, further cells the internal nodes;
// given bits are numbered (Has(n) tests bit n).
template <class M, class I, class T, std::size_t kNodes, class Bits, class Set>
class FetInstanceRecord : public PowerLegs<M, 4>, public FetOperatingPoint<typename T::Real> {
public:
    using Real = typename T::Real;

    std::int32_t* Terminal(std::int32_t i) override { return &nodes[static_cast<std::size_t>(i - 1)]; }

    std::int32_t DNode() const { return nodes[0]; }
    std::int32_t GNode() const { return nodes[1]; }
    std::int32_t SNode() const { return nodes[2]; }
    std::int32_t BNode() const { return nodes[3]; }

    bool Has(unsigned bit) const { return ((given >> bit) & Bits(1)) != 0; }
    void Mark(unsigned bit) { given = static_cast<Bits>(given | (Bits(1) << bit)); }
    // The name the parameter-row setters use.
    void SetGiven(unsigned bit) { Mark(bit); }

    std::uint32_t states = 0; // first state slot
    std::array<std::int32_t, kNodes> nodes{};
    Bits given = 0;

    Real l = 0, w = 0, ad = 0, as = 0, pd = 0, ps = 0, nrd = 0, nrs = 0, m = 0;
    Real icVDS = 0, icVGS = 0, icVBS = 0;
    std::int32_t off = 0, mode = 0, acnqsmod = 0; // mode: 1 forward, -1 drain and source exchanged

    Set* pParam = nullptr;
    Real drainConductance = 0, sourceConductance = 0;

    std::array<ProbeSlot<T>, 4> probes{}; // Id, Ig, Ib, Is
};

// The instance of a MOSFET whose node cells 4 and 5 are d' and s' (d and s
// without a series resistance) and whose load stamps the terminal elements;
// the store moves it and never copies it.
template <class M, class I, class T, std::size_t kNodes, class Set>
class PrimedFetInstanceRecord : public FetInstanceRecord<M, I, T, kNodes, std::uint16_t, Set>,
                                public MosTerminalElements<typename T::Real> {
public:
    using Number = T;
    using Model = M;

    PrimedFetInstanceRecord() = default;
    PrimedFetInstanceRecord(PrimedFetInstanceRecord&&) noexcept = default;
    PrimedFetInstanceRecord(const PrimedFetInstanceRecord&) = delete;
    ~PrimedFetInstanceRecord() override = default;

    std::int32_t DNodePrime() const { return this->nodes[4]; }
    std::int32_t SNodePrime() const { return this->nodes[5]; }
};

} // namespace tarvex

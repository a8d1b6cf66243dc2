// The level 6 MOSFET's operations: parameter tables and setters, set-up (which
// refuses the small-signal analyses), temperature, the parallel load and the
// convergence test (on the solver threads), truncation error, initial
// conditions and the terminal currents of the probes and power legs. The
// level has no AC load, no noise and no operating-point listing.
#pragma once

#include "engine/circuit/device_handles.h"
#include "engine/circuit/solver_state_fwd.h"
#include "engine/devices/fet/mos6/mos6_records.h"
#include "engine/devices/registry/device_descriptor.h"
#include "engine/devices/scaffold/device_frame.h"
#include "engine/devices/scaffold/fet_slots.h"
#include "engine/expr/param_variant.h"
#include "engine/netlist/models/model_types.h"

#include <cstdint>
#include <vector>

namespace tarvex {

// Model parameter ids (rows sharing an id are aliases).
enum Mos6ModelParam : std::uint32_t {
    kM6pVto = 101,
    kM6pKv = 102,
    kM6pNv = 103,
    kM6pKc = 104,
    kM6pNc = 105,
    kM6pNvth = 106,
    kM6pPs = 107,
    kM6pGamma = 108,
    kM6pGamma1 = 109,
    kM6pSigma = 110,
    kM6pPhi = 111,
    kM6pLambda = 112,
    kM6pLambda0 = 113,
    kM6pLambda1 = 114,
    kM6pRd = 115,
    kM6pRs = 116,
    kM6pCbd = 117,
    kM6pCbs = 118,
    kM6pIs = 119,
    kM6pPb = 120,
    kM6pCgso = 121,
    kM6pCgdo = 122,
    kM6pCgbo = 123,
    kM6pCj = 124,
    kM6pMj = 125,
    kM6pCjsw = 126,
    kM6pMjsw = 127,
    kM6pJs = 128,
    kM6pTox = 129,
    kM6pLd = 130,
    kM6pRsh = 131,
    kM6pU0 = 132,
    kM6pFc = 133,
    kM6pNsub = 134,
    kM6pTpg = 135,
    kM6pNss = 136,
    kM6pNmos = 137,
    kM6pPmos = 138,
    kM6pTnom = 139,
    kM6pTabs = 140,
    kM6pTrelLocal = 141,
    kM6pTrelGlobal = 142,
    kM6pLmin = 143,
    kM6pLmax = 144,
    kM6pWmin = 145,
    kM6pWmax = 146,
    kM6pVds = 147,
    kM6pRon = 148,
    kM6pQg = 149,
    kM6pMfg = 150,
};

// Instance parameter ids after the shared ones (FetInstanceParam, 1 to 13).
enum Mos6InstanceParam : std::uint32_t {
    kM6iTemp = 14,
};

inline constexpr std::uint32_t kMos6InstanceParamCount = 14;
inline constexpr std::uint32_t kMos6ModelParamCount = 54;
TARVEX_DEVICE_PARAM_TABLES(MOS6, kMos6InstanceParamCount, kMos6ModelParamCount)

template <class T> InstanceParamSlot<T> MOS6param;
template <class T> ModelParamSlot<T> MOS6mParam;

template <class T> SetupSlot<T> MOS6setup;
template <class T> CircuitSlot<T> MOS6temp;
template <class T> PairsSlot<T> MOS6load;
template <class T> PairsSlot<T> MOS6convTest;
template <class T> TruncationSlot<T> MOS6trunc;
template <class T> CircuitSlot<T> MOS6getic;
template <class T> InstanceValueSlot<T> MOS6Id;
template <class T> InstanceValueSlot<T> MOS6Ig;
template <class T> InstanceValueSlot<T> MOS6Ib;

} // namespace tarvex

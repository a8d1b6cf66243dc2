// The level 2 MOSFET's own operations: its model parameters and setter,
// set-up, temperature and the parallel load with the analytical channel. The
// rest (instance parameters, convergence test, truncation error, initial
// conditions, AC load, noise, probes, power legs and listing columns) is the
// MOSFET family's (mos_device.h) over MOS2instance.
#pragma once

#include "engine/circuit/device_handles.h"
#include "engine/circuit/solver_state_fwd.h"
#include "engine/devices/fet/mos2/mos2_records.h"
#include "engine/devices/fet/mos_shared/mos_device.h"
#include "engine/devices/registry/device_descriptor.h"
#include "engine/expr/param_variant.h"

#include <cstdint>
#include <vector>

namespace tarvex {

// Model parameter ids (rows sharing an id are aliases).
enum Mos2ModelParam : std::uint32_t {
    kMos2pVto = 101,
    kMos2pKp = 102,
    kMos2pGamma = 103,
    kMos2pPhi = 104,
    kMos2pLambda = 105,
    kMos2pRd = 106,
    kMos2pRs = 107,
    kMos2pCbd = 108,
    kMos2pCbs = 109,
    kMos2pIs = 110,
    kMos2pPb = 111,
    kMos2pCgso = 112,
    kMos2pCgdo = 113,
    kMos2pCgbo = 114,
    kMos2pCj = 115,
    kMos2pMj = 116,
    kMos2pCjsw = 117,
    kMos2pMjsw = 118,
    kMos2pJs = 119,
    kMos2pTox = 120,
    kMos2pLd = 121,
    kMos2pRsh = 122,
    kMos2pU0 = 123,
    kMos2pFc = 124,
    kMos2pNsub = 125,
    kMos2pTpg = 126,
    kMos2pNss = 127,
    kMos2pNfs = 128,
    kMos2pDelta = 129,
    kMos2pUexp = 130,
    kMos2pVmax = 131,
    kMos2pXj = 132,
    kMos2pNeff = 133,
    kMos2pUcrit = 134,
    kMos2pNmos = 135,
    kMos2pPmos = 136,
    kMos2pTnom = 137,
    kMos2pKf = 141,
    kMos2pAf = 142,
    kMos2pL = 143,
    kMos2pW = 144,
    kMos2pAd = 145,
    kMos2pAs = 146,
    kMos2pPd = 147,
    kMos2pPs = 148,
    kMos2pNrd = 149,
    kMos2pNrs = 150,
    kMos2pNrg = 151,
    kMos2pNrb = 152,
    kMos2pRg = 153,
    kMos2pRb = 154,
    kMos2pRds = 155,
    kMos2pN = 156,
    kMos2pTt = 157,
    kMos2pUtra = 158,
    kMos2pXqc = 159,
    kMos2pWd = 160,
    kMos2pLmin = 161,
    kMos2pLmax = 162,
    kMos2pWmin = 163,
    kMos2pWmax = 164,
    kMos2pNlev = 165,
    kMos2pGdsnoi = 166,
    kMos2pJssw = 167,
    kMos2pVds = 168,
    kMos2pRon = 169,
    kMos2pQg = 170,
    kMos2pMfg = 171,
    kMos2pPbsw = 172,
    kMos2pK1 = 173,
};
// The groups of rows the levels share (mos_model_rows.h) take these ids in order.
static_assert(kMos2pNrs == kMos2pL + 7 && kMos2pNrb == kMos2pNrg + 1 && kMos2pN == kMos2pRg + 3 &&
              kMos2pJssw == kMos2pNlev + 2);

TARVEX_MODEL_PARAM_TABLE(MOS2, 74)

template <class T>
std::uint32_t MOS2mParam(RegistryCommonState& g, std::uint32_t id, ParamVariant<T>* value, GENmodel* model);
template <class T> void MOS2setup(MatrixFrame<T>* matrix, CKTcircuit<T>* circuit, int* stateCount);
template <class T> void MOS2temp(CKTcircuit<T>* circuit);
template <class T>
void MOS2load(const std::vector<DevicePair>* pairs, CKTcircuit<T>* circuit, SolverWorker<T>* worker);

// The entries the analyses call directly: clearing the off flags, and the
// level 2 columns of the "MOSFET Transistors" section.
template <class T> bool MOS2clearOff(CKTcircuit<T>* circuit) { return MOSclearOff<MOS2instance<T>>(circuit); }
template <class T> void MOS2printOp(CKTcircuit<T>* circuit) { MOSprintColumns<MOS2instance<T>>(circuit); }

} // namespace tarvex

// The level 3 MOSFET's own operations: its model parameters and setter,
// set-up, temperature and the parallel load with the semi-empirical
// short-channel current. The rest (instance parameters, convergence test,
// truncation error, initial conditions, AC load, noise, probes, power legs and
// listing columns) is the MOSFET family's (mos_device.h) over MOS3instance.
#pragma once

#include "engine/circuit/device_handles.h"
#include "engine/circuit/solver_state_fwd.h"
#include "engine/devices/fet/mos3/mos3_records.h"
#include "engine/devices/fet/mos_shared/mos_device.h"
#include "engine/devices/registry/device_descriptor.h"
#include "engine/expr/param_variant.h"

#include <cstdint>
#include <vector>

namespace tarvex {

// Model parameter ids (rows sharing an id are aliases).
enum Mos3ModelParam : std::uint32_t {
    kMos3pVto = 101,
    kMos3pKp = 102,
    kMos3pGamma = 103,
    kMos3pPhi = 104,
    kMos3pRd = 105,
    kMos3pRs = 106,
    kMos3pCbd = 107,
    kMos3pCbs = 108,
    kMos3pIs = 109,
    kMos3pPb = 110,
    kMos3pCgso = 111,
    kMos3pCgdo = 112,
    kMos3pCgbo = 113,
    kMos3pRsh = 114,
    kMos3pCj = 115,
    kMos3pMj = 116,
    kMos3pCjsw = 117,
    kMos3pMjsw = 118,
    kMos3pJs = 119,
    kMos3pTox = 120,
    kMos3pLd = 121,
    kMos3pU0 = 122,
    kMos3pFc = 123,
    kMos3pNsub = 124,
    kMos3pTpg = 125,
    kMos3pNss = 126,
    kMos3pEta = 127,
    kMos3pDelta = 128,
    kMos3pNfs = 129,
    kMos3pTheta = 130,
    kMos3pVmax = 131,
    kMos3pKappa = 132,
    kMos3pNmos = 133,
    kMos3pPmos = 134,
    kMos3pXj = 135,
    kMos3pXd = 138,
    kMos3pAlpha = 139,
    kMos3pInputDelta = 140,
    kMos3pTnom = 141,
    kMos3pTAbs = 142,
    kMos3pTRelLocal = 143,
    kMos3pTRelGobal = 144,
    kMos3pKf = 145,
    kMos3pAf = 146,
    kMos3pL = 147,
    kMos3pW = 148,
    kMos3pAd = 149,
    kMos3pAs = 150,
    kMos3pPd = 151,
    kMos3pPs = 152,
    kMos3pNrd = 153,
    kMos3pNrs = 154,
    kMos3pNrg = 155,
    kMos3pNrb = 156,
    kMos3pRg = 157,
    kMos3pRb = 158,
    kMos3pRds = 159,
    kMos3pN = 160,
    kMos3pTt = 161,
    kMos3pXqc = 162,
    kMos3pWd = 163,
    kMos3pLmin = 164,
    kMos3pLmax = 165,
    kMos3pWmin = 166,
    kMos3pWmax = 167,
    kMos3pNlev = 168,
    kMos3pGdsnoi = 169,
    kMos3pJssw = 170,
    kMos3pVds = 171,
    kMos3pRon = 172,
    kMos3pQg = 173,
    kMos3pMfg = 174,
    kMos3pK1 = 175,
};
// The groups of rows the levels share (mos_model_rows.h) take these ids in order.
static_assert(kMos3pNrs == kMos3pL + 7 && kMos3pNrb == kMos3pNrg + 1 && kMos3pN == kMos3pRg + 3 &&
              kMos3pJssw == kMos3pNlev + 2 && kMos3pAf == kMos3pTnom + 5);

TARVEX_MODEL_PARAM_TABLE(MOS3, 77)

template <class T>
std::uint32_t MOS3mParam(RegistryCommonState& g, std::uint32_t id, ParamVariant<T>* value, GENmodel* model);
template <class T> void MOS3setup(MatrixFrame<T>* matrix, CKTcircuit<T>* circuit, int* stateCount);
template <class T> void MOS3temp(CKTcircuit<T>* circuit);
template <class T>
void MOS3load(const std::vector<DevicePair>* pairs, CKTcircuit<T>* circuit, SolverWorker<T>* worker);

// The entries the analyses call directly: clearing the off flags, and the
// level 3 columns of the "MOSFET Transistors" section.
template <class T> bool MOS3clearOff(CKTcircuit<T>* circuit) { return MOSclearOff<MOS3instance<T>>(circuit); }
template <class T> void MOS3printOp(CKTcircuit<T>* circuit) { MOSprintColumns<MOS3instance<T>>(circuit); }

} // namespace tarvex

// The level 1 MOSFET's operations: its model parameters and setter, set-up,
// temperature and the parallel load (its own), and under the level's names the
// operations it shares with levels 2 and 3 (mos_device.h): instance
// parameters, convergence test, truncation error, initial conditions, AC
// load, noise, probes, power legs and the listing, which the level 1 entry
// opens for the whole "MOSFET Transistors" section.
#pragma once

#include "engine/circuit/device_handles.h"
#include "engine/circuit/solver_state_fwd.h"
#include "engine/devices/fet/mos1/mos1_records.h"
#include "engine/devices/fet/mos_shared/mos_device.h"
#include "engine/devices/registry/device_descriptor.h"
#include "engine/devices/registry/model_functions.h"
#include "engine/expr/param_variant.h"
#include "engine/netlist/models/model_types.h"

#include <complex>
#include <cstdint>
#include <vector>

namespace tarvex {

// Binds the family's MOSFET templates to the level 1 instance type and numbers the level's model
// parameters. The functions that have a body here add no logic: each picks MOS1instance<T> and
// passes its arguments on, so a change in the shared template reaches this level at once. The
// listing entry, model setter, set-up, temperature and load are only declared. Control runs from
// the setter through set-up and temperature to the load, whose results in the instance and the
// circuit's states are what noise and the terminal currents work from.
struct Ndata;

template <class T> using MOS1modelVector = MOSmodelVector<MOS1instance<T>>;
// The circuit's level 1 models with their instances.
template <class T> MOS1modelVector<T>& MOS1models(CKTcircuit<T>* circuit) {
    return MOSmodels<MOS1instance<T>>(circuit);
}
// Clears every live instance's off flag; true when at least one was set.
template <class T> bool MOS1clearOff(CKTcircuit<T>* circuit) {
    return MOSclearOff<MOS1instance<T>>(circuit);
}
// Opens the "MOSFET Transistors" section and adds the level 1 columns.
template <class T> void MOS1printOp(CKTcircuit<T>* circuit);

// The pointer is the family's own table, so the ids MOS1param receives are the family's instance
// ids and not values of Mos1ModelParam.
inline constexpr const ParameterRow* MOS1instanceParams = MOSinstanceParams;
// Model parameter ids (rows sharing an id are aliases).
enum Mos1ModelParam : std::uint32_t {
    kMos1pVto = 101,
    kMos1pKp = 102,
    kMos1pGamma = 103,
    kMos1pPhi = 104,
    kMos1pLambda = 105,
    kMos1pRd = 106,
    kMos1pRs = 107,
    kMos1pCbd = 108,
    kMos1pCbs = 109,
    kMos1pIs = 110,
    kMos1pPb = 111,
    kMos1pCgso = 112,
    kMos1pCgdo = 113,
    kMos1pCgbo = 114,
    kMos1pCj = 115,
    kMos1pMj = 116,
    kMos1pCjsw = 117,
    kMos1pMjsw = 118,
    kMos1pJs = 119,
    kMos1pTox = 120,
    kMos1pLd = 121,
    kMos1pRsh = 122,
    kMos1pU0 = 123,
    kMos1pFc = 124,
    kMos1pNsub = 125,
    kMos1pTpg = 126,
    kMos1pNss = 127,
    // The polarity takes two ids but one field: 128 stores 1 in the model's type and 129 stores
    // -1, both under the same given bit.
    kMos1pNmos = 128,
    kMos1pPmos = 129,
    // First of a run of six, 130 to 135, that ends with kMos1pAf. The shared temperature rows
    // receive only this id, and the assertion below compares just the two ends, so the order
    // inside the run has to be kept by hand.
    kMos1pTnom = 130,
    kMos1pTAbs = 131,
    kMos1pTRelLocal = 132,
    kMos1pTRelGobal = 133,
    kMos1pKf = 134,
    kMos1pAf = 135,
    // Start of the run 136 to 143 for the shared geometry rows. An id inserted before kMos1pNrs
    // would break kMos1pNrs == kMos1pL + 7 and stop the build; new ids belong after the last one.
    kMos1pL = 136,
    kMos1pW = 137,
    kMos1pAd = 138,
    kMos1pAs = 139,
    kMos1pPd = 140,
    kMos1pPs = 141,
    kMos1pNrd = 142,
    kMos1pNrs = 143,
    kMos1pRg = 144,
    kMos1pRb = 145,
    kMos1pRds = 146,
    kMos1pN = 147,
    kMos1pNrg = 148,
    kMos1pNrb = 149,
    kMos1pTt = 150,
    kMos1pWd = 151,
    kMos1pLmin = 152,
    kMos1pLmax = 153,
    kMos1pWmin = 154,
    kMos1pWmax = 155,
    kMos1pNlev = 156,
    kMos1pGdsnoi = 157,
    kMos1pJssw = 158,
    kMos1pVds = 159,
    kMos1pRon = 160,
    kMos1pQg = 161,
    kMos1pMfg = 162,
    // Unlike vt0 and vto, k1 does not share gamma's id: it has its own field and given bit, so a
    // model that sets both keeps both values.
    kMos1pK1 = 163,
};
// The groups of rows the levels share (mos_model_rows.h) take these ids in order.
static_assert(kMos1pNrs == kMos1pL + 7 && kMos1pNrb == kMos1pNrg + 1 && kMos1pN == kMos1pRg + 3 &&
              kMos1pJssw == kMos1pNlev + 2 && kMos1pAf == kMos1pTnom + 5);

// The count has to agree with the 67 in MOS1descriptor and with the size of MOS1modelParamTable.
TARVEX_MODEL_PARAM_TABLE(MOS1, 67)

template <class T>
std::uint32_t MOS1param(RegistryCommonState& g, std::uint32_t id, ParamVariant<T>* value,
                        GENinstance* instance) {
    return MOSparam<MOS1instance<T>>(g, id, value, instance);
}
template <class T>
std::uint32_t MOS1mParam(RegistryCommonState& g, std::uint32_t id, ParamVariant<T>* value, GENmodel* model);

template <class T> void MOS1setup(MatrixFrame<T>* matrix, CKTcircuit<T>* circuit, int* stateCount);
template <class T> void MOS1temp(CKTcircuit<T>* circuit);

// Besides stamping, the load leaves its operating point behind: the channel function writes gm,
// gds, gmbs, region, von and vdsat into the instance. Anything that reads those fields sees the
// values of the last load.
template <class T>
void MOS1load(const std::vector<DevicePair>* pairs, CKTcircuit<T>* circuit, SolverWorker<T>* worker);
template <class T>
void MOS1convTest(const std::vector<DevicePair>* pairs, CKTcircuit<T>* circuit, SolverWorker<T>* worker) {
    MOSconvTest<MOS1instance<T>>(pairs, circuit, worker);
}
template <class T>
void MOS1trunc(GENmodel* model, GENinstance* instance, CKTcircuit<T>* circuit, SolverWorker<T>* worker) {
    MOStrunc<MOS1instance<T>>(model, instance, circuit, worker);
}
template <class T> void MOS1ic(CKTcircuit<T>* circuit) { MOSic<MOS1instance<T>>(circuit); }

template <class T> void MOS1acLoad(GENmodel* model, GENinstance* instance, CKTcircuit<T>* circuit) {
    MOSacLoad<MOS1instance<T>>(model, instance, circuit);
}
template <class T>
void MOS1noise(int mode, GENmodel* model, GENinstance* instance, CKTcircuit<T>* circuit, Ndata* data,
               typename T::Real* total) {
    MOSnoiseSlot<MOS1instance<T>>(mode, model, instance, circuit, data, total);
}

template <class T>
MosTerminalCurrents<typename T::Real> MOS1terminalCurrents(CKTcircuit<T>* circuit, const MOS1instance<T>& here,
                                                           const std::vector<typename T::Real>& v) {
    return MOSterminalCurrents(circuit, here, v);
}

template <class T> typename T::Real MOS1probeId(CKTcircuit<T>* c, GENinstance* i) {
    return MOSprobeId<MOS1instance<T>>(c, i);
}
template <class T> typename T::Real MOS1probeIg(CKTcircuit<T>* c, GENinstance* i) {
    return MOSprobeIg<MOS1instance<T>>(c, i);
}
template <class T> typename T::Real MOS1probeIb(CKTcircuit<T>* c, GENinstance* i) {
    return MOSprobeIb<MOS1instance<T>>(c, i);
}
template <class T> typename T::Real MOS1probeIs(CKTcircuit<T>* c, GENinstance* i) {
    return MOSprobeIs<MOS1instance<T>>(c, i);
}
template <class T> std::complex<typename T::Real> MOS1acId(CKTcircuit<T>* c, GENinstance* i) {
    return MOSacId<MOS1instance<T>>(c, i);
}
template <class T> std::complex<typename T::Real> MOS1acIg(CKTcircuit<T>* c, GENinstance* i) {
    return MOSacIg<MOS1instance<T>>(c, i);
}
template <class T> std::complex<typename T::Real> MOS1acIb(CKTcircuit<T>* c, GENinstance* i) {
    return MOSacIb<MOS1instance<T>>(c, i);
}
template <class T> std::complex<typename T::Real> MOS1acIs(CKTcircuit<T>* c, GENinstance* i) {
    return MOSacIs<MOS1instance<T>>(c, i);
}
template <class T> typename T::Real MOS1vds(CKTcircuit<T>* c, GENinstance* i) {
    return MOSvds<MOS1instance<T>>(c, i);
}
template <class T> typename T::Real MOS1vgs(CKTcircuit<T>* c, GENinstance* i) {
    return MOSvgs<MOS1instance<T>>(c, i);
}
template <class T> typename T::Real MOS1vbs(CKTcircuit<T>* c, GENinstance* i) {
    return MOSvbs<MOS1instance<T>>(c, i);
}

} // namespace tarvex

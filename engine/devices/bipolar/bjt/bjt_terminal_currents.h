// The bipolar transistor's four terminal currents over a chosen solution vector
// (CKTrhsOld for probes and the convergence test's old side, CKTrhs for power
// legs, the listing and its new side): each flows from the external node into
// the device and is rebuilt from the companion model of the last load.
#pragma once

#include "engine/devices/bipolar/bjt/bjt_records.h"

#include <vector>

namespace tarvex {

template <class T> struct CKTcircuit;

template <class T>
typename T::Real BJTcollectorCurrent(CKTcircuit<T>* circuit, const BJTmodel<T>& model,
                                     const BJTinstance<T>& here,
                                     const std::vector<typename T::Real>& solution);
template <class T>
typename T::Real BJTbaseCurrent(CKTcircuit<T>* circuit, const BJTmodel<T>& model, const BJTinstance<T>& here,
                                const std::vector<typename T::Real>& solution);
template <class T>
typename T::Real BJTsubstrateCurrent(CKTcircuit<T>* circuit, const BJTmodel<T>& model,
                                     const BJTinstance<T>& here,
                                     const std::vector<typename T::Real>& solution);
template <class T>
typename T::Real BJTemitterCurrent(CKTcircuit<T>* circuit, const BJTmodel<T>& model,
                                   const BJTinstance<T>& here, const std::vector<typename T::Real>& solution);

} // namespace tarvex

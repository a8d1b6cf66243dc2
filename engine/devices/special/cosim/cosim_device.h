// The co-simulation device's operations and the table of built-in chip
// models it binds to. The partner simulated alongside the circuit is code of
// the engine: nothing is loaded and no process or file is opened.
#pragma once

#include "engine/devices/registry/device_descriptor.h"
#include "engine/devices/scaffold/device_frame.h"
#include "engine/devices/special/cosim/cosim_records.h"

#include <cstdint>
#include <span>
#include <vector>

namespace tarvex {

inline constexpr std::int32_t kCosimType = 39;

// One row of the chip-model table: its name, the function that makes an
// instance's chip state, and the functions the device's slots hand on to.
template <class T> struct ChipModelRow {
    const wchar_t* name;
    void (*init)(COSIMinstance<T>& here);
    ChipModelFns<T> fns;
};

// "QRC7001", then "QRC7002".
template <class T> std::span<const ChipModelRow<T>> ChipModelTable();
template <class T> ChipModelRow<T> QRC7001row();
template <class T> ChipModelRow<T> QRC7002row();

// Whether the circuit holds a co-simulation instance.
template <class T> bool COSIMpresent(CKTcircuit<T>* circuit);
template <class T> void COSIMsetup(MatrixFrame<T>* matrix, CKTcircuit<T>* circuit, int* stateCount);
template <class T> void COSIMload(GENmodel* model, GENinstance* instance, CKTcircuit<T>* circuit);
template <class T>
void COSIMtrunc(GENmodel* model, GENinstance* instance, CKTcircuit<T>* circuit, SolverWorker<T>* worker);
template <class T> void COSIMaccept(CKTcircuit<T>* circuit);
template <class T>
void COSIMconvTest(const std::vector<DevicePair>* pairs, CKTcircuit<T>* circuit, SolverWorker<T>* worker);

} // namespace tarvex

// What the device tests' hand-made circuits share: ground bound to "0", an
// empty matrix, the nominal temperature (300.15 K) and a DC pass, one model of
// the device type the test fills in directly, nodes made by name, and the
// device's load slot run on one worker into the cleared matrix.
#pragma once

#include "engine/circuit/analysis_modes.h"
#include "engine/circuit/circuit.h"
#include "engine/circuit/circuit_matrix.h"
#include "engine/circuit/solver_workers.h"
#include "engine/devices/registry/circuit_store.h"
#include "engine/devices/registry/device_table.h"
#include "engine/netlist/nodes/node_name_table.h"
#include "engine/netlist/subckt/hier_names.h"
#include "engine/sparse/sparse_matrix.h"
#include "tests/support/matrix_values.h"
#include "tests/support/run_state.h"

#include <algorithm>
#include <cstdint>
#include <cwchar>
#include <string>
#include <vector>

namespace tarvex::test_support {

template <class T, class ModelRecord, class InstanceRecord, std::int32_t Type>
struct HandCircuit : TestState<T> {
    using R = RealOf<T>;
    CKTcircuit<T>* ckt = nullptr;
    ModelHandle handle = 0;

    explicit HandCircuit(const wchar_t* modelName) {
        ckt = this->OpenParse();
        BindGroundNodeName(ckt, L"0", this->Tables());
        ckt->matrix = spCreate(this->g, 0, 0);
        ckt->temp = 300.15;
        ckt->tnom = 300.15;
        ckt->mode = MODEDCOP | MODEINITFLOAT;
        std::wstring name = modelName;
        handle = CKTmodCrt(ckt, Type, name, kNoModel);
    }

    ModelRecord& Model() { return static_cast<ModelRecord&>(*CircuitDevices(ckt).ModelAt(handle)); }

    // The node's number, made on first use ("0" is ground).
    std::int32_t Node(const wchar_t* name) {
        if (std::wcscmp(name, L"0") == 0) return 0;
        return static_cast<std::int32_t>(
            FindOrCreateNode(ckt, name, std::wcslen(name), this->Tables(), false, nullptr).first->number);
    }

    // A new instance of the model. Make every instance before reading them: later
    // ones may move the earlier records.
    InstanceHandle NewInstance(const wchar_t* name) {
        return CKTcrtElt(ckt, handle, name, std::wcslen(name)).second;
    }
    InstanceRecord& At(InstanceHandle h) {
        return static_cast<InstanceRecord&>(*CircuitDevices(ckt).InstanceAt(h));
    }

    R Element(std::int32_t row, std::int32_t col, bool imaginary = false) {
        MatrixElement<T>* e = spFindElement(*ckt->matrix, row, col);
        return e ? (imaginary ? e->Imag : e->Real) : R(0);
    }

    // Every matrix element and the right-hand side zero, as before a load.
    void Clear() {
        ZeroMatrixValues(*ckt->matrix);
        std::fill(ckt->rhs.begin(), ckt->rhs.end(), R(0));
    }

    // One of the device's parallel slots (load, convergence test) over all its
    // instances on one worker.
    void RunSlot(void (*slot)(const std::vector<DevicePair>*, CKTcircuit<T>*, SolverWorker<T>*)) {
        const std::int32_t type = Type;
        const std::vector<DevicePair> pairs = CircuitDevices(ckt).GatherPairs(&type, 1);
        SolverWorker<T> worker;
        worker.stride = 1;
        slot(&pairs, ckt, &worker);
    }
    // The matrix cleared, then the device's load slot.
    void ClearAndLoad(void (*load)(const std::vector<DevicePair>*, CKTcircuit<T>*, SolverWorker<T>*)) {
        Clear();
        RunSlot(load);
    }
};

} // namespace tarvex::test_support

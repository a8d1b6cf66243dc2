// The behavioural source's expression variables: their binding to the circuit
// at set-up (node voltages and branch currents get matrix elements, currents of
// devices without a branch are read from the devices' probes and count as
// constants within a Newton iteration) and their values at each evaluation.
#include "engine/circuit/circuit.h"
#include "engine/circuit/hier_display_names.h"
#include "engine/core/raise_format.h"
#include "engine/core/tarvex_error.h"
#include "engine/devices/passive/asrc/asrc_device.h"
#include "engine/devices/passive/asrc/asrc_load_support.h"
#include "engine/devices/registry/circuit_store.h"
#include "engine/devices/registry/device_descriptor.h"
#include "engine/devices/registry/device_descriptor_table.h"
#include "engine/devices/registry/device_refs.h"
#include "engine/devices/registry/device_table.h"
#include "engine/devices/registry/dropped_names.h"
#include "engine/expr/expr_kinds.h"
#include "engine/expr/parse_tree.h"
#include "engine/expr/source_derivatives.h"
#include "engine/netlist/solver_globals.h"
#include "engine/sparse/sparse_matrix.h"

#include <string>

namespace tarvex {

namespace {

template <class T> ProbeSlot<T>* ProbeSlotOf(GENinstance* record, std::uint64_t place) {
    return reinterpret_cast<ProbeSlot<T>*>(reinterpret_cast<unsigned char*>(record) + place);
}

// Appends the matrix elements of one node or branch variable with equation x, in
// the order the load stamps them: a voltage-type source places its incidence
// before its first variable and then one element in its branch row per
// variable; a current-type source two elements per variable, in its two rows.
template <class T> class ElementWalk {
public:
    ElementWalk(MatrixFrame<T>* matrix, ASRCinstance<T>& here) : m_matrix(*matrix), m_here(here) {}

    void Add(std::int32_t x) {
        const std::int32_t p = m_here.nodes[0];
        const std::int32_t n = m_here.nodes[1];
        auto& elements = m_here.elements;
        if (m_here.kind == kAsrcVoltage) {
            const std::int32_t b = m_here.branch;
            if (m_first) {
                elements.push_back(spGetElement(m_matrix, p, b));
                elements.push_back(spGetElement(m_matrix, n, b));
                elements.push_back(spGetElement(m_matrix, b, n));
                elements.push_back(spGetElement(m_matrix, b, p));
                m_first = false;
            }
            elements.push_back(spGetElement(m_matrix, b, x));
        } else {
            elements.push_back(spGetElement(m_matrix, p, x));
            elements.push_back(spGetElement(m_matrix, n, x));
            m_here.ctrlEquations.push_back(static_cast<std::uint32_t>(x));
        }
    }

private:
    MatrixFrame<T>& m_matrix;
    ASRCinstance<T>& m_here;
    bool m_first = true;
};

// A current reference without a branch of its own: bound to the probe of the
// device of that name, or to nothing when the device was shorted out.
template <class T>
void BindDeviceCurrent(CKTcircuit<T>* circuit, ASRCinstance<T>& here, std::size_t k,
                       std::wstring_view reference, std::wstring_view device) {
    SolverGlobals<T>& g = OwnerOf(circuit);
    CompiledExpression<T>& e = *here.expression;
    DeviceTable<T>& devices = CircuitDevices(circuit);
    const InstanceHandle h = devices.FindInstance(device.data(), device.size(), -1);
    if (h == kNoInstance) {
        if (!NameListContains(g, device.data(), device.size()))
            RaiseTarvexErrorStrStr(L"{:s} calls unknown device named {:s}", AsrcDisplayName(here.name),
                                   device);
        e.vars[k] = DeviceQuantityRef{};
    } else {
        const std::int32_t type = InstanceHandleType(h);
        const int q = ASRCmatchProbeName<T>(type, reference, here.name);
        const std::uint64_t place = DeviceDescriptorTable<T>()[type]->probes[q].place;
        // A quantity the device keeps no value for cannot be read.
        if (place == kNoProbePlace) RaiseDeviceCurrentNotAvailable(AsrcDisplayName(here.name), reference);
        ProbeSlotOf<T>(devices.InstanceAt(h), place)->requested = true;
        e.vars[k] = DeviceQuantityRef{q, h};
    }
    e.varKinds[k] = kTermDeviceQuantity;
    MarkHeldVariableInExpression(g, &e, static_cast<std::int32_t>(k));
}

} // namespace

template <class T>
void ASRCresolveVariables(MatrixFrame<T>* matrix, CKTcircuit<T>* circuit, ASRCinstance<T>& here) {
    CompiledExpression<T>& e = *here.expression;
    ElementWalk<T> walk(matrix, here);
    for (std::size_t k = 0; k < e.vars.size(); ++k) {
        const std::int32_t kind = e.varKinds[k];
        if (kind == VAR_NODE) {
            walk.Add(static_cast<std::int32_t>(AsNode(e.vars[k])));
        } else if (kind == VAR_CURRENT && HasInteger(e.vars[k])) {
            walk.Add(static_cast<std::int32_t>(AsInteger(e.vars[k])));
        } else if (kind == VAR_CURRENT) {
            const std::wstring reference = AsText(e.vars[k]);
            const std::wstring_view device = ExprCallArgs(reference);
            here.refBranch = static_cast<std::int32_t>(
                FindBranchEquation(CircuitDevices(circuit), circuit, device.data(), device.size()));
            if (here.refBranch != 0) {
                e.vars[k] = static_cast<std::int64_t>(here.refBranch);
                walk.Add(here.refBranch);
            } else {
                BindDeviceCurrent(circuit, here, k, reference, device);
            }
        }
    }
}

template <class T>
void ASRCvariableValues(CKTcircuit<T>* circuit, const ASRCinstance<T>& here, typename T::Real* values) {
    using R = typename T::Real;
    const CompiledExpression<T>& e = *here.expression;
    const auto& solution = circuit->CKTrhsOld;
    for (std::size_t k = 0; k < e.vars.size(); ++k) {
        const ParamVariant<T>& v = e.vars[k];
        switch (e.varKinds[k]) {
        case VAR_NODE:
            values[k] = solution[AsNode(v)];
            break;
        case VAR_CURRENT:
            values[k] = solution[static_cast<std::size_t>(AsInteger(v))];
            break;
        case kTermDeviceQuantity:
            values[k] = DevQuantityValue(v, circuit);
            break;
        case VAR_NAME: {
            const std::wstring& name = AsText(v);
            if (name == L"time") {
                // The operating point found by pseudo-transient stepping is the one at time 0.
                values[k] = circuit->CKTpseudoTransientActive ? R(0) : static_cast<R>(circuit->CKTtime);
            } else if (name == L"temp") {
                values[k] = static_cast<R>(circuit->temp) - R(273.15);
            } else {
                RaiseTarvexErrorStrStr(L"{:s}: Unknown quantity in expression: {:s}",
                                       AsrcDisplayName(here.name), name);
            }
            break;
        }
        default:
            RaiseInternalError(9);
        }
    }
}

template <class T>
int ASRCmatchProbeName(std::int32_t type, std::wstring_view reference, std::wstring_view instanceName) {
    std::wstring display;
    HierVarNameCap(display, instanceName);
    return DevQuantityIndex<T>(type, reference, display);
}

#define TARVEX_ASRC_VARIABLES_INSTANTIATE(T)                                                                 \
    template void ASRCresolveVariables<T>(MatrixFrame<T>*, CKTcircuit<T>*, ASRCinstance<T>&);                \
    template void ASRCvariableValues<T>(CKTcircuit<T>*, const ASRCinstance<T>&, typename T::Real*);          \
    template int ASRCmatchProbeName<T>(std::int32_t, std::wstring_view, std::wstring_view);

TARVEX_ASRC_VARIABLES_INSTANTIATE(solver_traits::Binary64T)
TARVEX_ASRC_VARIABLES_INSTANTIATE(solver_traits::Binary80T)

} // namespace tarvex

// A diode circuit put together by hand for the tests of the load, the AC load,
// noise, probes and listing: one model, its instances with their nodes and
// matrix elements, and the device-temperature values filled in directly, as
// for a diode at the nominal temperature (vt = 300.15 K * k/q).
#pragma once

#include "engine/circuit/analysis_modes.h"
#include "engine/circuit/circuit.h"
#include "engine/circuit/circuit_matrix.h"
#include "engine/devices/bipolar/dio/dio_device.h"
#include "engine/devices/registry/circuit_store.h"
#include "engine/devices/registry/device_table.h"
#include "engine/netlist/nodes/node_name_table.h"
#include "engine/netlist/subckt/hier_names.h"
#include "engine/sparse/sparse_matrix.h"
#include "tests/support/physical_constants.h"
#include "tests/support/run_state.h"

#include <cmath>
#include <cwchar>
#include <string>

namespace tarvex::test_support {

template <class T> struct DioHandCircuit : TestState<T> {
    using R = RealOf<T>;
    CKTcircuit<T>* ckt = nullptr;
    ModelHandle handle = 0;

    DioHandCircuit() {
        ckt = this->OpenParse();
        BindGroundNodeName(ckt, L"0", this->Tables());
        ckt->matrix = spCreate(this->g, 0, 0);
        ckt->temp = 300.15;
        ckt->tnom = 300.15;
        ckt->mode = MODEDCOP | MODEINITFLOAT;
        std::wstring name = L"dx";
        handle = CKTmodCrt(ckt, kDioType, name, kNoModel);
        DIOmodel<T>& m = Model();
        m.is = R(1e-14);
        m.n = 1;
        m.m = R(0.5);
        m.SetGiven(kDioIsGiven);
    }

    DIOmodel<T>& Model() { return static_cast<DIOmodel<T>&>(*CircuitDevices(ckt).ModelAt(handle)); }

    std::int32_t Node(const wchar_t* name) {
        if (std::wcscmp(name, L"0") == 0) return 0;
        return static_cast<std::int32_t>(
            FindOrCreateNode(ckt, name, std::wcslen(name), this->Tables(), false, nullptr).first->number);
    }

    // Adds an instance from a to b (posPrime = a); returns its handle. Make every
    // instance before Finish(): later ones may move the earlier records.
    InstanceHandle Add(const wchar_t* name, const wchar_t* a, const wchar_t* b) {
        auto [instance, h] = CKTcrtElt(ckt, handle, name, std::wcslen(name));
        auto& d = static_cast<DIOinstance<T>&>(*instance);
        d.nodes = {Node(a), Node(b), Node(a), 0, 0};
        d.m = 1;
        d.n = 1;
        d.area = 1;
        d.areaM = 1;
        d.temp = R(300.15);
        d.noSidewall = 1;
        return h;
    }

    DIOinstance<T>& At(InstanceHandle h) {
        return static_cast<DIOinstance<T>&>(*CircuitDevices(ckt).InstanceAt(h));
    }

    // Temperature values at tnom from the model and the instance's m, area and n.
    void Temperature(DIOinstance<T>& d) {
        const DIOmodel<T>& m = Model();
        const R vt = R(kVt);
        d.tIs = m.is;
        d.tVj = m.vj;
        d.tCj = m.cjo;
        d.tDepCap = m.fc * m.vj;
        d.nVt = m.n * vt;
        d.invNVt = R(1) / (m.n * vt);
        d.tVcrit = m.n * vt * std::log(m.n * vt / (m.is * R(1.4142135623730951)));
        d.tBV = m.bv;
        d.nbvVt = vt;
        d.invNbvVt = R(1) / vt;
        d.areaM = d.area * d.m;
        d.gSpr = m.rs != R(0) ? d.areaM / m.rs / d.n : R(0);
    }

    // Node numbers, matrix elements, state entries and vectors of every instance.
    void Finish() {
        int states = 0;
        for (auto& entry : DIOmodels(ckt))
            for (DIOinstance<T>& d : entry.instances) {
                MatrixFrame<T>& mx = *ckt->matrix;
                const std::int32_t p = d.nodes[0], n = d.nodes[1], pp = d.nodes[2];
                d.posPos = spGetElement(mx, p, p);
                d.negNeg = spGetElement(mx, n, n);
                d.posPrimePosPrime = spGetElement(mx, pp, pp);
                d.posPosPrime = spGetElement(mx, p, pp);
                d.posPrimePos = spGetElement(mx, pp, p);
                d.posPrimeNeg = spGetElement(mx, pp, n);
                d.negPosPrime = spGetElement(mx, n, pp);
                d.state = static_cast<std::uint32_t>(states);
                states += 12;
                Temperature(d);
            }
        for (auto& s : ckt->states)
            s.assign(static_cast<std::size_t>(states), R(0));
        NIreinit(*ckt);
    }

    R Element(std::int32_t row, std::int32_t col, bool imaginary = false) {
        MatrixElement<T>* e = spFindElement(*ckt->matrix, row, col);
        return e ? (imaginary ? e->Imag : e->Real) : R(0);
    }

    // Clears the matrix and right-hand side and runs the load on one worker.
    void Load() {
        MatrixFrame<T>& m = *ckt->matrix;
        for (std::int32_t col = 1; col <= m.Size; ++col)
            for (MatrixElement<T>* e = m.FirstInCol[col]; e; e = e->NextInCol)
                e->Real = e->Imag = 0;
        std::fill(ckt->rhs.begin(), ckt->rhs.end(), R(0));
        const std::int32_t type = kDioType;
        const std::vector<DevicePair> pairs = CircuitDevices(ckt).GatherPairs(&type, 1);
        SolverWorker<T> worker;
        worker.stride = 1;
        DIOload<T>(&pairs, ckt, &worker);
    }
};

} // namespace tarvex::test_support

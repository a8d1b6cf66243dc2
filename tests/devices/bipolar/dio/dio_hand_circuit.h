// A diode circuit put together by hand for the tests of the load, the AC load,
// noise, probes and listing: one model, its instances with their nodes and
// matrix elements, and the device-temperature values filled in directly, as
// for a diode at the nominal temperature (vt = 300.15 K * k/q).
#pragma once

#include "engine/circuit/circuit.h"
#include "engine/circuit/circuit_matrix.h"
#include "engine/devices/bipolar/dio/dio_device.h"
#include "engine/devices/registry/circuit_store.h"
#include "engine/devices/registry/device_table.h"
#include "engine/sparse/sparse_matrix.h"
#include "tests/support/hand_circuit.h"
#include "tests/support/physical_constants.h"

#include <cmath>
#include <cwchar>
#include <string>

namespace tarvex::test_support {

template <class T> struct DioHandCircuit : HandCircuit<T, DIOmodel<T>, DIOinstance<T>, kDioType> {
    using Base = HandCircuit<T, DIOmodel<T>, DIOinstance<T>, kDioType>;
    using Base::ckt;
    using Base::Node;
    using typename Base::R;

    DioHandCircuit() : Base(L"dx") {
        DIOmodel<T>& m = this->Model();
        m.is = R(1e-14);
        m.n = 1;
        m.m = R(0.5);
        m.SetGiven(kDioIsGiven);
    }

    // Adds an instance from a to b (posPrime = a); returns its handle. Make every
    // instance before Finish(): later ones may move the earlier records.
    InstanceHandle Add(const wchar_t* name, const wchar_t* a, const wchar_t* b) {
        const InstanceHandle h = this->NewInstance(name);
        DIOinstance<T>& d = this->At(h);
        d.nodes = {Node(a), Node(b), Node(a), 0, 0};
        d.m = 1;
        d.n = 1;
        d.area = 1;
        d.areaM = 1;
        d.temp = R(300.15);
        d.noSidewall = 1;
        return h;
    }

    // Temperature values at tnom from the model and the instance's m, area and n.
    void Temperature(DIOinstance<T>& d) {
        const DIOmodel<T>& m = this->Model();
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

    // Clears the matrix and right-hand side and runs the load on one worker.
    void Load() { this->ClearAndLoad(&DIOload<T>); }
};

} // namespace tarvex::test_support

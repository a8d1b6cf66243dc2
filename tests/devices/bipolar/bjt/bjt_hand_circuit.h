// A bipolar transistor circuit put together by hand for the tests of the load,
// the convergence test, probes and listing: one model, its instances with their
// nodes, matrix elements and state entries, and the temperature values filled
// in directly as for a device at the nominal temperature (vt = 300.15 K * k/q).
// Internal nodes are given by name; a name equal to the terminal's aliases it.
#pragma once

#include "engine/circuit/circuit.h"
#include "engine/circuit/circuit_matrix.h"
#include "engine/devices/bipolar/bjt/bjt_device.h"
#include "engine/devices/registry/circuit_store.h"
#include "engine/devices/registry/device_table.h"
#include "engine/sparse/sparse_matrix.h"
#include "tests/support/hand_circuit.h"
#include "tests/support/physical_constants.h"

#include <cmath>
#include <cwchar>
#include <string>

namespace tarvex::test_support {

// Every node name of BjtNodeNames: the terminals, then the internal nodes.
inline constexpr const wchar_t* kAllBjtNodes[] = {L"c", L"b", L"e", L"s", L"cp", L"cq", L"bp", L"ep"};

struct BjtNodeNames {
    const wchar_t* c;
    const wchar_t* b;
    const wchar_t* e;
    const wchar_t* s = L"0";
    const wchar_t* cp = nullptr; // C' (null: C)
    const wchar_t* cq = nullptr; // Cq (null: C')
    const wchar_t* bp = nullptr; // B' (null: B)
    const wchar_t* ep = nullptr; // E' (null: E)
};

template <class T> struct BjtHandCircuit : HandCircuit<T, BJTmodel<T>, BJTinstance<T>, kBjtType> {
    using Base = HandCircuit<T, BJTmodel<T>, BJTinstance<T>, kBjtType>;
    using Base::ckt;
    using Base::Node;
    using typename Base::R;

    // An NPN (type +1) or PNP (-1) model with is = 1e-16, bf = 100, br = 1 and the
    // set-up defaults the load reads.
    explicit BjtHandCircuit(int type = 1) : Base(L"qx") {
        BJTmodel<T>& m = this->Model();
        m.type = type;
        m.is = m.ibe = m.ibc = R(1e-16);
        m.bf = 100;
        m.br = 1;
        m.nf = m.nr = 1;
        m.ne = R(1.5);
        m.nc = 2;
        m.nk = R(0.5);
        m.vje = m.vjc = m.vjs = R(0.75);
        m.mje = m.mjc = R(0.33);
        m.xcjc = 1;
        m.xcjs = 1;
        m.fc = R(0.5);
        m.ns = 1;
        m.nbvcbo = 5;
        m.gamma = R(1e-11);
        m.vo = 10;
    }

    // Make every instance before Finish(): later ones may move the earlier records.
    InstanceHandle Add(const wchar_t* name, const BjtNodeNames& n) {
        const InstanceHandle h = this->NewInstance(name);
        BJTinstance<T>& q = this->At(h);
        q.colNode = Node(n.c);
        q.baseNode = Node(n.b);
        q.emitNode = Node(n.e);
        q.substNode = Node(n.s);
        q.colPrimeNode = n.cp ? Node(n.cp) : q.colNode;
        q.quasiNode = n.cq ? Node(n.cq) : q.colPrimeNode;
        q.basePrimeNode = n.bp ? Node(n.bp) : q.baseNode;
        q.emitPrimeNode = n.ep ? Node(n.ep) : q.emitNode;
        q.m = 1;
        q.area = 1;
        q.temp = R(300.15);
        return h;
    }

    // Temperature values at tnom from the model (resistances, capacitances and
    // the epi constants as the model gives them).
    void Temperature(BJTinstance<T>& q) {
        const BJTmodel<T>& m = this->Model();
        const R vt = R(kVt);
        q.tIbe = m.ibe;
        q.tIbc = m.ibc;
        q.tIss = m.iss * q.area;
        q.tBF = m.bf;
        q.tBR = m.br;
        q.tIse = m.ise;
        q.tIsc = m.isc;
        q.tCje = m.cje;
        q.tVje = m.vje;
        q.tCjc = m.cjc;
        q.tVjc = m.vjc;
        q.tFcVje = m.fc * m.vje;
        q.tFcVjc = m.fc * m.vjc;
        q.tVcritBE = vt * std::log(vt / (R(1.4142135623730951) * m.ibe));
        q.tVcritBC = vt * std::log(vt / (R(1.4142135623730951) * m.ibc));
        q.tNcVt = m.nc * vt;
        q.tNeVt = m.ne * vt;
        q.tNsVt = m.ns * vt;
        q.tRb = m.rb;
        q.tRbm = m.rbm;
        q.tRe = m.re;
        q.tGe = m.re != R(0) ? R(1) / m.re : R(0);
        q.tGc = m.rc != R(0) ? R(1) / m.rc : R(0);
        q.tInvVaf = m.vaf != R(0) ? R(1) / m.vaf : R(0);
        q.tInvVar = m.var != R(0) ? R(1) / m.var : R(0);
        q.tInvIkf = m.ikf != R(0) ? R(1) / m.ikf : R(0);
        q.tGamma = m.gamma;
        q.tRco = m.rco;
        q.tVo = m.vo;
        q.tQoverKT = R(1) / vt;
        q.tQuasiFactor = m.vo != R(0) ? q.tQoverKT * m.rco / m.vo : R(0);
        q.tBvcbo = m.bvcbo;
    }

    // Matrix elements, state entries and vectors of every instance with m != 0.
    void Finish() {
        int states = 0;
        MatrixFrame<T>& mx = *ckt->matrix;
        const BJTmodel<T>& m = this->Model();
        for (auto& entry : BJTmodels(ckt))
            for (BJTinstance<T>& q : entry.instances) {
                Temperature(q);
                if (q.m == R(0)) continue;
                const std::int32_t C = q.colNode, B = q.baseNode, E = q.emitNode, S = q.substNode;
                const std::int32_t Cp = q.colPrimeNode, Cq = q.quasiNode, Bp = q.basePrimeNode,
                                   Ep = q.emitPrimeNode;
                const auto el = [&](std::int32_t r, std::int32_t c) { return spGetElement(mx, r, c); };
                q.colPrimeColPtr = el(Cp, C);
                q.colColPrimePtr = el(C, Cp);
                q.colQuasiPtr = el(C, Cq);
                q.baseBasePrimePtr = el(B, Bp);
                q.emitEmitPrimePtr = el(E, Ep);
                q.quasiColPtr = el(Cq, C);
                q.quasiBasePrimePtr = el(Cq, Bp);
                q.quasiEmitPrimePtr = el(Cq, Ep);
                q.basePrimeBasePtr = el(Bp, B);
                q.basePrimeQuasiPtr = el(Bp, Cq);
                q.basePrimeEmitPrimePtr = el(Bp, Ep);
                q.emitPrimeEmitPtr = el(Ep, E);
                q.emitPrimeQuasiPtr = el(Ep, Cq);
                q.emitPrimeBasePrimePtr = el(Ep, Bp);
                q.colColPtr = el(C, C);
                q.baseBasePtr = el(B, B);
                q.emitEmitPtr = el(E, E);
                q.quasiQuasiPtr = el(Cq, Cq);
                q.basePrimeBasePrimePtr = el(Bp, Bp);
                q.emitPrimeEmitPrimePtr = el(Ep, Ep);
                q.baseQuasiPtr = el(B, Cq);
                q.quasiBasePtr = el(Cq, B);
                q.substSubstPtr = el(S, S);
                const std::int32_t X = m.lateral ? Bp : m.extsub == 0 ? Cq : m.extsub == 1 ? Cp : C;
                q.substConSubstPtr = el(X, S);
                q.substSubstConPtr = el(S, X);
                if (!m.lateral && m.Given(kBjtXcjsGiven)) {
                    q.colSubstPtr = el(C, S);
                    q.substColPtr = el(S, C);
                }
                q.colPrimeBasePrimePtr = el(Cp, Bp);
                q.colPrimeColPrimePtr = el(Cp, Cp);
                q.quasiColPrimePtr = el(Cq, Cp);
                q.colPrimeQuasiPtr = el(Cp, Cq);
                q.basePrimeColPrimePtr = el(Bp, Cp);
                if (m.Given(kBjtXcjc2Given)) {
                    q.baseColPtr = el(B, C);
                    q.colBasePtr = el(C, B);
                }
                q.stateBase = static_cast<std::uint32_t>(states);
                states += kBjtStatesPerInstance;
            }
        for (auto& s : ckt->states)
            s.assign(static_cast<std::size_t>(states), R(0));
        NIreinit(*ckt);
    }

    void SetVoltage(const wchar_t* node, double v) {
        const auto k = static_cast<std::size_t>(Node(node));
        ckt->CKTrhsOld[k] = R(v);
    }

    // The junction voltages (NPN polarity) of the previous iterate, so that a
    // load at that point takes no limited step.
    void Settle(InstanceHandle h, double vbe, double vbc) {
        const std::size_t st = this->At(h).stateBase;
        ckt->states[0][st + kBjtVbe] = R(vbe);
        ckt->states[0][st + kBjtVbc] = R(vbc);
        ckt->states[0][st + kBjtVbcx] = R(vbc);
    }

    R Element(const wchar_t* row, const wchar_t* col) {
        MatrixElement<T>* e = spFindElement(*ckt->matrix, Node(row), Node(col));
        return e ? e->Real : R(0);
    }
    R Rhs(const wchar_t* node) { return ckt->rhs[static_cast<std::size_t>(Node(node))]; }

    // Clears the matrix and right-hand side and runs the load on one worker.
    void Load() { this->ClearAndLoad(&BJTload<T>); }
};

} // namespace tarvex::test_support

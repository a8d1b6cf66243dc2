// A small circuit of behavioural sources for the load tests: B cards read by
// the card reader onto a test circuit with resistors and voltage sources, the
// set-ups in type order, and the behavioural load alone on one worker that
// writes the matrix at once.
#pragma once

#include "engine/core/sized_alloc.h"
#include "engine/devices/passive/asrc/asrc_device.h"
#include "engine/netlist/cards/card.h"
#include "tests/support/matrix_values.h"
#include "tests/support/passive_circuit.h"

#include <cwchar>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace tarvex::test_support {

template <class T> struct AsrcCircuit : PassiveCircuit<T> {
    using R = RealOf<T>;
    using PassiveCircuit<T>::ckt;

    std::vector<CardListOwner> cards; // the cards outlive their instances

    // Reads a B card; the nodes its expression reads must exist before it.
    ASRCinstance<T>& Source(const wchar_t* text, std::initializer_list<const wchar_t*> reads = {}) {
        for (const wchar_t* node : reads)
            this->Node(node);
        cards.emplace_back(NewCard(SizedWcsdup(text), 1, 0, 0));
        const InstanceHandle h = ReadBSourceCard(ckt, this->Tables(), cards.back().get());
        return static_cast<ASRCinstance<T>&>(*CircuitDevices(ckt).InstanceAt(h));
    }
    using PassiveCircuit<T>::Source;

    // Set-ups and temperatures, then every solution value, states and vectors sized.
    void Ready() {
        ASRCsetup(ckt->matrix, ckt, &this->stateCount);
        PassiveCircuit<T>::Setup();
        ASRCmaxTerms(ckt);
    }

    // Clears the matrix and right-hand side and loads the behavioural sources only.
    void LoadSources() {
        ZeroMatrixValues(*ckt->matrix);
        std::fill(ckt->rhs.begin(), ckt->rhs.end(), R(0));
        this->LoadSlot(kBehavioralSourceType, &ASRCload<T>);
    }

    // The convergence test over every behavioural source; true when it passed.
    bool Converged() {
        ckt->nonConvergence.store(0);
        ckt->CKTtroubleElt = 0;
        this->LoadSlot(kBehavioralSourceType, &ASRCconvTest<T>);
        return ckt->nonConvergence.load() == 0;
    }

    R Rhs(const wchar_t* node) { return ckt->rhs[static_cast<std::size_t>(this->Node(node))]; }
    R At(const wchar_t* row, const wchar_t* col) { return this->At(this->Node(row), this->Node(col)); }
    using PassiveCircuit<T>::At;
};

} // namespace tarvex::test_support

// MOSFET level 1-3 device tests: a deck parsed through the flat-deck pass into
// a circuit of either number type, then the level's set-up and temperature run
// directly, and its load run on one worker at node voltages the test chooses
// (the load deck of tests/support/fet_load_deck.h).
#pragma once

#include "engine/circuit/analysis_modes.h"
#include "engine/circuit/circuit.h"
#include "engine/circuit/solver_workers.h"
#include "engine/devices/fet/mos_shared/mos_device.h"
#include "engine/devices/registry/device_type_list.h"
#include "tests/support/fet_load_deck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace tarvex::test_support {

template <class I, typename FetDeckSlots<MosNumber<I>>::Setup SetupSlot,
          typename FetDeckSlots<MosNumber<I>>::Temperature TempSlot,
          typename FetDeckSlots<MosNumber<I>>::Load LoadSlot>
struct MosDeck : FetLoadDeck<MosNumber<I>, typename I::Model, I, ModelTypeIndex<typename I::Model>::value,
                             SetupSlot, TempSlot, LoadSlot> {
    using T = MosNumber<I>;
    using Base = FetLoadDeck<T, typename I::Model, I, ModelTypeIndex<typename I::Model>::value, SetupSlot,
                             TempSlot, LoadSlot>;
    using Base::Ckt;
    using Base::ModelOf;
    using Base::stateCount;
    using typename Base::R;

    std::int32_t Node(const wchar_t* node) { return this->NodeOf(node); }

    // Node voltages of the iterate; nodes not named read 0.
    void SetVoltages(const std::map<std::wstring, double>& volts) {
        std::fill(Ckt()->CKTrhsOld.begin(), Ckt()->CKTrhsOld.end(), R(0));
        for (const auto& [name, value] : volts)
            Ckt()->CKTrhsOld[static_cast<std::size_t>(Node(name.c_str()))] = static_cast<R>(value);
    }
    // Makes the last iterate's state equal the controlling voltages the present
    // node voltages give, so that no limiting acts.
    void SettleState(I& here) {
        const typename I::Model& model = ModelOf(here.name.c_str());
        const std::vector<R>& v = Ckt()->CKTrhsOld;
        const auto V = [&](std::int32_t n) { return v[static_cast<std::size_t>(n)]; };
        const R type = static_cast<R>(model.type);
        std::vector<R>& s0 = Ckt()->states[0];
        const std::size_t st = static_cast<std::size_t>(here.states);
        const R vbs = type * (V(here.BNode()) - V(here.SNodePrime()));
        const R vgs = type * (V(here.GNode()) - V(here.SNodePrime()));
        const R vds = type * (V(here.DNodePrime()) - V(here.SNodePrime()));
        s0[st + kMosVbs] = vbs;
        s0[st + kMosVgs] = vgs;
        s0[st + kMosVds] = vds;
        s0[st + kMosVbd] = vbs - vds;
    }
};

} // namespace tarvex::test_support

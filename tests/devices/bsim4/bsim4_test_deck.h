// BSIM4 device tests: a deck parsed through the flat-deck pass into a circuit
// of either number type, then the device's set-up and temperature run directly,
// and its load run on one worker at node voltages the test chooses (the load
// deck of tests/support/fet_load_deck.h).
#pragma once

#include "engine/devices/bsim4/bsim4/bsim4_device.h"
#include "engine/netlist/models/model_types.h"
#include "tests/support/fet_load_deck.h"

#include <vector>

namespace tarvex::test_support {

using Bsim4NumberTypes = ::testing::Types<B64, B80>;

template <class T>
struct Bsim4Deck : FetLoadDeck<T, BSIM4model<T>, BSIM4instance<T>, kBsim4Type, &BSIM4setup<T>, &BSIM4temp<T>,
                               &BSIM4load<T>> {
    using Base = FetLoadDeck<T, BSIM4model<T>, BSIM4instance<T>, kBsim4Type, &BSIM4setup<T>, &BSIM4temp<T>,
                             &BSIM4load<T>>;
    using Base::Ckt;
    using Base::ModelOf;
    using typename Base::R;

    // Makes the last iterate's state equal the voltages the present node
    // voltages give, so that no limiting acts.
    void SettleState(BSIM4instance<T>& here) {
        const R type = static_cast<R>(ModelOf(here.name.c_str()).type);
        const std::vector<R>& v = Ckt()->CKTrhsOld;
        const auto V = [&](Bsim4Node n) { return v[static_cast<std::size_t>(here.Node(n))]; };
        std::vector<R>& s0 = Ckt()->states[0];
        const std::size_t st = here.states;
        const R sp = V(kB4NodeSP);
        const R vds = type * (V(kB4NodeDP) - sp), vbs = type * (V(kB4NodeBP) - sp);
        const R vdbs = type * (V(kB4NodeDB) - sp);
        s0[st + kB4Vds] = vds;
        s0[st + kB4Vgs] = type * (V(kB4NodeGP) - sp);
        s0[st + kB4Vbs] = vbs;
        s0[st + kB4Vbd] = vbs - vds;
        s0[st + kB4Vges] = type * (V(kB4NodeG) - sp);
        s0[st + kB4Vgms] = type * (V(kB4NodeGM) - sp);
        s0[st + kB4Vdbs] = vdbs;
        s0[st + kB4Vdbd] = vdbs - vds;
        s0[st + kB4Vsbs] = type * (V(kB4NodeSB) - sp);
        s0[st + kB4Vses] = type * (V(kB4NodeS) - sp);
        s0[st + kB4Vdes] = type * (V(kB4NodeD) - sp);
    }
};

} // namespace tarvex::test_support

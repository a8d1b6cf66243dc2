// The eight node numbers of a bipolar transistor instance in one value, as the
// load, the probes and the convergence test read them: the terminals C, B, E, S
// and the internal nodes C' (behind rc), Cq (behind the epi resistance), B'
// (behind rb) and E' (behind re); an internal node equals its terminal when its
// resistance is absent.
#pragma once

#include "engine/devices/bipolar/bjt/bjt_records.h"

#include <cstdint>

namespace tarvex {

struct BJTnodes {
    std::int32_t col, base, emit, subst, colPrime, quasi, basePrime, emitPrime;

    // Where a vertical device's substrate junction attaches: Cq, C' or C for extsub 0, 1, 2.
    std::int32_t SubstrateCollector(std::int32_t extsub) const {
        return extsub == 0 ? quasi : extsub == 1 ? colPrime : col;
    }
};

template <class T> BJTnodes BJTnodesOf(const BJTinstance<T>& here) {
    return {here.colNode,      here.baseNode,  here.emitNode,      here.substNode,
            here.colPrimeNode, here.quasiNode, here.basePrimeNode, here.emitPrimeNode};
}

} // namespace tarvex

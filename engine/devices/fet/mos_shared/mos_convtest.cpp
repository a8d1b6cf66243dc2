// The MOSFET levels' convergence test and truncation-error bound (on the
// solver threads), its initial conditions from the .ic solution and the
// clear-off entry of the operating-point solver. An instance has converged
// when its drain and bulk terminal currents over the new solution agree with
// those over the last one.
#include "engine/core/force_inline.h"
#include "engine/circuit/circuit.h"
#include "engine/circuit/solver_workers.h"
#include "engine/circuit/truncation_integration.h"
#include "engine/circuit/truncation_shortcut.h"
#include "engine/core/cpu_clones.h"
#include "engine/devices/fet/mos_shared/mos_device.h"
#include "engine/devices/fet/mos_shared/mos_leg_currents.h"
#include "engine/devices/fet/mos_shared/mos_levels.h"
#include "engine/devices/registry/circuit_store.h"
#include "engine/devices/registry/device_table.h"
#include "engine/devices/registry/device_type_list.h"
#include "engine/devices/scaffold/device_load.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

namespace tarvex {

template <class I>
[[TARVEX_CPU_CLONES]] void MOSconvTest(const std::vector<DevicePair>* pairs, CKTcircuit<MosNumber<I>>* circuit,
                                       SolverWorker<MosNumber<I>>* worker) {
    using R = MosReal<I>;
    const R reltol = R(10) * static_cast<R>(circuit->CKTreltol);
    const R abstol = R(1000) * static_cast<R>(circuit->CKTabstol);
    const auto differs = [&](R a, R b) {
        return std::fabs(a - b) > reltol * std::max(std::fabs(a), std::fabs(b)) + abstol;
    };
    const auto stop = [&](const typename I::Model& model, const I& here) TARVEX_FORCE_INLINE {
        if (here.m == R(0)) return false;
        // The drain and bulk currents of MOSterminalCurrents over both solutions.
        const MosLegTerms<R> legs = MosLegTermsOf(circuit, model, here);
        if (!differs(MosDrainLeg(legs, circuit->CKTrhsOld), MosDrainLeg(legs, circuit->rhs)) &&
            !differs(MosBulkLeg(legs, circuit->CKTrhsOld), MosBulkLeg(legs, circuit->rhs)))
            return false;
        MarkNotConverged(circuit, here, ModelTypeIndex<typename I::Model>::value);
        return true;
    };
    TestEachInstance<typename I::Model>(pairs, circuit, worker, stop);
}

template <class I>
[[TARVEX_CPU_CLONES]] void MOStrunc(GENmodel*, GENinstance* instance, CKTcircuit<MosNumber<I>>* circuit,
                                    SolverWorker<MosNumber<I>>* worker) {
    using R = MosReal<I>;
    const auto& here = static_cast<const I&>(*instance);
    if (here.m == R(0)) return;
    CKTterrInlineBoth(here.states + kMosQb, here.states + kMosQg, circuit, &worker->truncationStep);
    CKTterrInline(here.states + kMosQd, circuit, &worker->truncationStep);
}

#if TARVEX_TRUNCATION_FOUR_LANES
// The double-precision block of processors with AVX2, in an armed pass: the
// charges, in the order of the block below, go through the shortcut four at a
// time and then, those it did not pass, in turn through the exact test. The
// step comes out the same as from the tests in turn, for the reason
// CKTterrInlineBoth gives.
template <class I>
[[gnu::target("avx2")]] void MOStruncBlockFour(const DevicePair* pairs, std::size_t count,
                                               CKTcircuit<MosNumber<I>>* circuit, double* step) {
    // The pass neither moves nor resizes the state vectors.
    const double* const states[4] = {circuit->states[0].data(), circuit->states[1].data(),
                                     circuit->states[2].data(), circuit->states[3].data()};
    std::size_t q[4];
    unsigned waiting = 0;
    const auto add = [&](std::size_t charge) TARVEX_FORCE_INLINE {
        q[waiting++] = charge;
        return waiting == 4;
    };
    for (std::size_t k = 0; k < count; ++k) {
        const auto& here = static_cast<const I&>(*pairs[k].instance);
        if (here.m == MosReal<I>(0)) continue;
        const std::size_t st = static_cast<std::size_t>(here.states);
        if (add(st + kMosQb)) {
            CKTterrFour(q, 4, states, circuit, step);
            waiting = 0;
        }
        if (add(st + kMosQg)) {
            CKTterrFour(q, 4, states, circuit, step);
            waiting = 0;
        }
        if (add(st + kMosQd)) {
            CKTterrFour(q, 4, states, circuit, step);
            waiting = 0;
        }
    }
    if (waiting != 0) CKTterrFour(q, waiting, states, circuit, step);
}
#endif

// MOStrunc over a worker's block: the three charges of every instance, in
// turn, go through the test two at a time, the bulk and gate charges of one
// instance or one's drain charge and the next one's bulk charge; the same
// tests in the same order as instance by instance.
template <class I>
void MOStruncBlock(const DevicePair* pairs, std::size_t count, CKTcircuit<MosNumber<I>>* circuit,
                   SolverWorker<MosNumber<I>>* worker) {
    using R = MosReal<I>;
    double step = worker->truncationStep;
#if TARVEX_TRUNCATION_FOUR_LANES
    if constexpr (std::is_same_v<R, double>) {
        if (circuit->truncationSteps.armed && __builtin_cpu_supports("avx2")) {
            MOStruncBlockFour<I>(pairs, count, circuit, &step);
            worker->truncationStep = step;
            return;
        }
    }
#endif
    int waiting = -1;
    const auto test = [&](int q) TARVEX_FORCE_INLINE {
        if (waiting < 0) {
            waiting = q;
            return;
        }
        CKTterrInlineBoth(waiting, q, circuit, &step);
        waiting = -1;
    };
    for (std::size_t k = 0; k < count; ++k) {
        const auto& here = static_cast<const I&>(*pairs[k].instance);
        if (here.m == R(0)) continue;
        test(here.states + kMosQb);
        test(here.states + kMosQg);
        test(here.states + kMosQd);
    }
    if (waiting >= 0) CKTterrInline(waiting, circuit, &step);
    worker->truncationStep = step;
}

template <class I> void MOSic(CKTcircuit<MosNumber<I>>* circuit) {
    using R = MosReal<I>;
    const std::vector<R>& v = circuit->rhs;
    const auto at = [&](std::int32_t node) { return v[static_cast<std::size_t>(node)]; };
    for (auto& entry : MOSmodels<I>(circuit)) {
        for (I& here : entry.instances) {
            if (!here.IsLive() || here.m == R(0)) continue;
            const R vs = at(here.SNode());
            if (!here.Has(kMosIcVbsGivenFlag)) here.icVBS = at(here.BNode()) - vs;
            if (!here.Has(kMosIcVdsGivenFlag)) here.icVDS = at(here.DNode()) - vs;
            if (!here.Has(kMosIcVgsGivenFlag)) here.icVGS = at(here.GNode()) - vs;
        }
    }
}

template <class I> bool MOSclearOff(CKTcircuit<MosNumber<I>>* circuit) {
    bool any = false;
    for (auto& entry : MOSmodels<I>(circuit)) {
        for (I& here : entry.instances) {
            if (!here.IsLive() || !here.Off()) continue;
            here.flags &= ~static_cast<std::uint32_t>(kMosOff);
            any = true;
        }
    }
    return any;
}

#define TARVEX_MOS_CONVTEST(I)                                                                               \
    template void MOSconvTest<I>(const std::vector<DevicePair>*, CKTcircuit<MosNumber<I>>*,                  \
                                 SolverWorker<MosNumber<I>>*);                                               \
    template void MOStrunc<I>(GENmodel*, GENinstance*, CKTcircuit<MosNumber<I>>*, SolverWorker<MosNumber<I>>*); \
    template void MOStruncBlock<I>(const DevicePair*, std::size_t, CKTcircuit<MosNumber<I>>*,                   \
                                   SolverWorker<MosNumber<I>>*);                                             \
    template void MOSic<I>(CKTcircuit<MosNumber<I>>*);                                                       \
    template bool MOSclearOff<I>(CKTcircuit<MosNumber<I>>*);
TARVEX_FOR_MOS_INSTANCES(TARVEX_MOS_CONVTEST)
#undef TARVEX_MOS_CONVTEST

} // namespace tarvex

// Records of the co-simulation device (device type 39) as the device store keeps them.
// A model names a built-in chip model and holds that model's functions once
// set-up has bound it; an instance has 32 terminals and owns its chip state.
// Instance: no leg texts; node cells of terminals 1-32.
// The chip-state object moves with its record when the instance vector grows.
#pragma once

#include "engine/circuit/solver_state_fwd.h"
#include "engine/core/owned_objects.h"
#include "engine/core/solver_traits.h"
#include "engine/devices/scaffold/record_bases.h"

#include <array>
#include <cstdint>
#include <memory>

namespace tarvex {

template <class T> struct SolverWorker;

// The per-instance state of a co-simulated chip; owned by its instance record.
class COSIMchipState : public MemTracker {
public:
    COSIMchipState() = default;
    COSIMchipState(const COSIMchipState&) = delete;
    COSIMchipState& operator=(const COSIMchipState&) = delete;
    ~COSIMchipState() override;
};

// The functions of a built-in chip model, as a model record holds them.
template <class T> struct ChipModelFns {
    void (*load)(COSIMmodel<T>& model, COSIMinstance<T>& here, CKTcircuit<T>* circuit) = nullptr;
    // May lower the time-step proposal.
    void (*truncate)(COSIMmodel<T>& model, COSIMinstance<T>& here, CKTcircuit<T>* circuit,
                     double& proposal) = nullptr;
    void (*accept)(COSIMmodel<T>& model, COSIMinstance<T>& here, CKTcircuit<T>* circuit) = nullptr;
    void (*converge)(COSIMmodel<T>& model, COSIMinstance<T>& here, CKTcircuit<T>* circuit,
                     SolverWorker<T>* worker) = nullptr;
};

template <class T> class COSIMmodel : public ModelParent<COSIMmodel<T>, COSIMinstance<T>> {
public:
    ChipModelFns<T> fns; // empty until set-up binds the model
};

template <class T> class COSIMinstance : public NodalInstance<COSIMinstance<T>, COSIMmodel<T>, 0> {
public:
    std::array<std::int32_t, 32> nodes{};
    std::unique_ptr<COSIMchipState> chipState; // made by the device set-up per live instance
};

TARVEX_EXTERN_DEVICE_RECORDS(COSIM)

} // namespace tarvex

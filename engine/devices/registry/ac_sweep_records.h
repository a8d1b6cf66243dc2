// The shape every device type's sweep record shares: one flat stamp per loaded
// instance, made in the instances' order when the sweep starts and loaded in
// that order at each point by the type's own function, so the additions come
// in the order the instances' loads make them.
#pragma once

#include "engine/circuit/solver_state_fwd.h"
#include "engine/devices/registry/ac_sweep_load.h"
#include "engine/devices/registry/device_work.h"

#include <memory>
#include <vector>

namespace tarvex {

template <class T, class Stamp> using AcStampLoad = void (*)(const Stamp&, const CKTcircuit<T>&);

// The imaginary part of a type whose stamps are all real.
template <class T, class Stamp> void NoImaginaryPart(const Stamp&, const CKTcircuit<T>&) {}

// LoadImaginaryOne, where given, adds the imaginary parts of LoadOne's additions
// alone; the records then hold their real parts unless the maker says otherwise.
template <class T, class Stamp, AcStampLoad<T, Stamp> LoadOne, AcStampLoad<T, Stamp> LoadImaginaryOne>
class AcSweepRecords final : public AcSweepLoad<T> {
public:
    std::vector<Stamp> stamps;

    void Load(const CKTcircuit<T>& circuit) const override {
        for (const Stamp& s : stamps) LoadOne(s, circuit);
    }
    void LoadImaginary(const CKTcircuit<T>& circuit) const override {
        if constexpr (LoadImaginaryOne != nullptr)
            for (const Stamp& s : stamps) LoadImaginaryOne(s, circuit);
    }
};

// The records of the instances (of type Instance) among `pairs` whose m is not
// zero, which load nothing: add(stamps, instance, pair) appends what it keeps of one.
template <class T, class Instance, class Stamp, AcStampLoad<T, Stamp> LoadOne,
          AcStampLoad<T, Stamp> LoadImaginaryOne = nullptr, class Add>
std::unique_ptr<AcSweepLoad<T>> MakeAcSweepRecords(const std::vector<DevicePair>& pairs, Add add) {
    auto sweep = std::make_unique<AcSweepRecords<T, Stamp, LoadOne, LoadImaginaryOne>>();
    sweep->realPartsHold = LoadImaginaryOne != nullptr;
    sweep->stamps.reserve(pairs.size());
    for (const DevicePair& pair : pairs) {
        const auto& here = static_cast<const Instance&>(*pair.instance);
        if (here.m != 0) add(sweep->stamps, here, pair);
    }
    return sweep;
}

} // namespace tarvex

// The bases every model and instance record of the engine rests on. GENmodel
// holds the model name and answers the device type; GENinstance holds the
// owner handle (~0 once removed), the instance name and the power statistics
// the result writer keeps per instance. Records are built, relocated and
// destroyed only by the device store (model_functions_impl.h).
//
// The power statistics (about 1.4 KB per instance) live beside the record and
// are allocated the first time something writes them: most runs never collect
// them, and keeping them inline made every instance record several times the
// size the load passes read, which cost page faults while building large
// circuits and cache and TLB misses in every walk over the instances.
#pragma once

#include "engine/circuit/device_handles.h"
#include "engine/devices/registry/device_type_list.h"

#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <string_view>

namespace tarvex {

class GENmodel {
public:
    GENmodel() = default;
    GENmodel(const GENmodel&) = default;
    GENmodel(GENmodel&&) noexcept = default;
    GENmodel& operator=(const GENmodel&) = delete;
    GENmodel& operator=(GENmodel&&) = delete;
    virtual ~GENmodel();

    // Device type index 0-44 of the record's class.
    virtual std::int32_t TypeIndex() const = 0;

    std::wstring name;
};

// Statistics of one signal over a window: integrals of x, |x| and x^2, extremes.
struct SignalStats {
    double integral;
    double absIntegral;
    double squareIntegral;
    double minimum;
    double maximum;
};

struct PowerPairStats {
    double lastCurrent;
    double lastVoltage;
    double energyA; // energy of the pair in window A (J)
    double energyB;
};

struct PowerLegStats {
    double lastCurrent;
    double lastVoltage;
    SignalStats currentResult;
    SignalStats voltageResult;
    SignalStats currentA;
    SignalStats voltageA;
    SignalStats currentB;
    SignalStats voltageB;
};

// Everything the result writer keeps per instance; zero in a new record.
struct InstancePowerStats {
    double windowEnergy = 0.0;
    double averagePower = 0.0;
    std::array<PowerPairStats, 4> pairStats{};
    std::array<PowerLegStats, 5> legStats{};
};

// A value made on first use and copied with its record; none until then, so that
// the many records that never need it carry one pointer instead.
template <class V> class LazyRecordValue {
public:
    LazyRecordValue() = default;
    LazyRecordValue(const LazyRecordValue& other)
        : m_value(other.m_value ? std::make_unique<V>(*other.m_value) : nullptr) {}
    LazyRecordValue(LazyRecordValue&&) noexcept = default;
    LazyRecordValue& operator=(const LazyRecordValue&) = delete;
    LazyRecordValue& operator=(LazyRecordValue&&) = delete;

    V& Writable() {
        if (!m_value) m_value = std::make_unique<V>();
        return *m_value;
    }
    const V* Get() const { return m_value.get(); }

private:
    std::unique_ptr<V> m_value;
};

// Owner of an instance's power statistics: absent (all zero) until first
// written, copied by value with the record, moved with it on relocation.
class PowerStatsSlot {
public:
    // The statistics for writing, created zero on first use.
    InstancePowerStats& Writable() { return m_stats.Writable(); }
    // The statistics for reading: a shared all-zero set while none were written.
    const InstancePowerStats& Read() const { return m_stats.Get() ? *m_stats.Get() : Zero(); }
    bool Present() const { return m_stats.Get() != nullptr; }

private:
    static const InstancePowerStats& Zero();
    LazyRecordValue<InstancePowerStats> m_stats;
};

class GENinstance {
public:
    GENinstance() = default;
    GENinstance(const GENinstance&) = default;
    GENinstance(GENinstance&&) noexcept = default;
    GENinstance& operator=(const GENinstance&) = delete;
    GENinstance& operator=(GENinstance&&) = delete;
    virtual ~GENinstance();

    // Leg text i (1-based, 1..N of the type), the terminal's pin names through
    // the subcircuit levels; Leg2 designates the same string.
    virtual std::wstring& Leg(std::int32_t i) = 0;
    virtual std::wstring& Leg2(std::int32_t i) = 0;
    // Sets leg text i (as Leg(i).assign does, without making room for an empty one).
    virtual void AssignLeg(std::int32_t i, std::wstring_view text) { Leg(i).assign(text); }
    // The node-number cell behind terminal i (1-based); the first indices are the
    // descriptor's terminals in order, further ones the record's internal nodes.
    virtual std::int32_t* Terminal(std::int32_t i) = 0;

    bool IsLive() const { return owner != kRemovedOwner; }

    std::uint32_t owner = kRemovedOwner;
    std::wstring name;
    PowerStatsSlot powerStats;
};

// Ties a model class to its instance class and answers the model's type index.
template <class M, class I> class ModelParent : public GENmodel {
public:
    using Instance = I;
    std::int32_t TypeIndex() const override { return ModelTypeIndex<M>::value; }
};

template <class M> class InstanceParent : public GENinstance {};

// The leg texts of an instance, made on the first one that is not empty: most
// terminals carry none, and a circuit of a million elements would otherwise
// hold a million sets of empty strings.
template <int N> class LegNameSlot {
public:
    std::wstring& At(std::int32_t i) { return m_names.Writable()[static_cast<std::size_t>(i - 1)]; }
    void Assign(std::int32_t i, std::wstring_view text) {
        if (text.empty() && !m_names.Get()) return; // the text every leg starts with
        At(i).assign(text);
    }

private:
    LazyRecordValue<std::array<std::wstring, N>> m_names;
};

template <class M, int N> class PowerLegs : public InstanceParent<M> {
public:
    std::wstring& Leg(std::int32_t i) override { return legNames.At(i); }
    std::wstring& Leg2(std::int32_t i) override { return legNames.At(i); }
    void AssignLeg(std::int32_t i, std::wstring_view text) override { legNames.Assign(i, text); }

    LegNameSlot<N> legNames;
};

// Types without leg texts answer Leg and Leg2 in their instance class.
template <class M> class PowerLegs<M, 0> : public InstanceParent<M> {};

// Raised by Leg/Leg2 (and Terminal) of the types that have no legs (no terminals).
[[noreturn]] void RaiseNoLegs();
[[noreturn]] void RaiseNoTerminals();

// The stored value of a probe quantity that expressions may read, and whether
// some expression asked for it (only requested probes are refreshed).
template <class T> struct ProbeSlot {
    typename T::Real value = 0;
    bool requested = false;
};

} // namespace tarvex

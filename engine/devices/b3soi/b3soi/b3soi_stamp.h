// How the B3SOI load and small-signal load reach the matrix: one instance's
// additions collected and handed to the deferred list in pairs, the
// instance's nodes by local index with its element of each pair of them, the
// rows an evaluation stamps, and the conductances that do not depend on the bias.
#pragma once

#include "engine/circuit/deferred_stamps.h"
#include "engine/devices/b3soi/b3soi/b3soi_eval.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace tarvex {

// Entries one instance may add to the deferred list (values are paired; the
// mid gate's overlap rows take the last eight).
inline constexpr std::size_t kMostStampsPerB3soi = 80;

// Collects one instance's additions and hands them to the deferred list in pairs.
template <class T> class SoiStampBuffer {
public:
    using R = typename T::Real;
    explicit SoiStampBuffer(DeferredStamps<T>& stamps) : m_stamps(stamps) {}
    void Add(R* target, R value) {
        if (!target) return;
        m_target[m_count] = target;
        m_value[m_count] = value;
        if (++m_count == kSize) Flush();
    }
    void Flush() {
        std::size_t k = 0;
        for (; k + 1 < m_count; k += 2)
            m_stamps.Add(m_target[k], m_value[k], m_target[k + 1], m_value[k + 1]);
        if (k < m_count) m_stamps.Add(m_target[k], m_value[k]);
        m_count = 0;
    }

private:
    static constexpr std::size_t kSize = 2 * kMostStampsPerB3soi;
    DeferredStamps<T>& m_stamps;
    // Left unset: Flush reads only the m_count entries Add wrote, and zeroing
    // both arrays on every instance's pass cost more than its stamps.
    std::array<R*, kSize> m_target;
    std::array<R, kSize> m_value;
    std::size_t m_count = 0;
};

// Local node indices of the companion stamps.
enum SoiLocal : std::size_t { kLg = 0, kLdp, kLsp, kLb, kLe, kLp, kLt, kLge, kLocalCount };

// The instance's nodes by local index, and its element of each (row, column)
// pair of them (null where set-up made none, or where either node is ground).
// The gate resistance's far end kLge is the external gate, or the mid gate in mode 3.
template <class T> struct SoiStampMap {
    using R = typename T::Real;
    using E = B3soiElements<R>;
    B3SOIinstance<T>& here;
    std::int32_t nodeOf[kLocalCount];
    std::size_t od, os;
    R type;
    bool heat;

    SoiStampMap(B3SOIinstance<T>& h, R t, bool hot)
        : here(h), nodeOf{h.Node(kSoiG),    h.Node(kSoiDP),
                          h.Node(kSoiSP),   h.Node(kSoiB),
                          h.Node(kSoiE),    h.Node(kSoiP),
                          h.Node(kSoiTemp), h.Node(h.rgatemod == 3 ? kSoiGM : kSoiGE)},
          od(h.mode < 0 ? kLsp : kLdp), os(h.mode < 0 ? kLdp : kLsp), type(t), heat(hot) {}

    R* Element(std::size_t row, std::size_t col) const {
        static constexpr R* E::*kNo = nullptr;
        static constexpr R* E::*table[kLocalCount][kLocalCount] = {
            {&E::GgPtr, &E::GdpPtr, &E::GspPtr, &E::GbPtr, &E::GePtr, kNo, &E::GtempPtr, &E::GgePtr},
            {&E::DPgPtr, &E::DPdpPtr, &E::DPspPtr, &E::DPbPtr, &E::DPePtr, kNo, &E::DPtempPtr, kNo},
            {&E::SPgPtr, &E::SPdpPtr, &E::SPspPtr, &E::SPbPtr, &E::SPePtr, kNo, &E::SPtempPtr, kNo},
            {&E::BgPtr, &E::BdpPtr, &E::BspPtr, &E::BbPtr, &E::BePtr, &E::BpPtr, &E::BtempPtr, kNo},
            {&E::EgPtr, &E::EdpPtr, &E::EspPtr, &E::EbPtr, &E::EePtr, kNo, &E::EtempPtr, kNo},
            {kNo, kNo, kNo, &E::PbPtr, kNo, &E::PpPtr, kNo, kNo},
            {&E::TempgPtr, &E::TempdpPtr, &E::TempspPtr, &E::TempbPtr, &E::TempePtr, kNo, &E::TemptempPtr,
             kNo},
            {&E::GEgPtr, &E::GEdpPtr, &E::GEspPtr, &E::GEbPtr, kNo, kNo, kNo, &E::GEgePtr},
        };
        // The mid gate's row, and its column in the rows its overlap charges reach.
        static constexpr R* E::*midRow[kLocalCount] = {&E::GMgPtr, &E::GMdpPtr, &E::GMspPtr, &E::GMbPtr,
                                                       &E::GMePtr, kNo,         kNo,         &E::GMgmPtr};
        static constexpr R* E::*midColumn[kLocalCount] = {&E::GgmPtr, &E::DPgmPtr, &E::SPgmPtr, kNo,
                                                          &E::EgmPtr, kNo,         kNo,         &E::GMgmPtr};
        if (nodeOf[row] == 0 || nodeOf[col] == 0) return nullptr;
        R* E::*e = table[row][col];
        if (here.rgatemod == 3 && row == kLge)
            e = midRow[col];
        else if (here.rgatemod == 3 && col == kLge)
            e = midColumn[row];
        return e ? here.*e : nullptr;
    }
    // The oriented row's derivatives as matrix entries: add(element, value).
    // Device rows carry currents in the n-channel sense, so their conductances
    // to node voltages need no sign (the polarity enters twice) and their
    // temperature column takes it once; the temperature row is the other way
    // round. The source column is the negative sum of the voltage columns.
    // `dGe`: the derivative by the voltage of the gate resistance's far end;
    // `gate`: the node the gate derivative belongs to.
    template <class Add>
    void Row(std::size_t row, const std::array<R, kSoiVarCount>& d, Add add, R dGe = R(0),
             std::size_t gate = kLg) const {
        const std::size_t varNode[5] = {gate, od, kLb, kLe, kLp};
        const bool thermal = row == kLt;
        const R scale = thermal ? type : R(1);
        R sum = dGe;
        if (dGe != R(0)) add(Element(row, kLge), scale * dGe);
        for (std::size_t k = 0; k < 5; ++k) {
            if (d[k] == R(0)) continue;
            add(Element(row, varNode[k]), scale * d[k]);
            sum += d[k];
        }
        if (sum != R(0)) add(Element(row, os), -scale * sum);
        if (heat && d[kSoiVt] != R(0)) add(Element(row, kLt), (thermal ? R(1) : type) * d[kSoiVt]);
    }
};

// The oriented rows an evaluation stamps, in the order of SoiRows.
enum SoiRow : std::size_t { kRowD = 0, kRowG, kRowB, kRowE, kRowP, kRowS, kRowT, kRowGe, kRowCount };

template <class T> std::size_t SoiRowNode(const SoiStampMap<T>& map, std::size_t row) {
    constexpr std::size_t fixed[kRowCount] = {0, kLg, kLb, kLe, kLp, 0, kLt, kLge};
    return row == kRowD ? map.od : row == kRowS ? map.os : fixed[row];
}

// The conductances (series, gate resistance, the small ties of gate and body)
// that do not depend on the bias: add(element, value).
template <class T, class Add>
void SoiFixedConductances(const SoiStampMap<T>& map, const B3SOIinstance<T>& here, typename T::Real gmin,
                          Add add) {
    using R = typename T::Real;
    const auto series = [&](B3soiNode outer, std::size_t inner, R g, R* oo, R* oi, R* io) {
        if (g == R(0) || here.Node(outer) == map.nodeOf[inner]) return;
        const bool live = here.Node(outer) != 0;
        if (live) add(oo, g);
        if (live && map.nodeOf[inner] != 0) {
            add(oi, -g);
            add(io, -g);
        }
        add(map.Element(inner, inner), g);
    };
    series(kSoiD, kLdp, here.drainConductance, here.DdPtr, here.DdpPtr, here.DPdPtr);
    series(kSoiS, kLsp, here.sourceConductance, here.SsPtr, here.SspPtr, here.SPsPtr);
    const auto tie = [&](std::size_t a, std::size_t b) {
        add(map.Element(a, a), gmin);
        add(map.Element(b, b), gmin);
        add(map.Element(a, b), -gmin);
        add(map.Element(b, a), -gmin);
    };
    tie(kLg, kLdp);
    tie(kLb, kLsp);
    if (here.rgatemod == 1) {
        // A grounded electrode has no row of its own, but the inner gate still sees its conductance.
        const R g = here.grgeltd;
        if (here.Node(kSoiGE) != 0) {
            add(here.GEgePtr, g);
            add(here.GEgPtr, -g);
            add(here.GgePtr, -g);
        }
        add(map.Element(kLg, kLg), g);
    }
    if (here.rgatemod == 3) {
        const R g = here.grgeltd;
        if (here.Node(kSoiGE) != 0) {
            add(here.GEgePtr, g);
            add(here.GEgmPtr, -g);
            add(here.GMgePtr, -g);
        }
        add(map.Element(kLge, kLge), g);
    }
}

} // namespace tarvex

// The parameter setters' shared steps for the four-terminal MOSFETs. A real or
// integer instance or model parameter is stored through its row (the rows of
// engine/devices/registry/model_param_fields.h; an instance row's given bit is
// a bit number of FetInstanceRecord::given); a binned parameter's length,
// width and product coefficients are found by the device's table of their ids
// (one row of three ids per binned parameter, in the order of its set).
#pragma once

#include "engine/devices/registry/model_param_fields.h"
#include "engine/devices/scaffold/fet_records.h"
#include "engine/expr/param_variant.h"

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

namespace tarvex {

// Stores parameter `id` of a record (model or instance) when one of `rows`
// names it: a real row takes the value as a real, an integer row (a selector
// or flag) as an integer.
template <class Record, class V, class T, std::size_t N>
bool FetStoreRow(Record& record, const RealParamField<Record, V> (&rows)[N], std::uint32_t id,
                 const ParamVariant<T>& value) {
    const RealParamField<Record, V>* row = FindParamField(rows, id);
    if (!row) return false;
    if constexpr (std::is_integral_v<V>)
        StoreParamField(record, *row, static_cast<V>(AsInteger(value)));
    else
        StoreParamField(record, *row, AsReal(value));
    return true;
}

// The instance's ic=vds[,vgs[,vbs]] list, each value marked given: 0, or 5 for
// a list that is empty or longer than three.
template <class I, class R>
std::uint32_t FetSetInitialConditions(I& here, const std::vector<R>& list, unsigned vdsBit, unsigned vgsBit,
                                      unsigned vbsBit) {
    if (list.empty() || list.size() > 3) return 5;
    here.icVDS = list[0];
    here.Mark(vdsBit);
    if (list.size() > 1) {
        here.icVGS = list[1];
        here.Mark(vgsBit);
    }
    if (list.size() > 2) {
        here.icVBS = list[2];
        here.Mark(vbsBit);
    }
    return 0;
}

// Where an instance's ic=vds,vgs,vbs list arrives and the given bits of its values.
struct FetInitialConditionParam {
    std::uint32_t id;
    unsigned vdsBit, vgsBit, vbsBit;
};

// An instance parameter: a real row, an integer row (flags, selectors) or the
// ic list; 5 for an id the device does not have.
template <class I, class T, std::size_t NR, std::size_t NF>
std::uint32_t FetSetInstanceParam(I& here, const RealParamField<I, typename T::Real> (&reals)[NR],
                                  const RealParamField<I, std::int32_t> (&integers)[NF],
                                  FetInitialConditionParam ic, std::uint32_t id, ParamVariant<T>& value) {
    if (FetStoreRow(here, reals, id, value)) return 0;
    if (FetStoreRow(here, integers, id, value)) return 0;
    if (id != ic.id) return 5;
    return FetSetInitialConditions(here, AsRealList(value), ic.vdsBit, ic.vgsBit, ic.vbsBit);
}

// The nmos and pmos flags: a set flag chooses the polarity, given under the
// nmos row's id; a cleared one changes nothing.
template <class M, class T>
void FetSetPolarity(M& model, std::uint32_t id, std::uint32_t nmosId, const ParamVariant<T>& value) {
    if (AsInteger(value) == 0) return;
    model.type = id == nmosId ? 1 : -1;
    model.SetGiven(nmosId);
}

// A doping density above `threshold` is taken as per cubic metre and kept per
// cubic centimetre.
template <class R> R FetDopingPerCm3(R v, R threshold) {
    return v > threshold ? v * R(1e-6) : v;
}

// Where a binning coefficient is kept: slot of the binned parameter and kind 0
// length, 1 width, 2 product; kind 3 when the id is no binning coefficient.
struct FetBinnedPlace {
    std::uint32_t slot = 0;
    std::uint32_t kind = 3;
};

template <std::size_t K> FetBinnedPlace FetFindBinnedId(const std::uint32_t (&ids)[K][3], std::uint32_t id) {
    for (std::uint32_t slot = 0; slot < K; ++slot)
        for (std::uint32_t kind = 0; kind < 3; ++kind)
            if (ids[slot][kind] == id) return {slot, kind};
    return {};
}

template <class R, std::size_t K>
void FetStoreBinned(FetBinningCoefficients<R, K>& coefficients, FetBinnedPlace place, R v) {
    switch (place.kind) {
    case 0:
        coefficients.lbin[place.slot] = v;
        break;
    case 1:
        coefficients.wbin[place.slot] = v;
        break;
    default:
        coefficients.pbin[place.slot] = v;
        break;
    }
}

// A doping density, kept per cm^3 with its binning coefficients (the binned
// parameter of slot binSlot): a value above `threshold` is per m^3.
struct FetDopingRow {
    std::uint32_t id;
    std::uint32_t binSlot;
    double threshold;
};

// Stores real model parameter `id` when a row names it or it is a binning
// coefficient: the value as the row says (given under the row's bit), or in
// its coefficient slot (given under `id`); doping densities first in per cm^3.
template <class M, class T, std::size_t NR, std::size_t K, std::size_t ND>
bool FetStoreModelReal(M& model, const RealParamField<M, typename T::Real> (&rows)[NR],
                       const std::uint32_t (&binIds)[K][3], const FetDopingRow (&doping)[ND],
                       std::uint32_t id, const ParamVariant<T>& value) {
    using R = typename T::Real;
    const RealParamField<M, R>* row = FindParamField(rows, id);
    const FetBinnedPlace binned = row ? FetBinnedPlace{} : FetFindBinnedId(binIds, id);
    if (!row && binned.kind == 3) return false;
    R v = AsReal(value);
    for (const FetDopingRow& d : doping)
        if (id == d.id || (binned.kind < 3 && binned.slot == d.binSlot))
            v = FetDopingPerCm3(v, R(d.threshold));
    if (row) {
        StoreParamField(model, *row, v);
    } else {
        FetStoreBinned(model, binned, v);
        model.SetGiven(id);
    }
    return true;
}

} // namespace tarvex

// Parts of a device's parameter table that are not written out row by row: a
// table joined from parts, the rows of the temperatures that several devices
// read with one meaning, and the rows that several devices read and ignore
// with one meaning (the bin limits of a binned model card, the ratings and
// maker of another program's power-device cards).
#pragma once

#include "engine/devices/registry/model_param_fields.h"
#include "engine/devices/registry/param_value_type.h"

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>

namespace tarvex {

// Rows of a table in one object, so that a constant expression can make it.
template <class Row, std::size_t N> struct ParamRowArray { Row rows[N]; };

namespace param_row_parts_detail {

template <class Row, std::size_t N, class... Rest>
constexpr const Row& JoinedRowAt(std::size_t k, const Row (&first)[N], const Rest&... rest) {
    if constexpr (sizeof...(Rest) == 0)
        return first[k];
    else
        return k < N ? first[k] : JoinedRowAt<Row>(k - N, rest...);
}

template <class Row, std::size_t... K, class... Parts>
constexpr ParamRowArray<Row, sizeof...(K)> JoinRows(std::index_sequence<K...>, const Parts&... parts) {
    return {{JoinedRowAt<Row>(K, parts...)...}};
}

} // namespace param_row_parts_detail

// The rows of the parts one after the other.
template <class Row, std::size_t... N>
constexpr ParamRowArray<Row, (N + ...)> JoinParamRows(const Row (&... parts)[N]) {
    return param_row_parts_detail::JoinRows<Row>(std::make_index_sequence<(N + ...)>(), parts...);
}

// lmin, lmax, wmin and wmax of a card written for a set of binned models: a
// model that is not binned reads them and keeps nothing.
template <class T, class Record>
constexpr ParamRowArray<ParamRow<T, Record>, 4> IgnoredBinLimitRows(std::uint32_t lmin, std::uint32_t lmax,
                                                                    std::uint32_t wmin, std::uint32_t wmax) {
    return {{{L"lmin", lmin, kParamReal, ParamAction::Accept, kNoGivenBit,
              L"Smallest channel length of the bin (ignored)"},
             {L"lmax", lmax, kParamReal, ParamAction::Accept, kNoGivenBit,
              L"Largest channel length of the bin (ignored)"},
             {L"wmin", wmin, kParamReal, ParamAction::Accept, kNoGivenBit,
              L"Smallest channel width of the bin (ignored)"},
             {L"wmax", wmax, kParamReal, ParamAction::Accept, kNoGivenBit,
              L"Largest channel width of the bin (ignored)"}}};
}

// tnom with its aliases tref and t_measured, t_abs, t_rel_local and t_rel_gobal:
// the two temperatures read in Celsius and kept in kelvin, the offsets as given,
// in the fields Tnom, Abs, Local and Global with the given marks in the order of
// the ids; absoluteHelp is the help text of t_abs.
template <class T, class Record, auto Tnom, auto Abs, auto Local, auto Global, auto Word = nullptr>
constexpr ParamRowArray<ParamRow<T, Record, Word>, 6>
TemperatureRows(const std::uint32_t (&ids)[4],
                const std::type_identity_t<ParamGiven<Record, Word>> (&marks)[4],
                const wchar_t* absoluteHelp) {
    return {{{L"tnom", ids[0], kParamReal, Tnom, marks[0], L"Parameter measurement temperature",
              ParamStore::Celsius},
             {L"tref", ids[0], kParamReal, Tnom, marks[0], L"Parameter measurement temperature",
              ParamStore::Celsius},
             {L"t_measured", ids[0], kParamReal, Tnom, marks[0], L"Parameter measurement temperature",
              ParamStore::Celsius},
             {L"t_abs", ids[1], kParamReal, Abs, marks[1], absoluteHelp, ParamStore::Celsius},
             {L"t_rel_local", ids[2], kParamReal, Local, marks[2],
              L"Temperature offset from the instance's parent"},
             {L"t_rel_gobal", ids[3], kParamReal, Global, marks[3],
              L"Temperature offset from the circuit temperature"}}};
}

// vds, ron, qg and mfg, the ratings and maker that other programs' power-device
// cards carry: read and ignored.
template <class T, class Record>
constexpr ParamRowArray<ParamRow<T, Record>, 4> IgnoredRatingRows(std::uint32_t vds, std::uint32_t ron,
                                                                  std::uint32_t qg, std::uint32_t mfg) {
    return {
        {{L"vds", vds, kParamReal, ParamAction::Accept, kNoGivenBit, L"Rated drain-source voltage (ignored)"},
         {L"ron", ron, kParamReal, ParamAction::Accept, kNoGivenBit, L"Rated on-resistance (ignored)"},
         {L"qg", qg, kParamReal, ParamAction::Accept, kNoGivenBit, L"Rated gate charge (ignored)"},
         {L"mfg", mfg, kParamString, ParamAction::Accept, kNoGivenBit, L"Manufacturer (ignored)"}}};
}

} // namespace tarvex

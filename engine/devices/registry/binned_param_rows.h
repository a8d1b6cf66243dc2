// The length, width and product rows of a model's size-dependent (binned)
// parameters, made from one list of those parameters: each gives a row "l",
// "w" and "p" before its keyword, kept in its element of the model's three
// coefficient arrays, with the fixed help texts (JoinParamRows puts a table
// together from its written rows and these).
#pragma once

#include "engine/devices/registry/model_param_fields.h"
#include "engine/devices/registry/param_row_parts.h"
#include "engine/devices/registry/param_value_type.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <utility>

namespace tarvex {

// A binned parameter: its keyword, its element in the coefficient arrays, the
// ids of its length, width and product rows, and how their values are kept.
struct BinnedParam {
    const wchar_t* name;
    std::uint32_t index;
    std::array<std::uint32_t, 3> ids;
    ParamStore store = ParamStore::Plain;
    double factor = 0;
};

namespace binned_rows_detail {

inline constexpr const wchar_t* kBinnedPrefixes[3] = {L"l", L"w", L"p"};
inline constexpr const wchar_t* kBinnedHelps[3] = {L"Length dependence of ", L"Width dependence of ",
                                                   L"Cross-term dependence of "};

constexpr std::size_t BinnedTextLength(const wchar_t* s) {
    std::size_t n = 0;
    while (s[n])
        ++n;
    return n;
}

template <std::size_t N> constexpr std::size_t BinnedTextSize(const BinnedParam (&params)[N]) {
    std::size_t size = 0;
    for (const BinnedParam& p : params)
        for (std::size_t kind = 0; kind < 3; ++kind)
            size += BinnedTextLength(kBinnedPrefixes[kind]) + BinnedTextLength(kBinnedHelps[kind]) +
                    2 * BinnedTextLength(p.name) + 2;
    return size;
}

// The keywords and help texts of the 3N rows (row kind * N + i), one after the
// other, each with its end.
template <std::size_t N, std::size_t Size> struct BinnedText {
    wchar_t chars[Size];
    std::uint32_t name[3 * N];
    std::uint32_t help[3 * N];
};

template <std::size_t Size, std::size_t N>
constexpr BinnedText<N, Size> MakeBinnedText(const BinnedParam (&params)[N]) {
    BinnedText<N, Size> text{};
    std::uint32_t at = 0;
    const auto put = [&](const wchar_t* first, const wchar_t* second) {
        for (const wchar_t* s : {first, second})
            for (; *s; ++s)
                text.chars[at++] = *s;
        text.chars[at++] = 0;
    };
    for (std::size_t kind = 0; kind < 3; ++kind)
        for (std::size_t i = 0; i < N; ++i) {
            text.name[kind * N + i] = at;
            put(kBinnedPrefixes[kind], params[i].name);
            text.help[kind * N + i] = at;
            put(kBinnedHelps[kind], params[i].name);
        }
    if (at != Size) throw "the binned rows' text does not fill its room";
    return text;
}

template <const auto& Params>
inline constexpr auto kBinnedTextOf = MakeBinnedText<BinnedTextSize(Params)>(Params);

template <class T, class Record, auto L, auto W, auto P, const auto& Params, class Given>
constexpr ParamRow<T, Record> BinnedRow(std::size_t k, Given given) {
    constexpr std::size_t N = std::size(Params);
    const auto& text = kBinnedTextOf<Params>;
    const std::size_t kind = k / N;
    const BinnedParam& p = Params[k % N];
    using Field = ParamField<T, Record>;
    const Field field = kind == 0   ? Field(At<L>(p.index))
                        : kind == 1 ? Field(At<W>(p.index))
                                    : Field(At<P>(p.index));
    return {&text.chars[text.name[k]], p.ids[kind], kParamReal, field, given(kind, p),
            &text.chars[text.help[k]], p.store,     p.factor};
}

template <class T, class Record, auto L, auto W, auto P, const auto& Params, class Given, std::size_t... K>
constexpr ParamRowArray<ParamRow<T, Record>, sizeof...(K)> BinnedRowsOf(Given given,
                                                                        std::index_sequence<K...>) {
    return {{BinnedRow<T, Record, L, W, P, Params>(K, given)...}};
}

} // namespace binned_rows_detail

// The given mark of a binned row that is its id.
struct BinnedGivenById {
    constexpr std::uint32_t operator()(std::size_t kind, const BinnedParam& p) const { return p.ids[kind]; }
};

// The length rows of Params in their order, then the width rows, then the
// product rows, kept in the arrays L, W and P. given(kind, param) is the given
// mark of a row (kind 0, 1, 2: length, width, product).
template <class T, class Record, auto L, auto W, auto P, const auto& Params, class Given = BinnedGivenById>
constexpr ParamRowArray<ParamRow<T, Record>, 3 * std::size(Params)> BinnedParamRows(Given given = {}) {
    return binned_rows_detail::BinnedRowsOf<T, Record, L, W, P, Params>(
        given, std::make_index_sequence<3 * std::size(Params)>());
}

} // namespace tarvex

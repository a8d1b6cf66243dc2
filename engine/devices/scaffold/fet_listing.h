// One device type's section of the operating-point listing ("Semiconductor
// Device Operating Points"): the section title, the row labels (row 0 the
// instance name, row 1 the model name, then one row per quantity) and one
// column of values per instance, printed five columns to a block.
#pragma once

#include "engine/circuit/circuit.h"
#include "engine/core/op_table.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace tarvex {

template <class T> class FetListing {
public:
    FetListing(CKTcircuit<T>* circuit, std::wstring_view title, const wchar_t* const* labels,
               std::uint32_t rows);
    FetListing(const FetListing&) = delete;
    FetListing& operator=(const FetListing&) = delete;

    // One instance's column: its values in the order of the rows after the two name rows.
    template <std::size_t N>
    void Column(std::wstring_view name, std::wstring_view model,
                const std::array<typename T::Real, N>& values) {
        std::array<double, N> cellValues{};
        std::array<const double*, N> cells{};
        for (std::size_t k = 0; k < N; ++k) {
            cellValues[k] = static_cast<double>(values[k]);
            cells[k] = &cellValues[k];
        }
        const OpTableColumn column{name, model, cells};
        m_table.Print(&column);
    }

    // Prints the block still pending.
    void Finish();

    // The first quantities of every MOSFET's column: Id, the terminal voltages
    // Vgs Vds Vbs, the threshold and saturation voltages in circuit polarity,
    // and gm, gds, gmbs and the junction capacitances of the m devices.
    template <class I>
    static std::array<typename T::Real, 11> MosfetValues(CKTcircuit<T>* circuit, const I& here,
                                                         std::int32_t type, typename T::Real id);

private:
    OpTable m_table;
};

template <class T>
template <class I>
std::array<typename T::Real, 11> FetListing<T>::MosfetValues(CKTcircuit<T>* circuit, const I& here,
                                                             std::int32_t type, typename T::Real id) {
    using R = typename T::Real;
    const auto at = [&](std::int32_t node) { return circuit->CKTrhsOld[static_cast<std::size_t>(node)]; };
    const R vs = at(here.SNode()), polarity = static_cast<R>(type), m = here.m;
    return {id,
            at(here.GNode()) - vs,
            at(here.DNode()) - vs,
            at(here.BNode()) - vs,
            polarity * here.von,
            polarity * here.vdsat,
            m * here.gm,
            m * here.gds,
            m * here.gmbs,
            m * here.capbd,
            m * here.capbs};
}

} // namespace tarvex

// The operating-point listing section of one device type: the header line and
// labels, then the last, partly filled block.
#include "engine/devices/scaffold/fet_listing.h"

#include "engine/circuit/circuit.h"
#include "engine/core/solver_traits.h"
#include "engine/netlist/solver_globals.h"

namespace tarvex {

template <class T>
FetListing<T>::FetListing(CKTcircuit<T>* circuit, std::wstring_view title, const wchar_t* const* labels,
                          std::uint32_t rows)
    : m_table(&OwnerOf(circuit)) {
    m_table.PrintOpSectionHeader(title, labels, rows);
}

template <class T> void FetListing<T>::Finish() {
    m_table.Print(nullptr);
    m_table.Clear();
}

template class FetListing<solver_traits::Binary64T>;
template class FetListing<solver_traits::Binary80T>;

} // namespace tarvex

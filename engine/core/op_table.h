// The builder of the device tables of the operating-point listing: one section
// per device type, each device a column, at most five columns to a block. The
// row texts keep one common capacity, so a section grows its rows together and
// appending a cell rarely allocates.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tarvex {

class InterfaceVars;

// One device's cells: its name, its model's name, then one value per further row.
struct OpTableColumn {
    std::wstring_view name;
    std::wstring_view model;
    std::span<const double* const> values;
};

class OpTable {
public:
    explicit OpTable(InterfaceVars* owner) : m_owner(owner) {}
    ~OpTable() { Clear(); }
    OpTable(const OpTable&) = delete;
    OpTable& operator=(const OpTable&) = delete;

    // Writes the section line, takes the row labels (row 0 the name, row 1 the
    // model, then the quantities) and gives every row an empty text.
    void PrintOpSectionHeader(std::wstring_view title, const wchar_t* const* labels, std::uint32_t rowCount);
    // Adds one device's column and prints the block when it holds five. Null
    // prints the block still pending, if any. A column whose value count is not
    // the section's row count less two is an internal error.
    void Print(const OpTableColumn* column);
    // Forgets the labels and the row texts; the pending column count stays.
    void Clear();
    // Appends to one row; every row grows to the needed capacity together.
    void AppendToRow(std::uint32_t row, std::wstring_view text);
    // Appends `text` centred in `width` blanks, the extra blank of an odd
    // difference on the left.
    static void CenterText(std::wstring& target, std::wstring_view text, std::uint32_t width);

    std::uint32_t RowCount() const { return m_rowCount; }
    std::uint32_t ColumnCount() const { return m_columnCount; }
    std::uint32_t RowCapacity() const { return m_rowCapacity; }

private:
    void PrintBlock();

    InterfaceVars* m_owner;
    std::uint32_t m_rowCount = 0;
    std::vector<std::wstring> m_labels;
    std::vector<std::wstring> m_rows;
    std::uint32_t m_rowCapacity = 0;
    std::uint32_t m_columnCount = 0;
    std::wstring m_cell; // scratch for one centred cell
};

} // namespace tarvex

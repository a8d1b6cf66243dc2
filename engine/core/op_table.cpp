// Device tables of the operating-point listing.
#include "engine/core/op_table.h"

#include "engine/core/interface_vars.h"
#include "engine/core/raise_format.h"
#include "engine/core/run_log.h"
#include "engine/core/tarvex_error.h"

#include <algorithm>

namespace tarvex {

namespace {

// Collects device columns as growing row texts and logs them in blocks. A section runs from
// PrintOpSectionHeader through one Print per device to a Print with null, which writes the last
// partial block. That final call must come before the next header, because Clear drops the row
// texts but not the column count that decides when labels are written.
constexpr std::uint32_t kInitialRowCapacity = 128;
constexpr std::uint32_t kColumnsPerBlock = 5;
// A value text of ten characters keeps a blank on both sides.
constexpr std::uint32_t kLeastColumnWidth = 12;

bool IsTrailingWhite(wchar_t c) { return c == L' ' || (c >= 9 && c <= 13) || c == 0x2028; }

// Values that no device reports honestly (overflowed or undefined) show as NaN.
std::wstring ValueText(double v) {
    // NaN fails both comparisons and so takes the second return, as infinities do.
    if (v > -1e99 && v < 1e99) return FormatWide(L"{:10.2e}", v);
    return L" NaN";
}

} // namespace

void OpTable::PrintOpSectionHeader(std::wstring_view title, const wchar_t* const* labels, std::uint32_t rowCount) {
    LogWrite(*m_owner, FormatWide(L"                        --- {:s} ---\n", title));
    Clear();
    // Set after Clear, which zeroes it.
    m_rowCount = rowCount;
    m_rowCapacity = kInitialRowCapacity;
    m_labels.reserve(rowCount);
    m_rows.resize(rowCount);
    for (std::uint32_t r = 0; r < rowCount; ++r) {
        m_labels.emplace_back(labels[r]);
        m_rows[r].reserve(m_rowCapacity);
    }
}

void OpTable::Clear() {
    m_labels.clear();
    m_labels.shrink_to_fit();
    m_rows.clear();
    m_rows.shrink_to_fit();
    m_rowCount = 0;
}

void OpTable::AppendToRow(std::uint32_t row, std::wstring_view text) {
    std::wstring& target = m_rows[row];
    const std::size_t needed = target.size() + text.size();
    if (needed > m_rowCapacity) {
        m_rowCapacity = static_cast<std::uint32_t>(needed);
        // Reserving may move the rows, so text must not view one of them.
        for (std::wstring& r : m_rows) r.reserve(m_rowCapacity);
    }
    target.append(text);
}

void OpTable::CenterText(std::wstring& target, std::wstring_view text, std::uint32_t width) {
    const std::size_t w = width;
    const std::size_t diff = w > text.size() ? w - text.size() : 0;
    // "q12" in width 12 leaves nine blanks: four right, five left.
    const std::size_t right = diff / 2;
    target.append(diff - right, L' ');
    target.append(text);
    target.append(right, L' ');
}

void OpTable::Print(const OpTableColumn* column) {
    if (!column) {
        if (m_columnCount != 0) PrintBlock();
        return;
    }
    // The first test keeps the unsigned subtraction from wrapping.
    if (m_rowCount < 2 || column->values.size() != m_rowCount - 2) RaiseInternalError(0);
    // Labels are written only when a column follows, so a full last block leaves no empty one
    // behind.
    if (m_columnCount == 0)
        for (std::uint32_t r = 0; r < m_rowCount; ++r) {
            m_rows[r].clear();
            AppendToRow(r, m_labels[r]);
        }
    // The extra character guarantees a blank on the left, so neighbouring cells never touch.
    const std::uint32_t width = static_cast<std::uint32_t>(
        std::max<std::size_t>({kLeastColumnWidth, column->name.size() + 1, column->model.size() + 1}));
    for (std::uint32_t r = 0; r < m_rowCount; ++r) {
        m_cell.clear();
        if (r == 0) CenterText(m_cell, column->name, width);
        else if (r == 1) CenterText(m_cell, column->model, width);
        else CenterText(m_cell, ValueText(*column->values[r - 2]), width);
        AppendToRow(r, m_cell);
    }
    if (++m_columnCount == kColumnsPerBlock) PrintBlock();
}

void OpTable::PrintBlock() {
    for (std::uint32_t r = 0; r < m_rowCount; ++r) {
        std::wstring& row = m_rows[r];
        std::size_t end = row.size();
        while (end > 0 && IsTrailingWhite(row[end - 1])) --end;
        row.resize(end);
        row.push_back(L'\n');
        LogWrite(*m_owner, row);
        row.clear();
    }
    LogWrite(*m_owner, L"\n");
    // Makes the next column start again with the labels.
    m_columnCount = 0;
}

} // namespace tarvex

// The table editing of the part databases, without a window: the columns of
// each kind with what a cell accepts and how it is stored, rows deleted,
// copied and pasted as tab-separated lines, sorting by a list of keys that a
// header click reorders (one list per kind for the whole process, shared by the
// documents and the part browsers), and Sort & Unique, which keeps one row per
// maker and part number.
#pragma once

#include "documents/data/component_archive.h"

#include <string>
#include <vector>

namespace tarvex {

enum class CellRule : std::uint8_t {
    Positive,      // a value given and above 0
    ZeroOrAbove,   // a number 0 or above (no value reads 0)
    Text,          // a character other than the blank; stored trimmed
    ParallelR,     // anything: above 0 the number, else the infinite text
};

struct ComponentColumn {
    std::size_t field;
    CellRule rule;
    const wchar_t* format;
    int sortKey;
    double share; // of the table's width
    const wchar_t* title;
};

// The columns in table and clipboard order.
const std::vector<ComponentColumn>& ComponentColumns(ComponentKind kind);

// The text the cell stores for the typed value; false when it is refused.
bool AcceptCellText(ComponentKind kind, std::size_t column, const std::wstring& typed, std::wstring& stored);
// An edit of a cell; a row at or past the end appends an empty record first
// (which stays when the value is refused). False when refused.
bool EditComponentCell(ComponentKind kind, ComponentRows& rows, std::size_t column, std::size_t row,
                       const std::wstring& typed);

// Tab-separated lines of the selected rows (ascending, the rows past the end left out).
std::wstring CopyComponentRows(ComponentKind kind, const ComponentRows& rows, const std::vector<std::size_t>& selected);
void DeleteComponentRows(ComponentRows& rows, std::vector<std::size_t> selected);
// The rows of a pasted text that pass the column rules (each reformatted).
ComponentRows ParsePastedRows(ComponentKind kind, const std::wstring& text);
// Enough tabs in the text for one row of the kind.
bool PasteboardHasRows(ComponentKind kind, const std::wstring& text);
// Replaces the selection by the accepted pasted rows, put at the first selected
// index; false (nothing changed) without a selection or an accepted row.
bool PasteComponentRows(ComponentKind kind, ComponentRows& rows, const std::vector<std::size_t>& selected,
                        const std::wstring& text);

std::vector<int>& ComponentSortKeys(ComponentKind kind);
// A click on the key: first place ascending, or reversed when it is first already.
void PromoteSortKey(ComponentKind kind, int key);
int CompareBySortKeys(ComponentKind kind, const ComponentRow& a, const ComponentRow& b);
void SortComponentRows(ComponentKind kind, ComponentRows& rows);
// The header click on a column: promote its key, then sort.
void SortByColumn(ComponentKind kind, ComponentRows& rows, std::size_t column);
// Removes rows equal to the next one (same maker and part number, or all keys
// equal when a part number is empty), keeping the last of each run; the message
// names the removed rows ("Deleted: ..."). True when it removed any.
bool SortAndUnique(ComponentKind kind, ComponentRows& rows, std::wstring& message);

int CompareFieldText(const std::wstring& a, const std::wstring& b);
int CompareFieldNumber(const std::wstring& a, const std::wstring& b);
bool HasNonBlank(const std::wstring& text);
std::wstring TrimBlanks(const std::wstring& text);

} // namespace tarvex

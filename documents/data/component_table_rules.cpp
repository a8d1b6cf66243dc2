/*
 * Holds the rules of the part tables: which columns each kind has, what a cell accepts, and how
 * rows are edited, copied, pasted, sorted and freed of duplicates. Typed and pasted text both pass
 * through AcceptCellText, which checks it and gives it its stored form. Sorting reads a list of
 * signed keys kept per kind, which PromoteSortKey reorders and CompareBySortKeys applies. Those
 * lists are shared state, so choosing a column for one table changes the next sort of any table of
 * that kind.
 */
#include "documents/data/component_table_rules.h"

#include "documents/data/part_database_loaders.h"
#include "engine/core/string_utils.h"

#include <algorithm>
#include <cmath>

namespace tarvex {

namespace {

// The order of the entries is also the order of fields in copied and pasted text, so rearranging
// them changes what can be exchanged through the clipboard. Sort keys are separate numbers
// starting at 1, because a key carries its direction in its sign and 0 has none.
const std::vector<ComponentColumn> kCapColumns = {
    {kCapC, CellRule::Positive, L"%.2f", 1, 0.14, L"C [\u00B5F]"},
    {kCapMfg, CellRule::Text, nullptr, 7, 0.16, L"Mfg"},
    {kCapPN, CellRule::Text, nullptr, 8, 0.16, L"Part No."},
    {kCapType, CellRule::Text, nullptr, 6, 0.16, L"Type"},
    {kCapVoltage, CellRule::Positive, L"%.1f", 2, 0.1, L"Voltage [V]"},
    {kCapIrms, CellRule::ZeroOrAbove, L"%.3f", 3, 0.1, L"Irms [A]"},
    {kCapRser, CellRule::ZeroOrAbove, L"%.4f", 4, 0.1, L"Rser [\u03A9]"},
    {kCapLser, CellRule::ZeroOrAbove, L"%g", 5, 0.08, L"Lser [nH]"},
};
const std::vector<ComponentColumn> kIndColumns = {
    {kIndL, CellRule::Positive, L"%.3f", 1, 0.15, L"L [\u00B5H]"},
    {kIndMfg, CellRule::Text, nullptr, 6, 0.2, L"Mfg"},
    {kIndPN, CellRule::Text, nullptr, 7, 0.21, L"Part No."},
    {kIndIpk, CellRule::ZeroOrAbove, L"%.3f", 2, 0.1, L"Ipk [A]"},
    {kIndRser, CellRule::ZeroOrAbove, L"%.6f", 3, 0.15, L"Rser [\u03A9]"},
    {kIndRpar, CellRule::ParallelR, L"%.0f", 4, 0.11, L"Rpar [\u03A9]"},
    {kIndCpar, CellRule::ZeroOrAbove, L"%.3f", 5, 0.08, L"Cpar [pF]"},
};
const std::vector<ComponentColumn> kResColumns = {
    {kResR, CellRule::Positive, L"%.1f", 1, 0.2, L"R [\u03A9]"},
    {kResMfg, CellRule::Text, nullptr, 4, 0.2, L"Mfg"},
    {kResPN, CellRule::Text, nullptr, 5, 0.2, L"Part No."},
    {kResPower, CellRule::ZeroOrAbove, L"%.3f", 2, 0.2, L"Power [W]"},
    {kResTolerance, CellRule::ZeroOrAbove, L"%.2f", 3, 0.2, L"Tolerance [%]"},
};

// The sign of the key is ignored here, as it only gives the direction. An unknown key gives null.
const ComponentColumn* ColumnOfKey(ComponentKind kind, int key) {
    for (const ComponentColumn& column : ComponentColumns(kind))
        if (column.sortKey == std::abs(key)) return &column;
    return nullptr;
}

// The stored text keeps what was typed: where the column's format would
// round the number away (4.7 nF typed as 0.0047 µF), six significant digits.
std::wstring KeepingFormat(const wchar_t* format, double value) {
    const std::wstring text = FormatNumberString(format, value);
    // Reads the formatted text back to see what was lost: 0.0047 in "%.2f" gives "0.00", which
    // reads as 0, so "%.6g" is used and gives "0.0047". 4.7 gives "4.70" and stays. Zero is left
    // out, as it has no relative error.
    const double back = LeadingNumber(text);
    if (value != 0 && std::fabs(back - value) > 1e-6 * std::fabs(value)) return FormatNumberString(L"%.6g", value);
    return text;
}

int CompareSortKey(ComponentKind kind, int key, const ComponentRow& a, const ComponentRow& b) {
    const ComponentColumn* column = ColumnOfKey(kind, key);
    if (!column) return 0;
    const std::wstring& x = a.text[column->field];
    const std::wstring& y = b.text[column->field];
    const int c = column->rule == CellRule::Text ? CompareFieldText(x, y) : CompareFieldNumber(x, y);
    // A negative key reverses the order of its own column only; equal cells still give 0 and leave
    // the decision to the next key.
    return key < 0 ? -c : c;
}

std::size_t PnField(ComponentKind kind) {
    return ForComponentKind<std::size_t>(kind, kCapPN, kIndPN, kResPN);
}
std::size_t MfgField(ComponentKind kind) {
    return ForComponentKind<std::size_t>(kind, kCapMfg, kIndMfg, kResMfg);
}

// Two rows that both have a part number are the same part when manufacturer and part number match,
// even if their values differ. If either lacks one, the columns of the sort keys decide.
int CompareIdentity(ComponentKind kind, const ComponentRow& a, const ComponentRow& b) {
    const std::size_t pn = PnField(kind), mfg = MfgField(kind);
    if (!a.text[pn].empty() && !b.text[pn].empty()) {
        const int c = CompareFieldText(a.text[mfg], b.text[mfg]);
        return c ? c : CompareFieldText(a.text[pn], b.text[pn]);
    }
    return CompareBySortKeys(kind, a, b);
}

// The characters up to the next tab or line feed (carriage returns dropped); the separator is consumed.
std::wstring ReadPasteField(const std::wstring& text, std::size_t& at) {
    std::wstring field;
    while (at < text.size() && text[at] != L'\t' && text[at] != L'\n') {
        if (text[at] != L'\r') field.push_back(text[at]);
        ++at;
    }
    // The last field of a text may end without a separator, and then there is nothing to step
    // over.
    if (at < text.size()) ++at;
    return field;
}

} // namespace

const std::vector<ComponentColumn>& ComponentColumns(ComponentKind kind) {
    return ForComponentKind<const std::vector<ComponentColumn>&>(kind, kCapColumns, kIndColumns, kResColumns);
}

bool HasNonBlank(const std::wstring& text) {
    return std::any_of(text.begin(), text.end(), [](wchar_t c) { return c != L' '; });
}

std::wstring TrimBlanks(const std::wstring& text) {
    const std::size_t first = text.find_first_not_of(L" \t");
    // A text of blanks alone has to leave here, since substr would throw for a start of npos.
    if (first == std::wstring::npos) return L"";
    return text.substr(first, text.find_last_not_of(L" \t") - first + 1);
}

bool AcceptCellText(ComponentKind kind, std::size_t column, const std::wstring& typed, std::wstring& stored) {
    const std::vector<ComponentColumn>& columns = ComponentColumns(kind);
    if (column >= columns.size()) return false;
    const ComponentColumn& rule = columns[column];
    // Infinite text becomes -1, which the Positive and ZeroOrAbove rules refuse and the ParallelR
    // rule turns back into the infinite text.
    const double value = IsInfiniteText(typed) ? -1 : LeadingNumber(typed);
    switch (rule.rule) {
    case CellRule::Text:
        if (!HasNonBlank(typed)) return false;
        stored = TrimBlanks(typed);
        return true;
    case CellRule::Positive:
        // Text without a number reads as 0 and is refused here together with a typed 0.
        if (!HasNonBlank(typed) || !(value > 0)) return false;
        break;
    case CellRule::ZeroOrAbove:
        // An empty or unreadable cell reads as 0 and is accepted, so clearing Irms stores "0.000".
        if (value < 0) return false;
        break;
    case CellRule::ParallelR:
        // Zero, a negative number and an empty cell all mean an infinite resistance here.
        stored = value > 0 ? KeepingFormat(rule.format, value) : std::wstring(kInfiniteRparText);
        return true;
    }
    // The output is assigned only for accepted text, so a refused cell leaves the caller's string
    // as it was.
    stored = KeepingFormat(rule.format, value);
    return true;
}

bool EditComponentCell(ComponentKind kind, ComponentRows& rows, std::size_t column, std::size_t row,
                       const std::wstring& typed) {
    // Any index at or past the end means a new last row: with 3 rows, index 7 becomes index 3.
    if (row >= rows.size()) {
        rows.emplace_back();
        row = rows.size() - 1;
    }
    std::wstring stored;
    // This check also covers the column index, so it has to come before the column is looked up
    // below.
    if (!AcceptCellText(kind, column, typed, stored)) return false;
    // SetText drops the f32 read from the file, so the next write takes its value from the new
    // text.
    rows[row].SetText(ComponentColumns(kind)[column].field, std::move(stored));
    return true;
}

std::wstring CopyComponentRows(ComponentKind kind, const ComponentRows& rows, const std::vector<std::size_t>& selected) {
    std::vector<std::size_t> order = selected;
    // Sorting gives the rows in table order whatever order they were selected in, and lets the
    // loop stop at the first index past the end.
    std::sort(order.begin(), order.end());
    std::wstring text;
    for (std::size_t index : order) {
        if (index >= rows.size()) break;
        const std::vector<ComponentColumn>& columns = ComponentColumns(kind);
        for (std::size_t c = 0; c < columns.size(); ++c) {
            text += rows[index].text[columns[c].field];
            // Tabs between cells and a line feed after the last one are the separators that
            // ParsePastedRows splits at.
            text.push_back(c + 1 < columns.size() ? L'\t' : L'\n');
        }
    }
    return text;
}

void DeleteComponentRows(ComponentRows& rows, std::vector<std::size_t> selected) {
    std::sort(selected.begin(), selected.end());
    // A repeated index would otherwise erase the row that moved into the gap.
    selected.erase(std::unique(selected.begin(), selected.end()), selected.end());
    // Working from the highest index down keeps the remaining indices valid: for 1 and 3, row 3
    // goes first and row 1 is still row 1.
    for (auto it = selected.rbegin(); it != selected.rend(); ++it)
        if (*it < rows.size()) rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(*it));
}

ComponentRows ParsePastedRows(ComponentKind kind, const std::wstring& text) {
    ComponentRows accepted;
    const std::vector<ComponentColumn>& columns = ComponentColumns(kind);
    std::size_t at = 0;
    while (at < text.size()) {
        ComponentRow row;
        bool ok = true;
        // A row is the next columns.size() fields, whether a tab or a line feed ends them. Fields
        // past the end of the text read as empty.
        for (std::size_t c = 0; c < columns.size(); ++c) {
            std::wstring field = ReadPasteField(text, at);
            // After a refused cell the remaining fields are still read, so that the next row
            // starts at its own first field.
            if (!ok) continue;
            // The sign of a pasted Cpar is dropped before the check, so "-3" is accepted and
            // stored as "3.000".
            if (kind == ComponentKind::Inductor && columns[c].field == kIndCpar)
                field = FormatNumberString(L"%g", std::fabs(LeadingNumber(field)));
            std::wstring stored;
            ok = AcceptCellText(kind, c, field, stored);
            row.text[columns[c].field] = std::move(stored);
        }
        // A refused row is left out and the others are kept.
        if (ok) accepted.push_back(std::move(row));
    }
    return accepted;
}

bool PasteboardHasRows(ComponentKind kind, const std::wstring& text) {
    // A quick test by tabs alone; the cells are not checked, so a paste may still yield no rows. A
    // resistor row needs 4 tabs, an inductor row 6 and a capacitor row 7, which is why counting
    // can stop at 7.
    const std::size_t needed = ComponentColumns(kind).size() - 1;
    std::size_t tabs = 0;
    for (std::size_t i = 0; i < text.size() && tabs < 7; ++i) tabs += text[i] == L'\t';
    return tabs >= needed;
}

bool PasteComponentRows(ComponentKind kind, ComponentRows& rows, const std::vector<std::size_t>& selected,
                        const std::wstring& text) {
    if (selected.empty()) return false;
    const std::size_t first = *std::min_element(selected.begin(), selected.end());
    // Parsing comes before the deletion, so text without a usable row leaves the table and its
    // selected rows untouched.
    ComponentRows pasted = ParsePastedRows(kind, text);
    if (pasted.empty()) return false;
    if (rows.empty()) {
        rows = std::move(pasted);
        return true;
    }
    DeleteComponentRows(rows, selected);
    // The deletion may have shortened the table to below the first selected index. With 3 rows and
    // only index 9 selected, nothing is deleted and the pasted rows go to the end at 3.
    const std::size_t at = std::min(first, rows.size());
    rows.insert(rows.begin() + static_cast<std::ptrdiff_t>(at), pasted.begin(), pasted.end());
    return true;
}

std::vector<int>& ComponentSortKeys(ComponentKind kind) {
    // The lists follow the order of ComponentKind, whose value is the index below. They are static
    // and handed out by reference, so changes last until the program ends.
    static std::vector<int> keys[3] = {{1, 2, 3, 4, 5, 6, 7, 8}, {1, 2, 3, 4, 5, 6, 7}, {1, 2, 3, 4, 5}};
    return keys[static_cast<int>(kind)];
}

// Choosing the leading column again flips its direction; any other column moves to the front in
// ascending order. From 1, 2, 3, key 3 gives 3, 1, 2, then -3, 1, 2, and key 1 then gives 1, -3,
// 2. The key passed in must be positive.
void PromoteSortKey(ComponentKind kind, int key) {
    std::vector<int>& keys = ComponentSortKeys(kind);
    if (keys.empty()) return;
    if (std::abs(keys[0]) == key) {
        keys[0] = -keys[0];
        return;
    }
    const auto it = std::find_if(keys.begin(), keys.end(), [key](int k) { return std::abs(k) == key; });
    if (it == keys.end()) return;
    keys.erase(it);
    keys.insert(keys.begin(), key);
}

int CompareBySortKeys(ComponentKind kind, const ComponentRow& a, const ComponentRow& b) {
    for (int key : ComponentSortKeys(kind))
        if (const int c = CompareSortKey(kind, key, a, b)) return c;
    return 0;
}

void SortComponentRows(ComponentKind kind, ComponentRows& rows) {
    // The stable sort leaves rows that are equal in all keys in their previous order.
    std::stable_sort(rows.begin(), rows.end(), [kind](const ComponentRow& a, const ComponentRow& b) {
        return CompareBySortKeys(kind, a, b) < 0;
    });
}

void SortByColumn(ComponentKind kind, ComponentRows& rows, std::size_t column) {
    const std::vector<ComponentColumn>& columns = ComponentColumns(kind);
    // A column out of range changes no key, and the rows are just sorted again by the current
    // ones.
    if (column < columns.size()) PromoteSortKey(kind, columns[column].sortKey);
    SortComponentRows(kind, rows);
}

bool SortAndUnique(ComponentKind kind, ComponentRows& rows, std::wstring& message) {
    message.clear();
    std::stable_sort(rows.begin(), rows.end(), [kind](const ComponentRow& a, const ComponentRow& b) {
        return CompareIdentity(kind, a, b) < 0;
    });
    bool removed = false;
    // Runs from the second last row down to 0, and not at all for fewer than two rows. Of two
    // equal neighbours the upper one is erased, so the lower one slides to index i and is compared
    // with the next row above. Three equal rows thus leave one.
    for (std::size_t i = rows.size() >= 2 ? rows.size() - 1 : 0; i-- > 0;) {
        if (CompareIdentity(kind, rows[i], rows[i + 1]) != 0) continue;
        std::wstring name = rows[i].text[PnField(kind)];
        // A resistor without a part number is named by its resistance instead. The name is taken
        // before the erase, and names appear in the message from the bottom of the table upwards.
        if (kind == ComponentKind::Resistor && name.empty()) name = rows[i].text[kResR];
        message += (removed ? L", " : L"Deleted: ") + name;
        removed = true;
        rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(i));
    }
    return removed;
}

// Case is folded by ToUpperLatin1, and if one text begins with the other, the shorter comes first:
// "abc" equals "ABC" and precedes "ABCD".
int CompareFieldText(const std::wstring& a, const std::wstring& b) {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const int d = static_cast<int>(ToUpperLatin1(a[i])) - static_cast<int>(ToUpperLatin1(b[i]));
        if (d) return d;
    }
    return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

int CompareFieldNumber(const std::wstring& a, const std::wstring& b) {
    const bool ia = IsInfiniteText(a), ib = IsInfiniteText(b);
    // Infinite ranks above all numbers and equals itself. LeadingNumber would read its text as 0
    // and put it first.
    if (ia || ib) return ia == ib ? 0 : ia ? 1 : -1;
    const double x = LeadingNumber(a), y = LeadingNumber(b);
    return x < y ? -1 : x > y ? 1 : 0;
}

} // namespace tarvex

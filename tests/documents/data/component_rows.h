// Component-database rows the tests make by hand: a row from the fields it
// fills, and a list of rows read through one of their fields.
#pragma once

#include "documents/data/component_archive.h"

#include <cstddef>
#include <initializer_list>
#include <string>
#include <utility>

namespace tarvex::test_support {

// A row with the given fields' texts, every other field empty.
inline ComponentRow MakeRow(std::initializer_list<std::pair<std::size_t, std::wstring>> fields) {
    ComponentRow row;
    for (const auto& [field, text] : fields) row.text[field] = text;
    return row;
}

// The rows' texts in one field, in the rows' order, a space between them.
inline std::wstring RowOrder(const ComponentRows& rows, std::size_t field) {
    std::wstring text;
    for (const ComponentRow& row : rows) text += (text.empty() ? L"" : L" ") + row.text[field];
    return text;
}

} // namespace tarvex::test_support

// Label-and-field rows of a sheet's grid: each pair takes the next row from the
// top, the label in the first column and its field in the second.
#pragma once

#include <QGridLayout>
#include <QWidget>

#include <initializer_list>
#include <utility>

namespace tarvex {

inline void AddGridRows(QGridLayout* grid, std::initializer_list<std::pair<QWidget*, QWidget*>> rows) {
    int row = 0;
    for (const auto& [label, field] : rows) {
        grid->addWidget(label, row, 0);
        grid->addWidget(field, row, 1);
        ++row;
    }
}

} // namespace tarvex

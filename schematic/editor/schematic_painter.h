// Drawing of a schematic sheet from its model: the grid, component symbols with
// their visible attributes, wires with junction dots, labels and ground, texts
// and directives, and the sheet's own lines and shapes. Coordinates are the
// sheet's (y downward); the painter carries the view's scale and offset.
#pragma once

#include "schematic/model/schematic_records.h"

#include <string>

class QPainter;
class QRectF;

namespace tarvex {

struct SheetPaintOptions {
    double scale = 1.0;           // screen pixels per sheet unit
    bool grid = true;
    std::wstring highlight;       // the net or instance name to show (empty: none)
};

// Paints the part of the sheet inside `visible` (sheet coordinates).
void PaintSchematicSheet(QPainter& painter, const sSchematic* sheet, const QRectF& visible,
                         const SheetPaintOptions& options);
// The grid's dots alone, as PaintSchematicSheet draws them first (nothing when
// the options have no grid or its dots would crowd).
void PaintSheetGrid(QPainter& painter, const QRectF& visible, const SheetPaintOptions& options);

} // namespace tarvex

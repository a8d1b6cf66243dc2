// The symbol window's picture, in the order the editor draws it: the settled
// items (rectangles, grid, attribute windows, lines, circles, arcs, texts, pins,
// the origin mark), then on screen the items held by the pointer and the
// selection box. A print draws on white paper without background, grid dots
// off the page, held items or the selection box.
#pragma once

#include <QRectF>

class QPainter;

namespace tarvex {

class SymbolEditor;

struct SymbolPaintTarget {
    QRectF frame;          // the painted area in the painter's pixels (top left at frame.topLeft())
    bool printing = false; // no background, no held items, no selection box
};

// Fits the editor's mapping to the area first (the editor keeps it for its events).
void PaintSymbolView(QPainter& painter, SymbolEditor& editor, const SymbolPaintTarget& target);

} // namespace tarvex

// The view of a symbol window: it paints the symbol through the symbol painter
// and hands the pointer and the keys to the editor of the symbol model (points
// in symbol units with the modifier masks), answering what the editor asks of a
// window: redraws, beeps, cursors, the pointer, the message sheet, the editor
// sheets and the context menu. The wheel zooms about the pointer and the middle
// button drags the view, as in the other windows.
#pragma once

#include "symbol/model/symbol_editor.h"
#include "symbol/model/symbol_hit_tests.h"

#include <QDialog>
#include <QPointF>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <string>

namespace tarvex {

class SymbolView : public QWidget, public SymbolEditorHost, public SymbolTextMeasure {
public:
    SymbolView(sSymbol* symbol, QWidget* parent);
    ~SymbolView() override;

    SymbolEditor& Editor() { return m_editor; }

    // The painter's pixel of a symbol point and back (by the last drawing's mapping).
    QPointF ToPixel(sPoint p) const;
    SymbolPointF ToSymbol(QPointF pixel) const;

    // What the document does when the editor asks for the context menu.
    std::function<void(QPoint globalPosition)> onContextMenu;
    // After every change the editor reports (a redraw): the document's title and menus.
    std::function<void()> onChanged;
    // The sheet or message shown now over the view; null when none.
    QDialog* OpenSheet() const;

    // SymbolEditorHost
    void Redraw() override;
    void Beep() override;
    void ShowMessage(const std::wstring& text) override;
    void SetCursor(SymbolCursor cursor) override;
    void MovePointer(sPoint symbolPoint) override;
    SymbolPointF PointerPosition() override;
    void OpenSheet(const SymbolSheetRequest& request) override;
    void ShowContextMenu() override;

    // SymbolTextMeasure: the window's font, as it draws.
    TextSize Extent(const wchar_t* text, std::int32_t fontIndex) const override;

protected:
    // A pinch on a touchpad zooms about its centre.
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    SymbolPointerEvent PointerEvent(QPointF pixel, Qt::KeyboardModifiers modifiers);

    SymbolEditor m_editor;
    QPointF m_lastPointer;
    bool m_panning = false;
    QPointF m_panFrom;
    QPointer<QDialog> m_sheet;
};

} // namespace tarvex

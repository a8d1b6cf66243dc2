// The schematic window's view: the sheet drawn from the schematic model with
// the grid, zoom and pan by wheel and keys, and the mouse modes of the editor
// (select and drag, move, copy, delete, wire, placing components, labels and
// texts, probing after a run). Every change takes an undo snapshot first and
// rebuilds connectivity after; the document is told so it can mark itself edited.
#pragma once

#include "schematic/model/schematic_records.h"

#include <QImage>
#include <QList>
#include <QMenu>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QTransform>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <string>

class QAction;

namespace tarvex {

class SchematicDocument;
struct SheetPaintOptions;

// The part of the sheet that fitting it to a view or a page shows: its bounds
// with a margin, in sheet units; an empty rectangle for a blank sheet.
QRectF SheetFitBox(const sSchematic* sheet);

// The view's zoom limits, in pixels per sheet unit.
inline constexpr double kSmallestSheetScale = 0.02;
inline constexpr double kLargestSheetScale = 20.0;

// The scale and the sheet point at the view's top left that Zoom to Fit gives
// a view of that size in pixels.
struct SheetViewFit {
    double scale;
    QPointF origin;
};
SheetViewFit FitSheetToView(const sSchematic* sheet, double width, double height);

enum class SchematicMode { Select, Move, Copy, Delete, Wire, PlaceComp, PlaceFlag, PlaceText, Probe };

class SchematicView : public QWidget {
public:
    SchematicView(SchematicDocument& document, QWidget* parent = nullptr);

    SchematicMode Mode() const { return m_mode; }
    void SetMode(SchematicMode mode);
    // Escape: the mode ends, what was being placed goes.
    void EndMode();
    void BeginPlaceComponent(const std::wstring& symbolName);
    // A new label of the name (and port type) follows the pointer.
    void BeginPlaceFlag(const std::wstring& name, std::uint32_t ioKind = 0);
    // A new text (its justification code and font size index as a text record keeps them).
    void BeginPlaceText(const std::wstring& text, bool directive, std::int32_t justify = 1,
                        std::int32_t font = 2);
    // Rotates (or mirrors) what is being placed or moved, else the selection.
    void RotateOrMirror(bool mirror);
    void DeleteSelection();
    // The clipboard, shared by every schematic window: Copy keeps the selected
    // objects, Cut keeps and deletes them, Paste adds copies (selected, under
    // fresh names) centred on the pointer; with the pointer off the sheet, or
    // where the last paste went, a step below and right of the last copies (or
    // of the originals). Each is one undo step.
    void CopySelection();
    void CutSelection();
    void Paste();
    void Undo();
    void Redo();
    void HistorySnapShot();
    void GrandUpdate();
    void ClearViewState();

    // The sheet fitted to the view; an empty sheet at the zoom a new one opens
    // with, where a placed part and its texts read well.
    void ZoomToFit();
    void ZoomBy(double factor);
    void PanBy(double dx, double dy);
    double Scale() const { return m_scale; }
    QPointF ToScreen(sPoint p) const;
    // Draws again the part of the view that shows a part's box (sheet units), with the
    // margin its pens and texts may reach beyond it.
    void UpdateSheetBox(const sPoint box[2]);
    sPoint ToSheet(QPointF screen) const;
    sPoint ToGrid(QPointF screen) const;

    void SetSearchText(const std::wstring& text);
    const std::wstring& SearchText() const { return m_searchText; }
    // Seconds the last full paint took.
    double LastPaintSeconds() const { return m_lastPaintSeconds; }
    // Passes the sheet has been drawn in: what else in the window changes must not add to them.
    std::uint64_t PaintCount() const { return m_paintCount; }

    // What the context click of the select mode edits (the document's small
    // editors); `withKeys` when Control, Alt or Meta was held.
    std::function<void(int kind, std::uint32_t index, bool withKeys)> editObject;
    // A right click on a drawn graphic ('L', 'R', 'C', 'A') and its index.
    std::function<void(char kind, std::uint32_t index)> editGraphic;
    // A right click on a shown attribute text: the component and the attribute's place in its list.
    std::function<void(std::uint32_t comp, std::uint32_t attribute)> editAttribute;
    // The window's commands a right click on the empty sheet offers, in their
    // order; a null entry is a separator.
    std::function<QList<QAction*>()> sheetCommands;
    // The menu of those commands while it is open, else null.
    QMenu* SheetMenu() const { return m_sheetMenu; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    sSchematic* Sheet() const;
    // The background and the grid's dots from the layer kept for the present size, zoom
    // and scroll (drawn anew when one changed); false when the device takes no layer.
    bool PaintGridLayer(QPainter& painter, const QRectF& visible, const SheetPaintOptions& options);
    std::int32_t HitTolerance() const;
    // What is being placed follows the pointer here: the view takes the keyboard,
    // its window made active again (a sheet that just ended, as the component
    // browser's, may leave no window active), so that Escape and the window's
    // Rotate and Mirror keys reach what it places.
    void TakeKeyboard();
    void Changed();
    // Takes an undo or redo step's sheet (none: nothing happens) and brings it up to date.
    void TakeHistoryStep(sSchematic* step);
    void StartSprite(sPoint at);
    void PlaceSprite();
    void FinishWire();
    void ClickInMode(sPoint grid, QPointF screen, Qt::KeyboardModifiers modifiers);
    // Opens the menu of the sheet's commands at the screen point.
    void ShowSheetMenu(QPoint global);

    SchematicDocument& m_document;
    SchematicMode m_mode = SchematicMode::Select;
    double m_scale = 1.0;
    // The view has its size only once its window is laid out to be shown: the
    // sheet is fitted then, once.
    bool m_fittedOnShow = false;
    QPointF m_origin{0, 0};  // the sheet point at the widget's top left
    // Placing: the symbol, label or text that follows the pointer (marked kMarkPlacing).
    std::wstring m_placeSymbol;
    std::wstring m_placeText;
    std::uint32_t m_placeIoKind = 0;
    bool m_placeDirective = false;
    std::int32_t m_placeJustify = 1;
    std::int32_t m_placeFont = 2;
    bool m_spriteActive = false;
    sPoint m_spriteAt{0, 0};
    // Dragging in the select mode, or carrying the picked objects in move and copy.
    bool m_pressed = false;
    bool m_dragging = false;
    bool m_boxing = false;
    bool m_carrying = false;
    sPoint m_pressGrid{0, 0};
    sPoint m_lastGrid{0, 0};
    QPointF m_pressScreen;
    QPointF m_pointer;
    bool m_pointerInside = false;  // m_pointer is where the pointer is now
    // While it is open the pointer counts as staying where the right click was, so
    // that a paste or a part placed from it goes there.
    QPointer<QMenu> m_sheetMenu;
    // Wire drawing: the fixed start of the rubber band.
    bool m_wireActive = false;
    sPoint m_wireStart{0, 0};
    bool m_panning = false;
    QPointF m_panFrom;
    std::wstring m_searchText;
    double m_lastPaintSeconds = 0;
    // The background and grid most paints share (an edit, a selection, a rubber band
    // following the pointer change neither): its pixels, at the view's place in the
    // window's image, and the transform and grid setting it was drawn with.
    QImage m_gridLayer;
    QTransform m_gridLayerTransform;
    bool m_gridLayerGrid = false;
    std::uint64_t m_paintCount = 0;
};

} // namespace tarvex

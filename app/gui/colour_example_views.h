// The colour editor's three example pictures: a schematic, a waveform plot and a
// netlist, each drawn only in the colours of its own palette. Each answers which
// palette entry colours the item under a point (with the hint for it) and hands
// clicks to the editor that owns it. Points are in the view's own coordinates
// with y growing upwards from the bottom edge; painting flips them once.
#pragma once

#include <QRectF>
#include <QWidget>

#include <array>
#include <cstdint>

class QEvent;
class QFont;
class QMouseEvent;
class QPaintEvent;
class QPainter;
class QTimer;

namespace tarvex {

class ColorPaletteEditor;

// What the three views share: the owner, the y-up point of a mouse event, and the
// hint while the pointer moves over the view.
class ColourExampleView : public QWidget {
public:
    explicit ColourExampleView(QWidget* parent);

    // The hint for the point (px, py) and, in `index`, the pop-up position of the
    // entry that colours the item there; null when the point is not within the view.
    virtual const char* MousedObject(double px, double py, std::int32_t* index) = 0;

    // The point of a widget position with y upwards.
    QPointF UnflippedPoint(const QPointF& position) const;
    bool WithinView(double px, double py) const;

    ColorPaletteEditor* m_owner = nullptr;

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
};

// The example schematic: a constant scene in model units (y downwards) mapped to
// pixels by X = m_mx·x + m_bx, Y = m_my·y + m_by, set from the width at each draw.
class EgSchView : public ColourExampleView {
public:
    explicit EgSchView(QWidget* parent = nullptr);

    const char* MousedObject(double px, double py, std::int32_t* index) override;
    double XmapToPixel(float x) const { return m_mx * x + m_bx; }
    double YmapToPixel(float y) const { return m_my * y + m_by; }

    double m_mx = 1, m_bx = 0, m_my = -1, m_by = 270;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void SetMapping();
    QFont TextFont() const;
    double TextHeight() const;
    bool HitsThisWire(double px, double py, float x1, float y1, float x2, float y2) const;
    bool HitsThisText(double px, double py, float x, float y, const char* text) const;
    bool HitBox(double px, double py, float x1, float y1, float x2, float y2) const;
};

// The example waveform plot: an axis label, twelve trace labels, a dashed grid, the
// frame with its ticks and one sine trace in the colour of the trace chosen last.
class EgRawView : public ColourExampleView {
public:
    explicit EgRawView(QWidget* parent = nullptr);

    const char* MousedObject(double px, double py, std::int32_t* index) override;

    QRectF m_r;                         // the plot area, y upwards
    std::array<QRectF, 13> m_label;     // hit boxes: the axis label, then traces 1..12
    std::int32_t m_drawnlabelColor = 0; // the trace (1..12) the example trace was last drawn as; 0 before any
    std::int32_t m_nx = 6, m_ny = 4;
    double m_dx = 0, m_dy = 0;
    double m_amp = 0, m_ave = 0, m_omega = 0;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void SetGeometry();
    int HitLabel(double px, double py) const;
    bool IsNearGrid(double px, double py) const;
    bool IsNearAxis(double px, double py) const;
};

// The example netlist: seven constant lines in the colours of their kinds, with a
// caret blinking after the last one.
class EgCirView : public ColourExampleView {
public:
    explicit EgCirView(QWidget* parent = nullptr);

    const char* MousedObject(double px, double py, std::int32_t* index) override;
    // Toggles the caret while the view's window is shown.
    void serviceCaret();

    std::array<QRectF, 7> m_lineBox; // y upwards
    bool m_caret = false;
    QTimer* m_repeatingTimer = nullptr;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void SetLineBoxes();
};

} // namespace tarvex

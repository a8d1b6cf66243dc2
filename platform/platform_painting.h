// Small drawing pieces every window shares: palette integers as colours, the
// schematic font's character widths, the text-size scales, rounding of pointer
// positions, the pointer warp onto a dialog's default button and the line-art logo.
// Main thread only.
#pragma once

#include <cstdint>

class QColor;
class QPainter;
class QPointF;
class QWidget;

namespace tarvex {

// A palette colour 0xBBGGRR (red in the low byte) as an opaque colour; bits 24-31
// are ignored.
QColor ColorFromRGB(std::int32_t value);

// The schematic text font and its base size in points. Schematic geometry is
// measured with it, so it is the one proportional font we ship with the program,
// sized in pixels (one pixel per point), which keeps widths the same on every
// display and without one.
extern const char* const g_schFontName;
extern const double g_schFontSize;

// The advance width of each character code 0..255 set alone in the schematic font
// at 1.5 times its base size (the scale of text-size index 2). Filled once by
// BuildCharWidthTable before any window opens; read only afterwards.
extern float g_charWidthTable[256];

// The width of the one-character text of the code in the schematic font at 1.5
// times its base size; code 0 is the empty text, width 0.
float MeasureFontCharWidth(std::int32_t code);
void BuildCharWidthTable();

// The scale factors of the text sizes, indexed by a text's size index.
inline constexpr int g_textSizeScaleCount = 8;
extern const double g_textSizeScale[g_textSizeScaleCount];
// The scale of the index; 1.5 (index 2) for an index out of range.
double TextSizeScale(std::int32_t index);

// Halves round away from zero: 2.5 gives 3, -2.5 gives -3.
std::int32_t RoundToInt(double value);

// The RoboMouse preference: dialogs move the pointer onto their default button.
extern bool g_roboMouse;

// The height of the first screen whose frame contains the point (x, y), given with
// y upwards from the bottom of the first screen, edges included; the smaller of y
// and 1200 when no screen contains it.
double ScreenHeightAtPoint(double x, double y);

// With RoboMouse on and x, y not negative, moves the pointer to the screen point
// (x, y) given with y upwards. Otherwise does nothing.
void AutoWarpMouse(double x, double y);
// AutoWarpMouse onto a point given in Qt's global (top-down) screen coordinates.
void AutoWarpMouseToGlobal(const QPointF& global);
// AutoWarpMouse onto the centre of a widget (a dialog's button), the way dialogs
// call it the first time they place the pointer.
void AutoWarpMouseToCentre(const QWidget& target);

// Strokes the logo picture upright, centred on (cx, cy), at s painter units
// per picture unit, in blue lines one device pixel wide. The centre and s are
// in the painter's own coordinates, whose y must grow downwards, as a widget's
// painter and one mapping a sheet or symbol onto it do: the picture's rows run
// downwards with growing y (its top row drawn highest), so a painter that
// flips y would stand it on its head.
void DrawLogoPicture(QPainter& painter, double cx, double cy, double s);

} // namespace tarvex

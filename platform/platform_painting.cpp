/*
 * Turns palette integers into colours, measures the schematic font, moves the pointer and strokes
 * the logo. BuildCharWidthTable needs a running Qt GUI application for its font metrics, and
 * g_charWidthTable holds zeros until it has run. The warp functions form a chain: a widget's
 * centre becomes a global point, then a point measured upwards, and AutoWarpMouse alone tests
 * g_roboMouse and moves the pointer. The logo's letters are cut into horizontal runs once, and
 * later drawings only scale and shift those runs.
 */
#include "platform/platform_painting.h"

#include <QColor>
#include <QCursor>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QList>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QScreen>
#include <QString>
#include <QWidget>

#include <algorithm>
#include <array>
#include <cstddef>
#include <vector>

namespace tarvex {

// The low byte is red, so 0xFF8000 gives red 0, green 128/255 and blue 1. Shifting the unsigned
// copy keeps a negative value's sign out of the result.
QColor ColorFromRGB(std::int32_t value) {
    constexpr double kByteToUnit = 1.0 / 255.0;
    const auto bits = static_cast<std::uint32_t>(value);
    return QColor::fromRgbF(static_cast<float>((bits & 0xFF) * kByteToUnit),
                            static_cast<float>(((bits >> 8) & 0xFF) * kByteToUnit),
                            static_cast<float>(((bits >> 16) & 0xFF) * kByteToUnit), 1.0f);
}

const char* const g_schFontName = "DejaVu Sans";
const double g_schFontSize = 22.0;
float g_charWidthTable[256] = {};

float MeasureFontCharWidth(std::int32_t code) {
    QFont font(QString::fromLatin1(g_schFontName));
    // A pixel size, not a point size: a point is one pixel of schematic geometry on
    // every display, whatever its resolution.
    font.setPixelSize(static_cast<int>(1.5 * g_schFontSize));
    // Without hinting the advances keep their fractions instead of being fitted to a pixel grid.
    font.setHintingPreference(QFont::PreferNoHinting);
    const auto character = static_cast<char32_t>(code);
    const QString text = QString::fromUcs4(&character, code == 0 ? 0 : 1);
    return static_cast<float>(QFontMetricsF(font).horizontalAdvance(text));
}

void BuildCharWidthTable() {
    for (int code = 0; code < 256; ++code)
        g_charWidthTable[code] = MeasureFontCharWidth(code);
}

// Entry 2 is the same 1.5 that MeasureFontCharWidth applies to the base size and that
// TextSizeScale falls back on; change them together.
const double g_textSizeScale[g_textSizeScaleCount] = {0.625, 1.0, 1.5, 2.0, 2.5, 3.5, 5.0, 7.0};

double TextSizeScale(std::int32_t index) {
    if (index >= 0 && index < g_textSizeScaleCount)
        return g_textSizeScale[index];
    return g_textSizeScale[2];
}

std::int32_t RoundToInt(double value) {
    // The cast drops the fraction, so the half must be added away from zero first: -2.6 becomes
    // -3.1 and then -3.
    return static_cast<std::int32_t>(value >= 0 ? value + 0.5 : value - 0.5);
}

bool g_roboMouse = true;

double ScreenHeightAtPoint(double x, double y) {
    const QList<QScreen*> screens = QGuiApplication::screens();
    if (!screens.isEmpty()) {
        // Qt's screen frames run downwards from the first screen's top edge; the
        // point's y runs upwards from its bottom edge.
        const double firstHeight = screens.front()->geometry().height();
        for (const QScreen* screen : screens) {
            const QRect frame = screen->geometry();
            const double left = frame.x();
            // The frame's lower edge, measured upwards. With a first screen 1080 high, a frame at
            // y 0 and 1440 high has its bottom at 1080 - 1440 = -360.
            const double bottom = firstHeight - (frame.y() + frame.height());
            if (x >= left && x <= left + frame.width() && y >= bottom && y <= bottom + frame.height())
                return frame.height();
        }
    }
    return std::min(y, 1200.0);
}

void AutoWarpMouse(double x, double y) {
    if (!g_roboMouse || x < 0 || y < 0)
        return;
    QCursor::setPos(RoundToInt(x), RoundToInt(ScreenHeightAtPoint(x, y) - y));
}

void AutoWarpMouseToGlobal(const QPointF& global) {
    const QList<QScreen*> screens = QGuiApplication::screens();
    const double firstHeight = screens.isEmpty() ? 0.0 : screens.front()->geometry().height();
    // On a lone screen 1080 high, global y 980 becomes 100 here, and AutoWarpMouse turns it back
    // into 1080 - 100 = 980.
    AutoWarpMouse(global.x(), firstHeight - global.y());
}

void AutoWarpMouseToCentre(const QWidget& target) {
    // QRectF keeps the half pixel that QRect's integer centre would lose: a button 75 wide has its
    // centre at 37.5. Rounding waits until the pointer is set.
    AutoWarpMouseToGlobal(target.mapToGlobal(QRectF(target.rect()).center()));
}

namespace {

// One horizontal run of the logo: from (x1, y) to (x2, y).
struct LogoRun {
    std::int16_t x1, y, x2;
};

// The logo is the program's name in block letters, five cells by seven each with
// one empty column between letters, spread over the picture's box.
constexpr int kLogoLetterRows = 7;
constexpr int kLogoLetterColumns = 5;
constexpr std::array<std::array<const char*, kLogoLetterRows>, 6> kLogoLetters = {{
    {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."},
    {".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"},
    {"####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"},
    {"#...#", "#...#", "#...#", "#...#", "#...#", ".#.#.", "..#.."},
    {"#####", "#....", "#....", "####.", "#....", "#....", "#####"},
    {"#...#", "#...#", ".#.#.", "..#..", ".#.#.", "#...#", "#...#"},
}};
constexpr int kLogoLeft = 14, kLogoRight = 1190, kLogoTop = 8, kLogoBottom = 341;
// The midpoints of the box above, (14 + 1190) / 2 and (8 + 341) / 2. They must follow any change
// to the box, or the logo is drawn off its centre.
constexpr double kLogoCentreX = 602.0, kLogoCentreY = 174.5;

std::vector<LogoRun> MakeLogoRuns() {
    // Six letters of five cells plus a gap make 36 columns; the last gap is dropped, leaving 35,
    // each 1176 / 35 = 33.6 units wide.
    constexpr int columns = static_cast<int>(kLogoLetters.size()) * (kLogoLetterColumns + 1) - 1;
    const auto columnX = [](int column) {
        return static_cast<std::int16_t>(RoundToInt(kLogoLeft + column * double(kLogoRight - kLogoLeft) / columns));
    };
    std::vector<LogoRun> runs;
    const int lines = kLogoBottom - kLogoTop + 1;
    for (int y = kLogoTop; y <= kLogoBottom; ++y) {
        // Integer division shares the 334 lines among the seven cell rows: y = 8 to 55 give row 0,
        // y = 56 gives row 1 and y = 341 gives 2331 / 334 = 6, so the index stays in range.
        const int row = (y - kLogoTop) * kLogoLetterRows / lines;
        for (std::size_t letter = 0; letter < kLogoLetters.size(); ++letter) {
            const char* cells = kLogoLetters[letter][row];
            const int first = static_cast<int>(letter) * (kLogoLetterColumns + 1);
            for (int c = 0; c < kLogoLetterColumns;) {
                if (cells[c] != '#') {
                    ++c;
                    continue;
                }
                int end = c;
                while (end < kLogoLetterColumns && cells[end] == '#')
                    ++end;
                // Neighbouring filled cells become one run ending at the left edge of the cell
                // after them. The first letter's top row spans columns 0 to 5, x 14 to 182; its
                // stem, column 2 alone, runs from 81 to 115.
                runs.push_back({columnX(first + c), static_cast<std::int16_t>(y), columnX(first + end)});
                c = end;
            }
        }
    }
    return runs;
}

const std::vector<LogoRun>& LogoRuns() {
    static const std::vector<LogoRun> runs = MakeLogoRuns();
    return runs;
}

} // namespace

void DrawLogoPicture(QPainter& painter, double cx, double cy, double s) {
    QPainterPath path;
    for (const LogoRun& run : LogoRuns()) {
        const double y = cy + s * (run.y - kLogoCentreY);
        // Each run starts its own subpath, so no stroke joins it to the run before.
        path.moveTo(cx + s * (run.x1 - kLogoCentreX), y);
        path.lineTo(cx + s * (run.x2 - kLogoCentreX), y);
    }
    painter.save();
    // One pixel wide whatever the painter's scale (a sheet's zoom).
    QPen pen(ColorFromRGB(0xFF0000), 1.0);
    pen.setCosmetic(true);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);
    painter.restore();
}

} // namespace tarvex

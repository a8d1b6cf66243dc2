// The drawing helpers: palette colours, the schematic font's width table, text
// scales and rounding, the pointer warp and the logo.
#include "frontend/base/font_metrics.h"
#include "platform/platform_painting.h"
#include "support/offscreen_gui_app.h"

#include <QColor>
#include <QCursor>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPoint>
#include <QRect>
#include <QScreen>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ios>
#include <utility>

namespace tarvex {
namespace {

TEST(PaintingColorFromRGB, RedIsTheLowByteAndBitsAbove23AreIgnored) {
    struct Case {
        std::int32_t value;
        int red, green, blue;
    };
    const Case cases[] = {
        {0xFF0000, 0, 0, 255},
        {0x0000FF, 255, 0, 0},
        {0x804020, 0x20, 0x40, 0x80},
        {0x7F00FF00, 0, 255, 0},
        {static_cast<std::int32_t>(0xFFFFFFFF), 255, 255, 255},
    };
    for (const Case& c : cases) {
        const QColor colour = ColorFromRGB(c.value);
        EXPECT_EQ(colour.red(), c.red) << std::hex << c.value;
        EXPECT_EQ(colour.green(), c.green) << std::hex << c.value;
        EXPECT_EQ(colour.blue(), c.blue) << std::hex << c.value;
        EXPECT_EQ(colour.alpha(), 255) << std::hex << c.value;
    }
}

TEST(PaintingTextSizeScale, OutOfRangeIndicesFallBackToIndexTwo) {
    const std::pair<std::int32_t, double> cases[] = {{-1, 1.5}, {8, 1.5}, {0, 0.625}, {2, 1.5}, {5, 3.5}, {7, 7.0}};
    for (const auto& [index, scale] : cases)
        EXPECT_EQ(TextSizeScale(index), scale) << index;
}

TEST(PaintingRoundToInt, HalvesRoundAwayFromZero) {
    const std::pair<double, std::int32_t> cases[] = {{-0.5, -1}, {0.49, 0}, {2.5, 3}, {-2.5, -3}, {-0.49, 0}, {7.6, 8}};
    for (const auto& [value, rounded] : cases)
        EXPECT_EQ(RoundToInt(value), rounded) << value;
}

// Widths of DejaVu Sans (2048 units to the em) at 33 pixels, read from the font's
// own metrics table.
TEST(PaintingCharWidthTable, HoldsTheSchematicFontsAdvancesAt33Points) {
    test_support::OffscreenGuiApp();
    BuildCharWidthTable();
    EXPECT_EQ(g_charWidthTable[0], 0.0f);
    EXPECT_NEAR(g_charWidthTable[static_cast<int>(' ')], 651 * 33.0 / 2048, 0.02);
    EXPECT_NEAR(g_charWidthTable[static_cast<int>('W')], 2025 * 33.0 / 2048, 0.02);
    EXPECT_NEAR(g_charWidthTable[static_cast<int>('i')], 569 * 33.0 / 2048, 0.02);
    EXPECT_NEAR(g_charWidthTable[static_cast<int>('0')], 1303 * 33.0 / 2048, 0.02);
    // Above 255 the width is measured directly.
    EXPECT_GT(MeasureFontCharWidth(0x3A9), 0.0f);
}

// The Qt-free models measure with the table taken from the font file; a window
// measures with Qt. The two must agree for every printable Latin-1 code.
TEST(PaintingCharWidthTable, AgreesWithTheHeadlessFontTable) {
    test_support::OffscreenGuiApp();
    BuildCharWidthTable();
    const double size = 1.5 * g_schFontSize;
    for (int code = 32; code < 256; ++code) {
        if (code >= 127 && code < 160)
            continue;
        const auto latin1 = static_cast<std::uint8_t>(code);
        EXPECT_NEAR(g_charWidthTable[code], size * ShippedFontAdvance(ShippedFont::Proportional, latin1), 0.02)
            << code;
    }
    EXPECT_NEAR(MeasureFontCharWidth('W') + MeasureFontCharWidth('i'),
                ShippedFontTextWidth(ShippedFont::Proportional, "Wi", size), 0.02);
}

TEST(PaintingAutoWarpMouse, WarpsOnlyWithRoboMouseOnAndFlipsToTopDown) {
    test_support::OffscreenGuiApp();
    const QRect screen = QGuiApplication::screens().front()->geometry();
    ASSERT_GT(screen.height(), 300);
    const QPoint parked(7, 9);
    struct Case {
        bool roboMouse;
        double x, y;
        QPoint expected;
    };
    const Case cases[] = {
        {false, 100, 200, parked},
        {true, -1, 200, parked},
        {true, 100, -1, parked},
        {true, 100, 200, QPoint(100, screen.height() - 200)},
        // On no screen: the height is min(y, 1200), so the pointer goes to the top.
        {true, screen.width() + 500.0, 300, QPoint(screen.width() + 500, 0)},
    };
    const bool saved = g_roboMouse;
    for (const Case& c : cases) {
        QCursor::setPos(parked);
        g_roboMouse = c.roboMouse;
        AutoWarpMouse(c.x, c.y);
        EXPECT_EQ(QCursor::pos(), c.expected) << c.roboMouse << " " << c.x << " " << c.y;
    }
    g_roboMouse = true;
    // A dialog's button: the pointer lands on its centre.
    QWidget button;
    button.setGeometry(120, 90, 80, 30);
    button.show();
    AutoWarpMouseToCentre(button);
    EXPECT_EQ(QCursor::pos(), button.mapToGlobal(QPoint(40, 15)));
    g_roboMouse = saved;
    EXPECT_EQ(ScreenHeightAtPoint(screen.width() + 500.0, 1500), 1200);
}

TEST(PaintingLogoPicture, StrokesBlueRunsFillingItsBoxUprightOnAPainterWithYDownwards) {
    test_support::OffscreenGuiApp();
    QImage image(620, 220, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    DrawLogoPicture(painter, 300, 100, 0.5);
    painter.end();
    // The box x 14..1190, y 8..341 around (602, 174.5) at scale 0.5, picture y down as the painter's.
    int left = image.width(), right = -1, top = image.height(), bottom = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (pixel == Qt::white)
                continue;
            EXPECT_GT(pixel.blue(), pixel.red()) << x << "," << y;
            left = std::min(left, x), right = std::max(right, x);
            top = std::min(top, y), bottom = std::max(bottom, y);
        }
    EXPECT_NEAR(left, 300 + 0.5 * (14 - 602), 1);
    EXPECT_NEAR(right, 300 + 0.5 * (1190 - 602), 1);
    EXPECT_NEAR(top, 100 + 0.5 * (8 - 174.5), 1);
    EXPECT_NEAR(bottom, 100 + 0.5 * (341 - 174.5), 1);
    // Upright: the picture's first rows (its top, y 8) are drawn at the top, where
    // the bar of the "T" spans the first letter's width; its stem stands alone at
    // the bottom.
    EXPECT_EQ(image.pixelColor(left + 3, top + 2).blue(), 255);
    EXPECT_EQ(image.pixelColor(left + 3, bottom - 2), QColor(Qt::white));
}

TEST(PaintingLogoPicture, LinesStayOnePixelWideOnAScaledPainter) {
    test_support::OffscreenGuiApp();
    // A sheet zoomed twice, the picture at one sheet unit per picture unit: its
    // runs stand two pixels apart.
    QImage image(2400, 700, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.scale(2, 2);
    DrawLogoPicture(painter, 600, 170, 1.0);
    painter.end();
    // Down a column through the bar of the "T": one-pixel lines leave every
    // other row white; lines two pixels wide, as the zoom would make them, fill it.
    const int column = static_cast<int>(2 * (600 + 20 - 602));
    int first = -1, last = -1, painted = 0;
    for (int y = 0; y < image.height(); ++y)
        if (image.pixelColor(column, y) != QColor(Qt::white)) {
            if (first < 0) first = y;
            last = y;
            ++painted;
        }
    ASSERT_GE(first, 0);
    EXPECT_NEAR(first, 2 * (170 + (8 - 174.5)), 2);
    EXPECT_LT(painted, 0.6 * (last - first + 1)) << painted << " of " << last - first + 1;
}

} // namespace
} // namespace tarvex

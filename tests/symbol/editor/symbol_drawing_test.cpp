// What the symbol window draws, read back from its picture: the dash patterns
// of the five line styles, a text's overbar, vertical writing, the filling of a
// subcircuit's rectangles, the logo text drawn as its picture the right way up,
// and the print of a symbol fitted to one page of PDF.
#include "tests/symbol/editor/symbol_window_fixture.h"

#include "tests/support/logo_picture_check.h"
#include "tests/support/print_panel.h"
#include "platform/platform_painting.h"
#include "shell/colour_palette.h"

#include <QRect>

#include <algorithm>
#include <cstdlib>
#include <numeric>
#include <string>
#include <vector>

namespace tarvex::test_support {
namespace {

class SymbolDrawingTest : public SymbolWindowFixture {
protected:
    static bool IsBody(QRgb p) { return QColor(p) == QColor(0, 0, 255); }
    static bool IsInk(QRgb p) { return qRed(p) < 90 && qGreen(p) < 90 && qBlue(p) < 90; }
    // The lengths of the runs of body-coloured pixels along the row of the picture
    // that has most of them near `row`, between two columns.
    static std::vector<int> BodyRuns(const QImage& image, int row, int from, int to) {
        std::vector<int> best;
        int bestCount = -1;
        for (int y = std::max(0, row - 2); y <= std::min(image.height() - 1, row + 2); ++y) {
            std::vector<int> runs;
            int run = 0, count = 0;
            for (int x = std::max(0, from); x <= std::min(image.width() - 1, to); ++x) {
                if (IsBody(image.pixel(x, y))) {
                    ++run, ++count;
                } else if (run) {
                    runs.push_back(run);
                    run = 0;
                }
            }
            if (run) runs.push_back(run);
            if (count > bestCount) bestCount = count, best = runs;
        }
        return best;
    }
    // The box of the dark pixels inside the region.
    static QRect InkBox(const QImage& image, const QRect& region) {
        QRect box;
        for (int y = std::max(0, region.top()); y <= std::min(image.height() - 1, region.bottom()); ++y)
            for (int x = std::max(0, region.left()); x <= std::min(image.width() - 1, region.right()); ++x)
                if (IsInk(image.pixel(x, y))) box |= QRect(x, y, 1, 1);
        return box;
    }
    // The longest run of dark pixels on one row of the region.
    static int LongestInkRun(const QImage& image, const QRect& region) {
        int longest = 0;
        for (int y = std::max(0, region.top()); y <= std::min(image.height() - 1, region.bottom()); ++y) {
            int run = 0;
            for (int x = std::max(0, region.left()); x <= std::min(image.width() - 1, region.right()); ++x) {
                run = IsInk(image.pixel(x, y)) ? run + 1 : 0;
                longest = std::max(longest, run);
            }
        }
        return longest;
    }
};

TEST_F(SymbolDrawingTest, EachLineStyleIsDrawnWithItsDashPattern) {
    SymbolDocument* document = OpenSymbol("styles.asy", "Version 4\r\nSymbolType CELL\r\n"
                                                        "LINE Normal -96 -64 96 -64\r\n"
                                                        "LINE Normal -96 -32 96 -32 1\r\n"
                                                        "LINE Normal -96 0 96 0 2\r\n"
                                                        "LINE Normal -96 32 96 32 3\r\n"
                                                        "LINE Normal -96 64 96 64 4\r\n");
    ASSERT_NE(document, nullptr);
    SymbolView* view = document->View();
    Paint(view);
    const QImage image = GrabWindowScreenshot(view, "symbol_dashes");
    const struct {
        std::int32_t y;
        std::vector<int> pattern;  // the on lengths in points, solid when empty
    } cases[] = {{-64, {}}, {-32, {8}}, {0, {3}}, {32, {8, 3}}, {64, {8, 3, 3}}};
    for (const auto& c : cases) {
        // Away from the anchors at the ends and the origin mark in the middle.
        const int from = Pixel(view, {-80, c.y}).x(), to = Pixel(view, {-20, c.y}).x();
        const std::vector<int> runs = BodyRuns(image, Pixel(view, {0, c.y}).y(), from, to);
        if (c.pattern.empty()) {
            EXPECT_EQ(runs.size(), 1u) << "solid at y " << c.y;
            continue;
        }
        ASSERT_GT(runs.size(), 6u) << "dashed at y " << c.y;
        // The inner runs repeat the pattern's on lengths, each within a pixel.
        for (std::size_t i = 1; i + 1 < runs.size(); ++i) {
            const bool matches = std::any_of(c.pattern.begin(), c.pattern.end(),
                                             [&](int on) { return std::abs(runs[i] - on) <= 1; });
            EXPECT_TRUE(matches) << "run " << runs[i] << " at y " << c.y;
        }
        const int longest = *std::max_element(runs.begin() + 1, runs.end() - 1);
        EXPECT_NEAR(longest, c.pattern[0], 1) << "y " << c.y;
    }
}

TEST_F(SymbolDrawingTest, AnUnderscoreOpensAnOverbarOverTheWordItBegins) {
    const struct {
        const char* text;
        const char* shot;
        bool bar;
    } cases[] = {{"_VVVV", "symbol_overbar", true}, {"VVVV", nullptr, false}};
    for (const auto& c : cases) {
        SymbolDocument* document = OpenSymbol(std::string(c.shot ? c.shot : "plain") + ".asy",
                                              std::string("Version 4\r\nSymbolType CELL\r\nTEXT -120 -120 Left 2 ") +
                                                  c.text + "\r\n");
        ASSERT_NE(document, nullptr);
        SymbolView* view = document->View();
        Paint(view);
        const QImage image = c.shot ? GrabWindowScreenshot(view, c.shot) : view->grab().toImage();
        const QPoint anchor = Pixel(view, {-120, -120});
        const QRect above(anchor.x() - 4, anchor.y() - 200, Pixel(view, {-40, 0}).x() - anchor.x(), 200);
        const QRect glyphs = InkBox(image, above);
        ASSERT_FALSE(glyphs.isEmpty()) << c.text;
        // The bar runs over all four letters; no row of the letters alone is that long.
        const int longest = LongestInkRun(image, above);
        if (c.bar) EXPECT_GT(longest, glyphs.width() * 3 / 4) << c.text;
        else EXPECT_LT(longest, glyphs.width() / 2) << c.text;
        document->MainWindow()->close();
    }
}

TEST_F(SymbolDrawingTest, VerticalCodesTurnTheTextAQuarterTurn) {
    const struct {
        const char* justify;
        const char* shot;
        bool vertical;
    } cases[] = {{"VLeft", "symbol_vertical_text", true}, {"Left", nullptr, false}};
    // The grid's dots in the background's colour: only the text is ink.
    const std::uint32_t grid = g_schColor[11];
    g_schColor[11] = g_schColor[12];
    for (const auto& c : cases) {
        SymbolDocument* document = OpenSymbol(std::string(c.justify) + ".asy",
                                              std::string("Version 4\r\nSymbolType CELL\r\nTEXT -120 0 ") + c.justify +
                                                  " 2 VVVVVV\r\n");
        ASSERT_NE(document, nullptr);
        SymbolView* view = document->View();
        Paint(view);
        const QImage image = c.shot ? GrabWindowScreenshot(view, c.shot) : view->grab().toImage();
        // Left of the origin mark, the whole height of the view.
        const QRect region(0, 0, Pixel(view, {-40, 0}).x(), image.height());
        const QRect ink = InkBox(image, region);
        ASSERT_FALSE(ink.isEmpty()) << c.justify;
        if (c.vertical) EXPECT_GT(ink.height(), 2 * ink.width()) << c.justify;
        else EXPECT_GT(ink.width(), 2 * ink.height()) << c.justify;
        document->MainWindow()->close();
    }
    g_schColor[11] = grid;
}

// The grid: a dot stroked with the one-point line at every 16 units inside the
// view, in the grid colour; none once a unit is under half a point.
TEST_F(SymbolDrawingTest, GridDotsStandEverySixteenUnits) {
    SymbolDocument* document = OpenSymbol("grid.asy", "Version 4\r\nSymbolType CELL\r\nLINE Normal -64 -64 64 64\r\n");
    ASSERT_NE(document, nullptr);
    SymbolView* view = document->View();
    Paint(view);
    const QImage image = view->grab().toImage();
    const QColor grid = ColorFromRGB(static_cast<std::int32_t>(g_schColor[11]));
    // A grid point away from the line and the origin mark, and the middle between two.
    const QPoint dot = Pixel(view, {48, -48}), between = Pixel(view, {56, -48});
    auto gridNear = [&](QPoint p) {
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy)
                if (QColor(image.pixel(p.x() + dx, p.y() + dy)) == grid) return true;
        return false;
    };
    EXPECT_TRUE(gridNear(dot));
    EXPECT_FALSE(gridNear(between));
    document->MainWindow()->close();
}

// A text "VLM" is the logo picture, upright, around the text's anchor.
TEST_F(SymbolDrawingTest, TheLogoTextIsTheLogoPictureTheRightWayUp) {
    SymbolDocument* document =
        OpenSymbol("logo.asy", "Version 4\r\nSymbolType CELL\r\nTEXT 0 0 Center 2 VLM\r\n");
    ASSERT_NE(document, nullptr);
    Paint(document->View());
    const QImage image = document->View()->grab().toImage();
    const QRect box = LogoPictureBox(image);
    ASSERT_FALSE(box.isEmpty());
    EXPECT_TRUE(LogoPictureUpright(image));
    // Wider than high, as the picture is: 1176 by 333 of its units.
    EXPECT_NEAR(static_cast<double>(box.width()) / box.height(), 1176.0 / 333.0, 0.2);
    document->MainWindow()->close();
}

// Rectangles of a subcircuit's symbol (Prefix X) are filled in; others are not.
TEST_F(SymbolDrawingTest, RectanglesAreFilledInWhenThePrefixBeginsWithX) {
    const struct {
        const char* prefix;
        bool filled;
    } cases[] = {{"x", true}, {"X", true}, {"R", false}, {"", false}};
    for (const auto& c : cases) {
        std::string text = "Version 4\r\nSymbolType CELL\r\nRECTANGLE Normal -64 -48 64 48\r\n";
        if (*c.prefix) text += std::string("SYMATTR Prefix ") + c.prefix + "\r\n";
        SymbolDocument* document = OpenSymbol(std::string("fill") + c.prefix + ".asy", text);
        ASSERT_NE(document, nullptr);
        Paint(document->View());
        const int fill = CountPixelsOfColour(document->View()->grab().toImage(), QColor(255, 255, 192));
        if (c.filled) EXPECT_GT(fill, 10000) << "prefix " << c.prefix;
        else EXPECT_EQ(fill, 0) << "prefix " << c.prefix;
        document->MainWindow()->close();
    }
}

TEST_F(SymbolDrawingTest, PrintFitsTheSymbolOnOnePageOfPdf) {
    if (!PdfTextAvailable() || std::system("command -v pdftoppm >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "pdftotext and pdftoppm are not installed (Debian package poppler-utils)";
    SymbolDocument* document = OpenSymbol("amp.asy", "Version 4\r\nSymbolType CELL\r\n"
                                                     "RECTANGLE Normal -64 -48 64 48\r\nTEXT 0 0 Center 2 AMP\r\n"
                                                     "PIN -64 0 LEFT 8\r\nPINATTR PinName IN\r\nPINATTR SpiceOrder 1\r\n");
    ASSERT_NE(document, nullptr);
    const std::filesystem::path pdf = folder.path() / "printed.pdf";
    EXPECT_EQ(PrintFromKeys(document->View(), pdf), QStringLiteral("amp.pdf"));
    const std::string text = PdfText(pdf);
    EXPECT_NE(text.find("AMP"), std::string::npos) << text;
    EXPECT_EQ(std::count(text.begin(), text.end(), '\f'), 1) << text;
    const std::string command = "pdftoppm -r 36 -png '" + pdf.string() + "' '" + (folder.path() / "page").string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::vector<std::filesystem::path> pages;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
        if (entry.path().extension() == ".png") pages.push_back(entry.path());
    ASSERT_EQ(pages.size(), 1u);
    const QImage page(QString::fromStdString(pages[0].string()));
    QRect ink;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            if (765 - qRed(page.pixel(x, y)) - qGreen(page.pixel(x, y)) - qBlue(page.pixel(x, y)) > 150)
                ink |= QRect(x, y, 1, 1); // not the faint grid dots
    // The rectangle spans the printable width (half-inch margins) within the page.
    EXPECT_GT(ink.width(), page.width() * 2 / 3);
    EXPECT_GE(ink.left(), page.width() / 20);
    EXPECT_LE(ink.right(), page.width() - page.width() / 20);
    EXPECT_TRUE(alerts.empty());
}

} // namespace
} // namespace tarvex::test_support

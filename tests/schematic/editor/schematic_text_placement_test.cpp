// The texts the schematic window paints: a resistor turned with the keys while
// it is placed shows its name and value beside its body, reading upwards; a
// block's pin names are painted inside its box; a logo text is the logo
// picture, upright at its anchor.
#include "tests/schematic/editor/schematic_window_fixture.h"
#include "tests/support/logo_picture_check.h"

#include "schematic/editor/schematic_painter.h"
#include "schematic/model/schematic_geometry.h"
#include "schematic/model/schematic_sheet.h"

#include <QApplication>
#include <QPainter>
#include <QRect>

#include <algorithm>
#include <vector>

namespace tarvex::test_support {
namespace {

// Text is painted in black, the bodies in dark red, wires in blue, the grid in light grey:
// a dark pixel without a hue is a text's.
bool IsTextPixel(QRgb pixel) {
    const int r = qRed(pixel), g = qGreen(pixel), b = qBlue(pixel);
    return std::max({r, g, b}) < 110 && std::max({r, g, b}) - std::min({r, g, b}) < 30;
}

// The text pixels of an image inside a rectangle, and the rectangle they span.
int TextPixelsIn(const QImage& image, const QRect& area, QRect* span = nullptr) {
    int n = 0;
    QRect found;
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            if (IsTextPixel(image.pixel(x, y))) {
                ++n;
                found |= QRect(x, y, 1, 1);
            }
    if (span) *span = found;
    return n;
}

class SchematicTextPlacementTest : public SchematicWindowFixture {
protected:
    static QRect ScreenBox(SchematicView* view, const sPoint box[2]) {
        return QRectF(view->ToScreen(box[0]), view->ToScreen(box[1])).normalized().toAlignedRect();
    }
};

TEST_F(SchematicTextPlacementTest, AResistorTurnedWithCtrlRWhilePlacedShowsItsTextsBesideItsBody) {
    SchematicDocument* document = NewSchematic();
    ASSERT_NE(document, nullptr);
    QMainWindow* window = document->MainWindow();
    QApplication::setActiveWindow(window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    SchematicView* view = document->View();
    view->BeginPlaceComponent(L"res");
    const QPoint at = view->rect().center();
    HoverTo(view, at);
    QTest::keyClick(view, Qt::Key_R, Qt::ControlModifier);
    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, at);
    QTest::keyClick(view, Qt::Key_Escape);
    ASSERT_EQ(document->Sheet()->nComps, 1u);
    const sComp& resistor = document->Sheet()->comp[0];
    ASSERT_STREQ(resistor.mirRotStr, L"R90");

    const QImage picture = GrabWindowScreenshot(view, "schematic_rotated_resistor");
    const QRect body = ScreenBox(view, resistor.bodyBoundBox);
    EXPECT_EQ(TextPixelsIn(picture, body.adjusted(1, 1, -1, -1)), 0) << "a text is painted over the body";
    const std::vector<PlacedText> texts = ComponentTexts(resistor);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].text, L"R1");
    EXPECT_EQ(texts[1].text, L"1k");
    for (const PlacedText& text : texts) {
        SCOPED_TRACE(QString::fromStdWString(text.text).toStdString());
        QRect span;
        // The glyphs fill their box (give or take the edge of their antialiasing) and run upwards.
        const QRect box = ScreenBox(view, text.box);
        EXPECT_GT(TextPixelsIn(picture, box.adjusted(-2, -2, 2, 2), &span), 10);
        EXPECT_TRUE(box.adjusted(-3, -3, 3, 3).contains(span)) << "the glyphs leave their box";
        EXPECT_GT(span.height(), span.width());
        EXPECT_GT(span.height(), box.height() / 2);
    }
}

TEST_F(SchematicTextPlacementTest, ABlocksPinNamesArePaintedInsideItsBox) {
    std::filesystem::copy_file(std::filesystem::path(TARVEX_EXAMPLES_DIR) / "two_attenuators.asc",
                               folder.path() / "two_attenuators.asc");
    std::filesystem::copy_file(std::filesystem::path(TARVEX_EXAMPLES_DIR) / "attenuator.asy",
                               folder.path() / "attenuator.asy");
    int error = 0;
    sSchematic* sheet = OpenSchematicFile(folder.path().wstring().c_str(),
                                          (folder.path() / "two_attenuators.asc").wstring().c_str(), &error);
    ASSERT_NE(sheet, nullptr);
    // The sheet painted at four pixels a unit, its point (0, -64) at the image's corner.
    constexpr double kScale = 4;
    QImage picture(static_cast<int>(480 * kScale), static_cast<int>(160 * kScale), QImage::Format_RGB32);
    picture.fill(Qt::white);
    {
        QPainter painter(&picture);
        painter.scale(kScale, kScale);
        painter.translate(0, 64);
        SheetPaintOptions options;
        options.scale = kScale;
        options.grid = false;
        PaintSchematicSheet(painter, sheet, QRectF(0, -64, 480, 160), options);
    }
    const auto toImage = [&](const sPoint box[2]) {
        return QRectF(QPointF(box[0].x * kScale, (box[0].y + 64) * kScale),
                      QPointF(box[1].x * kScale, (box[1].y + 64) * kScale))
            .toAlignedRect();
    };
    int names = 0;
    for (std::uint32_t i = 0; i < sheet->nComps; ++i) {
        const sComp& comp = sheet->comp[i];
        for (const PlacedText& text : ComponentTexts(comp)) {
            if (text.text != L"IN" && text.text != L"OUT") continue;
            SCOPED_TRACE(QString::fromStdWString(text.text).toStdString());
            ++names;
            QRect span;
            EXPECT_GT(TextPixelsIn(picture, toImage(text.box), &span), 40);
            EXPECT_TRUE(toImage(comp.bodyBoundBox).contains(span));
        }
    }
    EXPECT_EQ(names, 4);
    FreeSchematic(sheet, true);
}

// A symbol text "VLM" is the logo picture: painted the right way up, centred
// on the text's anchor on the sheet, however the part is turned, and the three
// letters are not painted.
TEST_F(SchematicTextPlacementTest, ALogoTextIsPaintedAsTheLogoPictureAtItsAnchor) {
    folder.Write("logo.asy", std::string("Version 4\nSymbolType CELL\nTEXT 16 0 Center 2 VLM\n"));
    for (const char* orientation : {"R0", "R90", "M0"}) {
        SCOPED_TRACE(orientation);
        folder.Write("logo.asc", std::string("Version 4\nSHEET 1 880 680\nSYMBOL logo 160 96 ") + orientation +
                                     "\nSYMATTR InstName X1\n");
        int error = 0;
        sSchematic* sheet = OpenSchematicFile(folder.path().wstring().c_str(),
                                              (folder.path() / "logo.asc").wstring().c_str(), &error);
        ASSERT_NE(sheet, nullptr);
        ASSERT_EQ(sheet->nComps, 1u);
        constexpr double kScale = 2;
        QImage picture(static_cast<int>(320 * kScale), static_cast<int>(192 * kScale), QImage::Format_RGB32);
        picture.fill(Qt::white);
        {
            QPainter painter(&picture);
            painter.scale(kScale, kScale);
            SheetPaintOptions options;
            options.scale = kScale;
            options.grid = false;
            PaintSchematicSheet(painter, sheet, QRectF(0, 0, 320, 192), options);
        }
        const sComp& comp = sheet->comp[0];
        const sPoint anchor = TransformPoint(comp.rotation, SymbolOfComp(&comp)->text[0].pnt);
        const QRect box = LogoPictureBox(picture);
        ASSERT_FALSE(box.isEmpty());
        EXPECT_TRUE(LogoPictureUpright(picture));
        // 0.09 sheet units a picture unit: 1176 by 333 units about the anchor.
        EXPECT_NEAR(box.center().x(), anchor.x * kScale, 3);
        EXPECT_NEAR(box.center().y(), anchor.y * kScale, 3);
        EXPECT_NEAR(box.width(), 1176 * 0.09 * kScale, 3);
        EXPECT_EQ(TextPixelsIn(picture, box.adjusted(-20, -20, 20, 20)), 0);
        FreeSchematic(sheet, true);
    }
}

} // namespace
} // namespace tarvex::test_support

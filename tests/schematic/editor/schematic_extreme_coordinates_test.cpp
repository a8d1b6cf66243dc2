// Sheets whose shapes run millions of pixels past the view (coordinates near
// the largest a file keeps): each opens and paints, fitted and after a resize,
// in milliseconds where a smoothed stroke along the whole length took seconds;
// the part in view is drawn where it lies, and a save keeps every coordinate.
#include "tests/schematic/editor/schematic_window_fixture.h"

#include "tests/support/build_facts.h"

#include <QColor>
#include <QImage>

#include <chrono>
#include <string>

namespace tarvex {
namespace {

using test_support::SchematicWindowFixture;

class SchematicExtremeCoordinatesTest : public SchematicWindowFixture {};

// Whether a pixel within two of the one at `at` has mostly the colour's hue
// (smoothing mixes it with the background).
bool InkNear(const QImage& image, QPointF at, const QColor& colour) {
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx) {
            const QPoint p(static_cast<int>(at.x()) + dx, static_cast<int>(at.y()) + dy);
            if (!image.rect().contains(p)) continue;
            const QColor c = image.pixelColor(p);
            const int distance = std::abs(c.red() - colour.red()) + std::abs(c.green() - colour.green()) +
                                 std::abs(c.blue() - colour.blue());
            if (distance < 150) return true;
        }
    return false;
}

TEST_F(SchematicExtremeCoordinatesTest, ShapesFarPastTheViewPaintInMillisecondsWhereTheyLie) {
    // A symbol whose line runs from far off to its origin.
    folder.Write("far.asy", std::string("Version 4\nSymbolType CELL\nLINE Normal -268435455 -268435455 0 0\n"
                                        "PIN 0 0 NONE 0\nPINATTR PinName a\n"));
    const QColor wire(0, 0, 160), body(128, 0, 0);
    const struct {
        const char* what;
        std::string body;  // the sheet after its header
        sPoint inView;     // a point of a shape near the middle of the fitted view, (0, 0)
        QColor colour;
    } cases[] = {
        {"a wire across the sheet, another ending on it",
         "WIRE -268435455 -268435455 268435455 268435455\nWIRE 0 0 0 1600\n", {1000, 1000}, wire},
        {"a line of a component's symbol",
         "SYMBOL far 0 0 R0\nSYMATTR InstName X1\nWIRE 0 0 268435455 268435455\n", {-1000, -1000}, body},
        {"circles whose sides meet in the middle",
         "CIRCLE Normal -268435454 -134217727 0 134217727\nCIRCLE Normal 0 -134217727 268435454 134217727\n",
         {0, 2000}, body},
        {"arcs whose sides meet in the middle",
         "ARC Normal -268435454 -134217727 0 134217727 0 -100 0 100\n"
         "ARC Normal 0 -134217727 268435454 134217727 0 100 0 -100\n",
         {0, 2000}, body},
        {"rectangles whose sides meet in the middle",
         "RECTANGLE Normal -268435454 -134217727 0 134217727\nRECTANGLE Normal 0 -134217727 268435454 134217727\n",
         {0, 2000}, body},
    };
    // Five seconds of processor time per paint before; milliseconds now, with room for a loaded machine.
    const double limit = 0.25 * test_support::TimeLimitScale();
    int n = 0;
    for (const auto& test : cases) {
        SCOPED_TRACE(test.what);
        const std::string name = "far" + std::to_string(n++) + ".asc";
        const std::string text = "Version 4\nSHEET 1 880 680\n" + test.body;
        folder.Write(name, text);
        const auto opening = std::chrono::steady_clock::now();
        SchematicDocument* document = Open(folder.path() / name);
        ASSERT_NE(document, nullptr);
        SchematicView* view = document->View();
        view->repaint();
        EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - opening).count(), 2 * limit);
        EXPECT_LT(view->LastPaintSeconds(), limit);
        const QImage fitted = view->grab().toImage();
        EXPECT_TRUE(InkNear(fitted, view->ToScreen(test.inView), test.colour));
        // Away from the shapes the sheet stays bare.
        EXPECT_FALSE(InkNear(fitted, view->ToScreen({test.inView.x + 9000, test.inView.y - 9000}), test.colour));

        document->MainWindow()->resize(640, 480);
        view->repaint();
        EXPECT_LT(view->LastPaintSeconds(), limit);
        EXPECT_TRUE(InkNear(view->grab().toImage(), view->ToScreen(test.inView), test.colour));

        // Nothing of the file was changed to make it so: a save writes every shape as it was read,
        // and the wires (split where another ends on them) reach the same far points.
        ASSERT_TRUE(document->Save());
        const std::string saved = FileBytes(folder.path() / name);
        for (std::size_t start = 0, end; (end = test.body.find('\n', start)) != std::string::npos; start = end + 1) {
            const std::string line = test.body.substr(start, end - start + 1);
            if (line.starts_with("WIRE")) {
                for (const char* far : {" 268435455 268435455", " -268435455 -268435455"})
                    if (line.find(far) != std::string::npos) EXPECT_NE(saved.find(far), std::string::npos) << saved;
            } else {
                EXPECT_NE(saved.find(line), std::string::npos) << saved;
            }
        }
        documents->Controller().CloseDocument(document);
    }
}

} // namespace
} // namespace tarvex

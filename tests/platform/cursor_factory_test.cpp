// The cursor family: one cursor per member, kept; a new size makes a new cursor
// with the hot spot recomputed; a negative size empties the member.
#include "platform/platform_cursors.h"
#include "support/offscreen_gui_app.h"

#include <QCursor>
#include <QImage>
#include <QPixmap>
#include <QPoint>

#include <gtest/gtest.h>

#include <cstdint>

namespace tarvex {
namespace {

// Runs each cursor function in the table through one cycle: ask with 0, with 24, with 0 again,
// empty it with -1, then ask once more. Addresses, picture sizes and hot spots are compared at
// each stage, so the order of the calls matters. HasDrawnPicture turns down blank and solid
// pictures, and a second test checks that two pairs of related cursors do not share a picture.
struct CursorFactoryCase {
    const char* name;
    const QCursor* (*member)(std::int32_t);
    QPoint hotSpotAt32, hotSpotAt24;
};

const CursorFactoryCase kCursorFactoryCases[] = {
    {"Manicule", CursorManicule, {0, 16}, {0, 12}},
    {"IBeam", CursorIBeam, {16, 16}, {12, 12}},
    {"IBeam2", CursorIBeam2, {16, 16}, {12, 12}},
    {"AxisLeft", CursorAxisLeft, {31, 16}, {23, 12}},
    {"AxisRight", CursorAxisRight, {0, 16}, {0, 12}},
    {"AxisBottom", CursorAxisBottom, {16, 0}, {12, 0}},
    {"Magnify", CursorMagnify, {10, 10}, {7, 7}},
    {"Pencil", CursorPencil, {0, 31}, {0, 23}},
    {"PencilRectangle", CursorPencilRectangle, {0, 31}, {0, 23}},
    {"PencilCircle", CursorPencilCircle, {0, 31}, {0, 23}},
    {"PencilArc", CursorPencilArc, {0, 31}, {0, 23}},
    {"Xprobe", CursorXprobe, {0, 31}, {0, 23}},
    {"PassiveReference", CursorPassiveReference, {0, 31}, {0, 23}},
    {"ActiveReference", CursorActiveReference, {0, 31}, {0, 23}},
    {"Thermometer", CursorThermometer, {16, 16}, {12, 12}},
    {"CurrentLeft", CursorCurrentLeft, {13, 21}, {10, 16}},
    {"CurrentRight", CursorCurrentRight, {13, 21}, {10, 16}},
    {"CurrentUp", CursorCurrentUp, {10, 21}, {7, 16}},
    {"CurrentDown", CursorCurrentDown, {10, 21}, {7, 16}},
    {"Current", CursorCurrent, {3, 27}, {2, 20}},
    {"CurrentPin", CursorCurrentPin, {3, 27}, {2, 20}},
    {"Scissors", CursorScissors, {14, 14}, {10, 10}},
    {"YellowScissors", CursorYellowScissors, {14, 14}, {10, 10}},
};

// Some pixels of the picture are drawn and some are left clear.
bool HasDrawnPicture(const QCursor& cursor) {
    const QImage image = cursor.pixmap().toImage();
    bool drawn = false, clear = false;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            (qAlpha(image.pixel(x, y)) > 128 ? drawn : clear) = true;
    // A fully opaque picture fails as a blank one does, and so does an empty image, for which the
    // loops do not run and both flags stay false.
    return drawn && clear;
}

TEST(CursorFactory, EveryMemberKeepsItsCursorAndRemakesItForANewSize) {
    test_support::OffscreenGuiApp();
    // The 32-pixel expectations below belong to this starting value, so a test that ran earlier in
    // the same process and left another size behind would fail here.
    EXPECT_EQ(g_cursorSize, 0);
    for (const CursorFactoryCase& c : kCursorFactoryCases) {
        SCOPED_TRACE(c.name);
        const QCursor* first = c.member(0);
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->pixmap().size(), QSize(32, 32));
        EXPECT_EQ(first->hotSpot(), c.hotSpotAt32);
        EXPECT_TRUE(HasDrawnPicture(*first));
        // Zero asks for the cursor as it stands: the same address shows that nothing was rebuilt.
        EXPECT_EQ(c.member(0), first);

        const QCursor* resized = c.member(24);
        ASSERT_NE(resized, nullptr);
        EXPECT_NE(resized, first);
        EXPECT_EQ(resized->pixmap().size(), QSize(24, 24));
        EXPECT_EQ(resized->hotSpot(), c.hotSpotAt24);
        // The image keeps its new size.
        EXPECT_EQ(c.member(0), resized);

        EXPECT_EQ(c.member(-1), nullptr);
        // Emptied, the member draws its image again at its own size.
        const QCursor* again = c.member(0);
        // A fatal check, because the pointer is dereferenced next; it ends the whole test, leaving
        // the remaining table rows unchecked.
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(again->pixmap().size(), QSize(32, 32));
        EXPECT_EQ(again->hotSpot(), c.hotSpotAt32);
    }
}

TEST(CursorFactory, MembersDrawPicturesOfTheirOwn) {
    test_support::OffscreenGuiApp();
    const QImage pencil = CursorPencil(0)->pixmap().toImage();
    const QImage rectangle = CursorPencilRectangle(0)->pixmap().toImage();
    const QImage scissors = CursorScissors(0)->pixmap().toImage();
    const QImage yellow = CursorYellowScissors(0)->pixmap().toImage();
    // QImage compares size and pixels, not identity.
    EXPECT_NE(pencil, rectangle);
    EXPECT_NE(scissors, yellow);
}

} // namespace
} // namespace tarvex

// The editing windows' mouse pointers: a pointing hand over something that can be
// picked, pencils while drawing, scissors while deleting, probes and current arrows
// while probing a schematic, axis arrows over a plot's axes.
//
// Every member has the same form. Size n < 0 releases the member's image and
// cursor and gives null. n >= 0 gives the member's cursor, made from its image on
// first use and the same cursor afterwards; n > 0 first redraws the image at n x n
// and drops the cached cursor, so that a new one is made at the new size. Without
// a GUI application no image can be made: the arrow is given and nothing is kept.
// Callers pass g_cursorSize and set the cursor themselves. Main thread only.
#pragma once

#include <cstdint>

class QCursor;

namespace tarvex {

// The size every caller passes; 0, so the images keep their own size (32 x 32).
extern std::int32_t g_cursorSize;

const QCursor* CursorManicule(std::int32_t size);
const QCursor* CursorIBeam(std::int32_t size);
const QCursor* CursorIBeam2(std::int32_t size);
const QCursor* CursorAxisLeft(std::int32_t size);
const QCursor* CursorAxisRight(std::int32_t size);
const QCursor* CursorAxisBottom(std::int32_t size);
const QCursor* CursorMagnify(std::int32_t size);
const QCursor* CursorPencil(std::int32_t size);
const QCursor* CursorPencilRectangle(std::int32_t size);
const QCursor* CursorPencilCircle(std::int32_t size);
const QCursor* CursorPencilArc(std::int32_t size);
const QCursor* CursorXprobe(std::int32_t size);
const QCursor* CursorPassiveReference(std::int32_t size);
const QCursor* CursorActiveReference(std::int32_t size);
const QCursor* CursorThermometer(std::int32_t size);
const QCursor* CursorCurrentLeft(std::int32_t size);
const QCursor* CursorCurrentRight(std::int32_t size);
const QCursor* CursorCurrentUp(std::int32_t size);
const QCursor* CursorCurrentDown(std::int32_t size);
const QCursor* CursorCurrent(std::int32_t size);
const QCursor* CursorCurrentPin(std::int32_t size);
const QCursor* CursorScissors(std::int32_t size);
const QCursor* CursorYellowScissors(std::int32_t size);

} // namespace tarvex

// The parts of lines and ellipse arcs that a view can show: a painter hands the
// rasterizer only these, since stroking a smoothed line costs time in its whole
// length, and a line or circle of a sheet with absurd coordinates is millions of
// pixels long. The shapes themselves are never changed. Coordinates are the
// sheet's (y downward) in double precision; a box is left < right, top < bottom.
#pragma once

#include <vector>

namespace tarvex {

struct PlanePoint {
    double x = 0;
    double y = 0;
};

struct PlaneBox {
    double left = 0, top = 0, right = 0, bottom = 0;
};

// The part of the segment a-b inside the box (its ends kept where they already
// are inside); false when none of it is.
bool ClipSegmentToBox(PlanePoint& a, PlanePoint& b, const PlaneBox& box);

// The ellipse arc x = cx + rx cos t, y = cy - ry sin t for t from `start` over
// `span` radians (span > 0, 2 pi for a whole ellipse), as polylines whose chords
// stray at most `tolerance` from the curve, over the angles at which the curve
// can meet the box only: each polyline is one run of the arc near the box, to be
// clipped to it segment by segment. Empty when the arc does not meet the box.
std::vector<std::vector<PlanePoint>> EllipseArcNearBox(PlanePoint centre, double rx, double ry, double start,
                                                       double span, const PlaneBox& box, double tolerance);

} // namespace tarvex

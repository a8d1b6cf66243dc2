// The annotations of a plot pane (lines, arrows, rectangles, ellipses and
// texts kept in the pane's data coordinates): their mapping to the view, the
// hit test, and the editing the view's modes do with them — picking them up as
// floating sprites (in place or as copies), deleting them by click or box,
// drawing new shapes with two clicks and putting everything down again in the
// pane under it. Plain view coordinates, y up.
#pragma once

#include "waveform/plot/plot_records.h"
#include "waveform/plot/plot_text_measurer.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tarvex {

class PlotViewModel;

// Annotation kind codes.
inline constexpr int kAnnoLine = 1;
inline constexpr int kAnnoArrow = 2;
inline constexpr int kAnnoCircle = 3;
inline constexpr int kAnnoRect = 4;
inline constexpr int kAnnoText = 5;

// Flags of a record while it floats: made by a placing command, first point
// (a text: its anchor) follows, second point follows.
inline constexpr std::uint32_t kAnnoFlagNew = 0x04;
inline constexpr std::uint32_t kAnnoFlagFirst = 0x20;
inline constexpr std::uint32_t kAnnoFlagSecond = 0x40;
inline constexpr std::uint32_t kAnnoFlagBoth = kAnnoFlagFirst | kAnnoFlagSecond;

// Mode bits of the view's m_state: a new text floats, the edit modes, sprites
// held, and the four shape-drawing modes.
inline constexpr std::uint32_t kPlotStateTextFloats = 0x8;
inline constexpr std::uint32_t kPlotStateDeleteMode = 16;
inline constexpr std::uint32_t kPlotStateCopyMode = 32;
inline constexpr std::uint32_t kPlotStateMoveMode = 64;
inline constexpr std::uint32_t kPlotStateDragMode = 128;
inline constexpr std::uint32_t kPlotStateSpritesHeld = 0x200;
inline constexpr std::uint32_t kPlotStateCircleMode = 0x800;
inline constexpr std::uint32_t kPlotStateRectMode = 0x1000;
inline constexpr std::uint32_t kPlotStateLineMode = 0x2000;
inline constexpr std::uint32_t kPlotStateArrowMode = 0x4000;
inline constexpr std::uint32_t kPlotStateEditModes =
    kPlotStateDeleteMode | kPlotStateCopyMode | kPlotStateMoveMode | kPlotStateDragMode;
inline constexpr std::uint32_t kPlotStateShapeModes =
    kPlotStateCircleMode | kPlotStateRectMode | kPlotStateLineMode | kPlotStateArrowMode;

// The list of a graphic kind (1 to 4) in a pane.
std::vector<sAnnoGraphic>& GraphicList(PaneAnnotations& pane, int kind);
const std::vector<sAnnoGraphic>& GraphicList(const PaneAnnotations& pane, int kind);

// The first vertical axis whose unit text equals `units` exactly; -1 when none.
int FindAxisByUnit(const sPane& pane, std::wstring_view units);
// Data to view coordinates on axis `axis` and back; a non-positive value on a
// logarithmic or decibel axis maps to the bottom edge of the data area.
PlotPoint AnnoToView(const sPane& pane, int axis, PlotPoint data);
PlotPoint AnnoFromView(const sPane& pane, int axis, PlotPoint view);

// The squared distance (truncated) from P to the segment AB, and to the
// ellipse inscribed in the box with corners A and B.
int SegmentDistanceSquared(PlotPoint p, PlotPoint a, PlotPoint b);
int EllipseDistanceSquared(PlotPoint p, PlotPoint a, PlotPoint b);
// The barb ends of an arrow from a to its head b, each `length` long.
void ArrowBarbs(PlotPoint a, PlotPoint b, double length, PlotPoint& c, PlotPoint& d);
// The box a text of that extent occupies at its anchor for a justification
// code; a code outside the table gives the anchor point alone.
PlotRect AnnoTextBox(PlotPoint anchor, PlotSize extent, int justify);

// Moves a graphic to the axis of unit text `units`, keeping its place in the
// pane (the linear mapping of both axes); nothing when either unit names no axis.
void ConvertAnnoAxis(const sPane& pane, const std::wstring& units, sAnnoGraphic& record);

// One annotation: its kind, pane and index; kind 0 when none.
struct AnnotationRef {
    int kind = 0;
    int pane = -1;
    int index = -1;
};
// What annotation lies under p (lines first, then arrows, rectangles, circles
// and texts; lower panes first). `lineThickness` is the plot line setting.
AnnotationRef WhatAnnotationIsAt(const std::vector<sPane>& panes, PlotPoint p, const PlotTextMeasurer& measurer,
                                 double lineThickness = 1.0);
// The status text while the pointer rests on the annotation: what a right click
// edits, a text annotation named by its string; empty for no annotation.
std::wstring AnnotationHint(const std::vector<sPane>& panes, const AnnotationRef& hit);

// A floating record in view coordinates. A record picked up in place keeps its
// slot (sourcePane, sourceIndex) in its pane, hidden there by its flags, until
// it is put down; a copy or a new record has no source.
struct AnnoSprite {
    int kind = 0;
    int sourcePane = -1;
    int sourceIndex = -1;
    sAnnoGraphic graphic;
    sAnnoText text;
};

// A floating trace label: its centre x and top, colour index and text.
struct TraceSprite {
    PlotPoint pt;
    int color = 1;
    std::wstring text;
};

// Everything that floats with the pointer, the pick-up point (centre of turns
// and mirrors), the pointer and the orientation matrix {a, b, c, d}.
struct AnnotationSprites {
    std::vector<AnnoSprite> items;
    std::vector<TraceSprite> traces;
    PlotPoint mark, pointer;
    int rot[4] = {1, 0, 0, 1};

    bool Empty() const { return items.empty() && traces.empty(); }
    PlotPoint RotatePoint(PlotPoint p) const;
    // The point turned about the mark, then carried along with the pointer.
    PlotPoint Sprited(PlotPoint p) const;
    // A quarter turn and a mirror of what floats.
    void Rotate();
    void Mirror();
    // The points of an item as they float now.
    void CurrentPoints(const AnnoSprite& item, PlotPoint out[2]) const;
};

// Picks up the annotation under p, in place or as a copy; 1 when one was taken.
int PickClickedGraphic(std::vector<sPane>& panes, AnnotationSprites& sprites, PlotPoint p,
                       const PlotTextMeasurer& measurer, bool copy, double lineThickness = 1.0);
// Picks up what the box with corners a and b takes: what lies wholly in it, and
// in the drag mode also graphics with one end in it (that end alone follows)
// and texts whose anchor is in it. Copies take only what lies wholly inside.
enum class BoxPick { Move, Drag, Copy };
int PickGraphicsInBox(std::vector<sPane>& panes, AnnotationSprites& sprites, PlotPoint a, PlotPoint b,
                      const PlotTextMeasurer& measurer, BoxPick how);
// Deletes the annotation under p / every annotation wholly in the box.
int DeleteClickedGraphic(std::vector<sPane>& panes, PlotPoint p, const PlotTextMeasurer& measurer,
                         double lineThickness = 1.0);
int DeleteGraphicsInBox(std::vector<sPane>& panes, PlotPoint a, PlotPoint b, const PlotTextMeasurer& measurer);

// Puts down everything that floats at the pointer: each record goes to the
// pane under it (a graphic: under the midpoint of its points; a text: under its
// anchor), converted to that pane's data coordinates; a record picked up in
// place updates its slot when it stays in its pane, else moves to the end of
// the target's list. A record put down outside every pane returns unchanged to
// its slot (a copy or new record is dropped). `rotateJustify` maps a text's
// justification through the orientation the sprite was turned to.
void DropSprites(std::vector<sPane>& panes, AnnotationSprites& sprites,
                 const std::function<int(int justify, const int rot[4])>& rotateJustify);
// Ends floating without putting anything down: picked records show again at
// their old place, copies and new records go.
void CancelSprites(std::vector<sPane>& panes, AnnotationSprites& sprites);

// The first click of a shape mode at p: a new record floats whose second point
// follows the pointer. Nothing when no pane lies under p.
bool StartShape(const std::vector<sPane>& panes, AnnotationSprites& sprites, int kind, PlotPoint p);
// The second click at q: the shape is put (undoable) into the pane under its
// midpoint on that pane's first vertical axis. A click on the first point is
// ignored (false). A line starts the next line of the chain at q.
bool FinishShape(PlotViewModel& model, AnnotationSprites& sprites, PlotPoint q);

} // namespace tarvex

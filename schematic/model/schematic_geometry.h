// Orientations of placed symbols, justification codes and their rotation,
// text measurement with the shipped schematic font, and the bounding boxes of
// placed components and arcs. A transform is six integers a, b, c, d, tx, ty
// mapping a symbol point (x, y) to (a x + b y + tx, c x + d y + ty); y grows
// downward. A box is two points, min corner then max corner.
#pragma once

#include "schematic/model/schematic_records.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tarvex {

// Justification codes; adding 32 to a horizontal code marks vertical text.
enum JustifyCode : std::int32_t {
    kJustifyNone = 0,
    kJustifyLeft = 1,
    kJustifyRight = 2,
    kJustifyTop = 4,
    kJustifyBottom = 8,
    kJustifyCenter = 16,
    kJustifyVTop = 33,
    kJustifyVBottom = 34,
    kJustifyVRight = 36,
    kJustifyVLeft = 40,
    kJustifyVCenter = 48,
    kJustifyInvisible = -1,
};

// Base size of the schematic font in schematic units.
inline constexpr int kSchematicFontSize = 22;
// The corners of the empty box.
inline constexpr std::int32_t kEmptyBoxExtent = 536870911;

// The scale of a font-size index (0.625, 1, 1.5, 2, 2.5, 3.5, 5, 7); 1.5 outside 0-7.
double FontScaleOf(std::int32_t fontIndex);
// Halves away from zero.
std::int32_t RoundAway(double value);

// The transform of an orientation name at (tx, ty). The first letter picks R or
// M (any other letter alerts and picks R), the characters from the first digit
// on (at most five) follow; a name that matches no row alerts and gives R0.
// matchedName (may be null) receives the table's name of the row used.
void ParseOrientation(const wchar_t* text, std::int32_t tx, std::int32_t ty, std::int32_t transform[6],
                      const wchar_t** matchedName = nullptr);
// "R0" ... "M270" for the matrix part; "R0" when no row matches.
const wchar_t* OrientationName(const std::int32_t transform[6]);
bool IsMirroredTransform(const std::int32_t transform[6]);
sPoint TransformPoint(const std::int32_t transform[6], sPoint p);
// A sheet vector mapped back into the symbol's frame (no translation).
sPoint InverseTransformPoint(sPoint vector, const std::int32_t transform[6]);

// The code of a justification word by its first two letters, any case; 0 for others.
std::int32_t JustificationCode(const wchar_t* word);
// The word written for a code: "Invisible" for negative codes, "Left" for unknown ones.
const wchar_t* JustificationName(std::int32_t code);
// The code as seen on the sheet under an orientation name (compared exactly).
std::int32_t RotateJustification(std::int32_t code, const wchar_t* orientationName);
// The point moved away from its anchor side by the distance.
sPoint OffsetByJustification(sPoint point, std::int32_t distance, std::int32_t code);

struct TextSize {
    std::int32_t width;
    std::int32_t height;
};
// Width and height of a text in schematic units at a font-size index (a null
// text measures as " "); lines split at runs of CR and LF; overbar markers are
// not measured.
TextSize TextExtentSize(const wchar_t* text, std::int32_t fontIndex);
// The same packed: width in the low 32 bits, height in the high 32 bits.
std::uint64_t TextExtent(const wchar_t* text, std::int32_t fontIndex);
// The width in points of one character of the schematic font at the size of
// font index 2, as the character-width table holds it.
float SchematicCharWidth(wchar_t ch);

void SetEmptyBox(sPoint box[2]);
bool IsEmptyBox(const sPoint box[2]);
void ExtendBoundsByPoints(sPoint box[2], const sPoint* points, int count);
// Widens the box by 21 samples of the arc: points[0..1] the enclosing box's
// corners, points[2..3] its end points.
void ArcBoundBox(const sPoint points[4], sPoint box[2], bool mirrored);
// boundBox (everything) and bodyBoundBox (drawing and pins) of a placed
// component; coarseArcs counts arcs with their whole enclosing box.
void UpdateCompBoundBox(sComp* comp, bool coarseArcs);
bool EqualRect(const sPoint a[2], const sPoint b[2]);

// One line of a text as the sheet shows it: upright glyphs filling the box that
// the line's sheet justification gives (a vertical code turns the line a
// quarter turn so that it reads from bottom to top, never upside down).
struct PlacedText {
    std::wstring text;     // the line, without line breaks
    sPoint anchor;         // the line's own anchor on the sheet
    std::int32_t justify;  // the sheet code
    std::int32_t font;
    sPoint box[2];         // min corner, max corner
    bool ofBody = false;   // a symbol's own text or pin name, drawn as part of its body
};
// The corners of a text of this extent at an anchor for a justification code,
// as the box table gives them (the codes outside it give inverted corners).
void TextBoxCorners(sPoint anchor, TextSize size, std::int32_t code, sPoint out[2]);
// The lines of a text placed at a sheet anchor with a sheet code: the first
// line at the anchor, each further one a line pitch below it (to the right of
// it for vertical codes; Bottom and VBottom texts end at the anchor instead).
// Appends nothing for a null or empty text and for codes that draw nothing.
void PlaceTextLines(const wchar_t* text, sPoint anchor, std::int32_t code, std::int32_t font,
                    std::vector<PlacedText>& out);
// Every text a placed component shows, in drawing order: its symbol's texts, its
// pin names (pins with a name justification) and its visible attribute windows,
// their justifications turned by the component's orientation.
std::vector<PlacedText> ComponentTexts(const sComp& comp);
// The name of a label as the sheet shows it: beside the label's point, at the
// first place around it (above, then to the sides, then below) that is clear of
// wires, bodies and the components' texts; above it when none is. Nothing for a
// ground label, which is drawn as a symbol.
std::vector<PlacedText> FlagTexts(const sSchematic& sheet, const sFlag& flag);
// Whether a label is drawn as the ground symbol instead of its name.
bool IsGroundSymbolFlag(const sFlag& flag);

} // namespace tarvex

// The editing operations of a schematic window on its sheet, without a window:
// hit tests, selection marks, moving with or without the wires that touch the
// moved objects, rotation and mirroring about a selection's centre, copies,
// deletion, new objects, and the undo history of whole-sheet copies. Marks live
// in each record's uflags: 2 selected, 8 and 16 the first and second end of a
// wire that follows a moved object, 4 an object still being placed (left out of
// the sheet's bounds and of undo copies), 32 a wire a move added to keep a
// connection.
#pragma once

#include "schematic/model/schematic_records.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tarvex {

inline constexpr std::uint32_t kMarkSelected = 2;
inline constexpr std::uint32_t kMarkPlacing = kMarkOutOfBounds;
inline constexpr std::uint32_t kMarkWireEnd0 = 8;
inline constexpr std::uint32_t kMarkWireEnd1 = 16;
inline constexpr std::uint32_t kMarkBridgeWire = 32;
inline constexpr std::uint32_t kMarkAllEditing =
    kMarkSelected | kMarkPlacing | kMarkWireEnd0 | kMarkWireEnd1 | kMarkBridgeWire;
inline constexpr std::int32_t kSchematicGridStep = 16;

sPoint SnapToGrid(sPoint p);

enum class SheetHitKind { None, Comp, Wire, Flag, Text };
struct SheetHit {
    SheetHitKind kind = SheetHitKind::None;
    std::uint32_t index = 0;
    int pin = -1;  // the component's pin at the point, -1 none
};

// The object under the point: pins and labels first, then wires, texts and
// component bodies; `tolerance` in sheet units.
SheetHit HitTestSheet(const sSchematic* sheet, sPoint p, std::int32_t tolerance);
// The component pin at the point alone, even where a label sits on it.
SheetHit HitTestPin(const sSchematic* sheet, sPoint p, std::int32_t tolerance);
// The drawn graphic whose outline passes near the point: 'L' line, 'R' rectangle,
// 'C' circle, 'A' arc (its whole ellipse), 0 for none; its index in `index`.
char HitTestGraphic(const sSchematic* sheet, sPoint p, std::int32_t tolerance, std::uint32_t& index);
// The shown attribute text of a component at the point: its component and the
// attribute's place in the component's list.
bool HitTestAttributeText(const sSchematic* sheet, sPoint p, std::int32_t tolerance, std::uint32_t& comp,
                          std::uint32_t& attribute);
// The net at a wire or pin hit (null when none).
const wchar_t* NetOfHit(const sSchematic* sheet, const SheetHit& hit);
// The waveform a probe click at the point plots, named as the run's waveform file
// names it; empty where there is nothing to probe. On a pin, the current into it:
// a transistor's terminal current (Ic(Q1), Ib(Q1), Ie(Q1), Id(M1) ...), a
// subcircuit's pin current (Ix(U1:IN)), a two-terminal part's current (I(R1)); where
// pins meet, a transistor's pin goes first, and a label there (not ground) names
// their node's voltage instead (V(out)). On a wire or label, the net's voltage;
// on a two-terminal part's body, its current.
std::wstring ProbeTraceAt(const sSchematic* sheet, sPoint p, std::int32_t tolerance);
// The box a sheet text is drawn in (all its lines; its anchor twice when it draws nothing).
void SheetTextBox(const sText& text, sPoint box[2]);

void ClearMarks(sSchematic* sheet, std::uint32_t mask);
void MarkHit(sSchematic* sheet, const SheetHit& hit, std::uint32_t mark);
// Objects wholly inside the box are selected; wire ends inside it follow them.
void SelectInBox(sSchematic* sheet, sPoint a, sPoint b);
bool HasMarks(const sSchematic* sheet, std::uint32_t mask);
// Marks the ends of the other wires that meet a pin, a label or a wire end of
// the objects carrying `mask`, so that they stretch when those objects move;
// where such a point touches a label, pin or tap that stays, a new wire
// (marked as a bridge) joins them and stretches the same way.
void MarkAttachedWireEnds(sSchematic* sheet, std::uint32_t mask);
// After the move or turn: bridges of no length go; a bridge or stretched wire
// that now slants, or runs through or along something it did not touch, is
// drawn again as square legs on a path that touches nothing else.
void SettleBridgeWires(sSchematic* sheet);
// Moves the objects carrying `mask`, and the wire ends marked to follow them.
void MoveMarked(sSchematic* sheet, std::uint32_t mask, sPoint delta);
// Rotates by 90 degrees (or mirrors left to right) about the grid point nearest
// the centre of the objects carrying `mask`.
void TransformMarked(sSchematic* sheet, std::uint32_t mask, bool mirror);
// The grid point nearest the centre of the objects carrying `mask`; false when none does.
bool MarkedCentre(sSchematic* sheet, std::uint32_t mask, sPoint& centre);
// A sheet of copies of the selected objects alone; null when nothing is selected.
sSchematic* SelectionSheet(sSchematic* sheet);
// Adds the copies (freed) to the sheet, each component under the next free name
// of its prefix; the copies carry `mark`, the sheet's own objects lose their marks.
void MergeCopies(sSchematic* sheet, sSchematic* copies, std::uint32_t mark);
// Copies the selected objects in place (MergeCopies of SelectionSheet).
void DuplicateSelection(sSchematic* sheet, std::uint32_t mark);
// The selected objects as the text of a schematic file (empty when nothing is
// selected): what the clipboard holds, so that a paste resolves their symbols
// in the sheet it goes to.
std::wstring SelectionText(sSchematic* sheet);
// The sheet such a text describes, its symbols looked up from the folder;
// null when the text cannot be read.
sSchematic* ReadSheetText(const std::wstring& text, const wchar_t* searchContext);

// New objects, carrying `mark`. Components are read as the file's lines would
// be ("SYMBOL name x y R0" ...), so they take their symbol's attributes.
bool AppendComponent(sSchematic* sheet, const wchar_t* symbolName, sPoint at, const wchar_t* instName,
                     const wchar_t* searchContext, std::uint32_t mark);
void AppendWire(sSchematic* sheet, sPoint a, sPoint b, std::uint32_t mark = 0);
void AppendFlag(sSchematic* sheet, sPoint at, const wchar_t* name, std::uint32_t mark);
// A text's justification code and font size index as its record keeps them.
void AppendText(sSchematic* sheet, sPoint at, const wchar_t* text, bool directive, std::uint32_t mark,
                std::int32_t justify = 1, std::int32_t font = 2);
// The prefix of the symbol and the first free number after the highest one in use ("R3").
std::wstring NextInstName(const sSchematic* sheet, const wchar_t* symbolName, const wchar_t* searchContext);

// The wire ends that meet nothing: no other wire, pin, label or tap.
std::vector<sPoint> DanglingWireEnds(const sSchematic* sheet);

// A copy of the sheet as its file would hold it: without the object being
// placed and without editing marks (free it with freePorts false).
sSchematic* CopyAsSaved(sSchematic* sheet);

// The connectivity pass and the bounds after a change.
void GrandUpdate(sSchematic* sheet);

// Undo and redo over whole-sheet copies. The history owns its copies.
class SchematicHistory {
public:
    SchematicHistory() = default;
    ~SchematicHistory();
    SchematicHistory(const SchematicHistory&) = delete;
    SchematicHistory& operator=(const SchematicHistory&) = delete;

    // Keeps a copy of the sheet as it is before a change; the redo steps go.
    void SnapShot(sSchematic* sheet);
    // The sheet of the step before (after) the current one, the current sheet
    // kept for the way back; null when there is none. The caller owns the result.
    sSchematic* Undo(sSchematic* current);
    sSchematic* Redo(sSchematic* current);
    bool CanUndo() const { return !m_undo.empty(); }
    bool CanRedo() const { return !m_redo.empty(); }
    // The current step is the one the file holds (after a save, or at the start).
    void MarkSaved() { m_savedStep = m_undo.size(); }
    bool AtSavedStep() const { return m_savedStep == m_undo.size(); }
    void Clear();

private:
    static constexpr std::size_t kNoSavedStep = static_cast<std::size_t>(-1);
    static sSchematic* Copy(sSchematic* sheet);
    // One step from `from`'s last sheet, the current one kept on `to` for the way back.
    static sSchematic* Step(std::vector<sSchematic*>& from, std::vector<sSchematic*>& to,
                            sSchematic* current);
    std::vector<sSchematic*> m_undo;
    std::vector<sSchematic*> m_redo;
    std::size_t m_savedStep = 0;  // the undo depth of the saved sheet; kNoSavedStep once it cannot come back
};

} // namespace tarvex

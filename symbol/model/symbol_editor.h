// The symbol view's editing without its window: the modes and their state
// machine, presses, drags, releases and moves given in symbol units with their
// modifier flags, grid snapping (1, 4, or 16 when pins are involved), the shape
// rules, the keys and tool commands, box selection, pick-up, copies, paste from
// another symbol view, and the undo history. What only a window can do (redraw,
// beep, move the pointer, show a cursor, a message, a sheet or the context menu)
// is asked of a SymbolEditorHost. The symbol is the document's record, edited in
// place and not owned; sprite and rat lists hold indices into its arrays.
#pragma once

#include "schematic/model/schematic_records.h"
#include "symbol/model/symbol_hit_tests.h"
#include "symbol/model/symbol_undo.h"
#include "symbol/model/symbol_view_state.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tarvex {

// The cursors of the modes.
enum class SymbolCursor {
    Arrow,
    Pencil,
    PencilRectangle,
    PencilCircle,
    PencilArc,
    Scissors,
    DragCopy,
    OpenHand,
    ClosedHand,
    PointingHand,
    IBeam
};

// The sheets the view opens.
enum class SymbolSheet {
    PinEditor,       // item: the pin, or -1 for a new pin (then EndPlacePin)
    PinTable,        // the pin table (EndPinTable)
    AttributeEditor, // item: the attribute
    AttributeTable,  // the attribute table (then EndAttributeTable)
    TextEditor,      // item: the text, or -1 for a new text (then EndPlaceText)
    LineStyleEditor, // shape and item: the line, rectangle, circle or arc
};
struct SymbolSheetRequest {
    SymbolSheet sheet = SymbolSheet::PinEditor;
    std::int32_t item = -1;
    SymbolItemKind shape = SymbolItemKind::Line;
};

class SymbolEditorHost {
public:
    virtual ~SymbolEditorHost() = default;
    virtual void Redraw() = 0;
    // The held items moved with the pointer: redraw the sprites (a full redraw serves).
    virtual void DrawSprites() { Redraw(); }
    virtual void Beep() = 0;
    // The view's dismissible message sheet.
    virtual void ShowMessage(const std::wstring& text) = 0;
    virtual void SetCursor(SymbolCursor cursor) = 0;
    // Moves the pointer to a symbol point (only when the RoboMouse preference lets it).
    virtual void MovePointer(sPoint symbolPoint) = 0;
    // Where the pointer is now, in symbol units.
    virtual SymbolPointF PointerPosition() = 0;
    virtual void OpenSheet(const SymbolSheetRequest& request) = 0;
    // Nothing under a right click while idle: the document's context menu.
    virtual void ShowContextMenu() = 0;
};

// A pointer event: the pointer's position in symbol units (unrounded) and the
// modifier masks (kMod*) held.
struct SymbolPointerEvent {
    SymbolPointF at;
    std::uint32_t modifiers = 0;
};

// Keys beyond characters: the platform's function-key characters and Escape.
inline constexpr std::uint32_t kKeyEscape = 0x1B;
inline constexpr std::uint32_t kKeyF2 = 0xF705;
inline constexpr std::uint32_t kKeyF3 = 0xF706;
inline constexpr std::uint32_t kKeyF4 = 0xF707;
inline constexpr std::uint32_t kKeyF5 = 0xF708;
inline constexpr std::uint32_t kKeyF6 = 0xF709;
inline constexpr std::uint32_t kKeyF7 = 0xF70A;
inline constexpr std::uint32_t kKeyF8 = 0xF70B;
inline constexpr std::uint32_t kKeyF9 = 0xF70C;
inline constexpr std::uint32_t kKeyControlR = 0x12;
inline constexpr std::uint32_t kKeyControlE = 0x05;

// The items that follow the pointer: sprites move whole, rats only in their flagged points.
struct SymbolSpriteLists {
    std::vector<std::uint32_t> pins, attributes, texts, lines, rects, circles, arcs;
    std::vector<std::uint32_t> lineRats, rectRats, circleRats, arcRats;
    void Clear();
    bool AnySprite() const;
};
// Each list holds at most this many items.
inline constexpr std::size_t kMaxSpritesPerKind = 2047;

class SymbolEditor {
public:
    SymbolEditor(sSymbol* symbol, SymbolEditorHost* host, const SymbolTextMeasure* measure = nullptr);

    sSymbol* Symbol() const { return m_sym; }
    void SetMeasure(const SymbolTextMeasure* measure);
    const SymbolTextMeasure& Measure() const { return *m_measure; }

    // State the window draws from.
    std::uint32_t State() const { return m_state; }
    const SymbolSpriteLists& Sprites() const { return m_lists; }
    const SpriteRotation& Rotation() const { return m_spriteRot; }
    sPoint SpriteMark() const { return m_spriteMark; }
    sPoint SpritePoint() const { return m_sprite; }
    const sPoint* SelectionBox() const { return m_box; }
    SymbolViewMapping& Mapping() { return m_map; }
    const SymbolViewMapping& Mapping() const { return m_map; }
    bool IsModified() const { return m_isModified; }
    // Asks the window to redraw (the sheets' live edits).
    void RequestRedraw() { Redraw(); }
    void SetModified(bool modified) { m_isModified = modified; }

    // Sprite geometry: the point turned about the mark, then carried by the pointer's offset from it.
    sPoint SpriteRotatePoint(sPoint p) const;
    sPoint CalcSpritedCoords(sPoint p, sPoint q) const;
    // Writes the sprited positions at q into the symbol (lists and flags unchanged).
    void AdoptThisSpritePosition(sPoint q);
    // Ends the active mode: the shape being drawn and temporary items are deleted, flags cleared.
    void ClearViewState();
    bool AlreadyGotAPinHere(sPoint p) const;
    // Appends the shape being drawn at p (temporary; point 1, for an arc points 1-3,
    // following the pointer) with the current drawing line style; it becomes the
    // only entry of its rat list and p the mark. Returns its index.
    std::uint32_t StartLine(sPoint p);
    std::uint32_t StartRect(sPoint p);
    std::uint32_t StartCircle(sPoint p);
    std::uint32_t StartArc(sPoint p);

    // Pointer events.
    void MouseDown(const SymbolPointerEvent& e);
    void MouseDragged(const SymbolPointerEvent& e);
    void MouseUp(const SymbolPointerEvent& e);
    void MouseMoved(const SymbolPointerEvent& e);
    void RightMouseDown(const SymbolPointerEvent& e);
    // The current pointer position taken as a move (no modifiers).
    void SpoofMouseMoved();
    // The grid a pointer event snaps to in the current state.
    std::int32_t GridFor(std::uint32_t modifiers, bool onRelease) const;

    // Keys: a character (either case where both work), kKeyEscape, kKeyF2..kKeyF9,
    // kKeyControlR, kKeyControlE; the modifiers held. True when the key did something.
    bool KeyDown(std::uint32_t key, std::uint32_t modifiers);

    // Tool commands.
    void OnDrawLines();
    void OnDrawRects();
    void OnDrawCircles();
    void OnDrawArcs();
    void OnDeleteStuff();
    void OnCopyStuff();
    void OnMoveStuff();
    void OnDragStuff();
    void OnRotate();
    void OnMirror();
    void OnQuitMode();
    void OnZoomToFit();
    void OnViewAnchor();
    void OnPlacePin();
    void OnPlaceText();
    void OnPinTable();
    void OnAttrEditor();

    // Sheet ends. A new pin (code 1) starts following the pointer; a new text
    // (code 1, non-empty string) too, taking over the string; the attribute table
    // (code non-zero) lets the window of the attribute id be placed.
    void EndPlacePin(int returnCode, const sPin& pinData);
    void SpriteUpNewPin(const sPin& pin);
    void EndPlaceText(int returnCode, const std::wstring& text, std::int32_t justify, std::int32_t font);
    void EndAttributeTable(int returnCode, std::int32_t attributeId);
    // The data a new pin starts from; kept between placements.
    sPin& NewPinData() { return m_newPin; }

    // Selection and sprites.
    std::uint32_t FlagSelections();
    std::uint32_t SpriteSelections();
    std::uint32_t CopyAndSpriteSelections();
    bool OneIsMarkedByMask(std::uint32_t mask) const;
    bool SelectionFitsSprites() const;
    bool GotSomethingForADifferentSymbol() const;
    // Takes over the source's held items (copies); a move takes them out of the source.
    void PasteFromDifferentEditor(SymbolEditor* source);

    // Undo history; every snapshot, undo and redo marks the symbol modified.
    void HistorySnapShot();
    bool CanUndo() const { return m_history.CanUndo(); }
    bool CanRedo() const { return m_history.CanRedo(); }
    void OnUndoStep();
    void OnRedoStep();
    SymbolUndoHistory& History() { return m_history; }

    // The text AttributeString shows for an attribute id.
    std::wstring AttributeString(std::int32_t id) const { return AttributeDisplayString(m_sym, id); }

private:
    void PressPlacingPin(const SymbolPointerEvent& e);
    void PressSelecting(const SymbolPointerEvent& e);
    void PressLines(sPoint p);
    void PressBoxShape(sPoint p, bool circle);
    void PressArc(sPoint p);
    void ReleaseShape(sPoint p);
    void ReleaseBox(const SymbolPointerEvent& e);
    void EnterMode(std::uint32_t mode, SymbolCursor cursor);
    void EnterDrawingMode(std::uint32_t mode, SymbolCursor cursor);
    // Turns the held items by `turn` (before their present orientation); a beep when none are held.
    void TurnSprites(const SpriteRotation& turn);
    void EndShape();
    sPoint Snap(const SymbolPointerEvent& e, bool onRelease) const;
    void MoveSpritesTo(sPoint p);
    bool ShapeInProgress(std::uint32_t mode) const;
    void Redraw();

    sSymbol* m_sym;
    SymbolEditorHost* m_host;
    const SymbolTextMeasure* m_measure;
    SymbolViewMapping m_map;
    std::uint32_t m_state = 0;
    SymbolSpriteLists m_lists;
    SpriteRotation m_spriteRot;
    sPoint m_spriteMark{0, 0};
    sPoint m_sprite{0, 0};
    sPoint m_box[2] = {{0, 0}, {0, 0}};
    double m_dragViewX = 0, m_dragViewY = 0;
    SymbolCursor m_cursor = SymbolCursor::Arrow;
    bool m_hasCursor = false;
    bool m_isModified = false;
    sPin m_newPin{};
    SymbolUndoHistory m_history;
};

} // namespace tarvex

// The symbol view's undo history: whole copies of the symbol taken before each
// change, 700 slots of which 699 steps can be undone (the oldest is forgotten
// first). Slots below the index hold the states before each undoable step,
// oldest first; slots from it upward the states redo returns to. Undo and redo
// overwrite the edited record in place, so every holder of a pointer to it sees
// the restored state.
#pragma once

#include "schematic/model/schematic_records.h"

#include <array>
#include <cstdint>

namespace tarvex {

inline constexpr int kSymbolHistorySlots = 700;

class SymbolUndoHistory {
public:
    SymbolUndoHistory() = default;
    ~SymbolUndoHistory();
    SymbolUndoHistory(const SymbolUndoHistory&) = delete;
    SymbolUndoHistory& operator=(const SymbolUndoHistory&) = delete;

    // The state of the symbol before a change, its temporary items left out.
    void SnapShot(const sSymbol& symbol);
    bool CanUndo() const { return m_histIdx != 0; }
    bool CanRedo() const;
    // False (nothing changed) when there is nothing to undo / redo.
    bool Undo(sSymbol& symbol);
    bool Redo(sSymbol& symbol);
    // Forgets every state.
    void Clear();

    int Index() const { return m_histIdx; }

private:
    void DropRedoStates();
    static void Restore(sSymbol& symbol, const sSymbol& from);

    std::array<sSymbol*, kSymbolHistorySlots + 2> m_history{};
    int m_histIdx = 0;
    std::uint32_t m_undoState = 0; // 0 after an edit, 1 after an undo, 2 after a redo
};

inline constexpr const wchar_t* kNothingToUndo = L"Nothing to Undo";
inline constexpr const wchar_t* kNothingToRedo = L"Nothing to Redo";

} // namespace tarvex

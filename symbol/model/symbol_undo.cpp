// The symbol view's undo history of whole-symbol snapshots.
#include "symbol/model/symbol_undo.h"

#include "schematic/model/symbol_table.h"
#include "symbol/model/symbol_view_state.h"

#include <cstdlib>
#include <cstring>

namespace tarvex {

namespace {

constexpr int kLastSlot = kSymbolHistorySlots - 1;

// The caller owns the copy; the edited symbol keeps its temporary items.
sSymbol* SnapshotOf(const sSymbol& symbol) {
    sSymbol* copy = CopySymbol(&symbol);
    DeleteFlaggedItems(copy, kItemTemporary);
    return copy;
}

} // namespace

SymbolUndoHistory::~SymbolUndoHistory() {
    Clear();
}

void SymbolUndoHistory::Clear() {
    for (sSymbol*& slot : m_history) {
        FreeSymbol(slot);
        slot = nullptr;
    }
    m_histIdx = 0;
    m_undoState = 0;
}

void SymbolUndoHistory::DropRedoStates() {
    for (int i = m_histIdx; i <= kLastSlot && m_history[i]; ++i) {
        FreeSymbol(m_history[i]);
        m_history[i] = nullptr;
    }
    for (int i = m_histIdx; i <= kLastSlot; ++i)
        m_history[i] = nullptr;
}

void SymbolUndoHistory::SnapShot(const sSymbol& symbol) {
    m_undoState = 0;
    DropRedoStates();
    m_history[m_histIdx] = SnapshotOf(symbol);
    // Writing slot 699 takes the index to 700, so the oldest state is freed and the other 699
    // pointers move down one. The last slot is then cleared because slot 698 now holds the same
    // pointer, which would otherwise be freed twice.
    if (++m_histIdx == kSymbolHistorySlots) {
        FreeSymbol(m_history[0]);
        std::memmove(&m_history[0], &m_history[1], kLastSlot * sizeof(sSymbol*));
        m_histIdx = kLastSlot;
        m_history[kLastSlot] = nullptr;
    }
}

// After an undo or redo, the slot at the index holds the state now shown and the next slot the one
// to return to. A snapshot leaves the slot at the index empty, which turns redo off.
bool SymbolUndoHistory::CanRedo() const {
    return m_histIdx < kSymbolHistorySlots - 1 && m_history[m_histIdx] && m_history[m_histIdx + 1];
}

void SymbolUndoHistory::Restore(sSymbol& symbol, const sSymbol& from) {
    FreeSymbolContents(&symbol);
    sSymbol* copy = CopySymbol(&from);
    // The assignment hands the copy's arrays to the edited record, so only the outer struct is
    // freed.
    symbol = *copy;
    std::free(copy);
}

bool SymbolUndoHistory::Undo(sSymbol& symbol) {
    if (m_histIdx == 0) return false;
    // After one edit the index is 1: the current state goes to slot 1, then slot 0 is restored.
    // Following an undo or redo the slot is already filled.
    if (m_undoState == 0) {
        // Keep the state being left, so that redo can come back to it.
        for (int i = m_histIdx; i <= kLastSlot && m_history[i]; ++i) {
            FreeSymbol(m_history[i]);
            m_history[i] = nullptr;
        }
        m_history[m_histIdx] = SnapshotOf(symbol);
    }
    --m_histIdx;
    Restore(symbol, *m_history[m_histIdx]);
    m_undoState = 1;
    return true;
}

bool SymbolUndoHistory::Redo(sSymbol& symbol) {
    if (!CanRedo()) return false;
    ++m_histIdx;
    Restore(symbol, *m_history[m_histIdx]);
    m_undoState = 2;
    return true;
}

} // namespace tarvex

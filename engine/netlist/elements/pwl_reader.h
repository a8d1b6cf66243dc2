// The PWL syntax of source cards: scale factors in the head, alternating times
// and values ('+' before a time makes it relative), nested repeat blocks, and
// "file=" tables whose numbers stand in place of the keyword. The result is a
// flat list of reals, times (seconds) at even positions and values at odd ones.
#pragma once

#include "engine/core/solver_traits.h"
#include "engine/netlist/solver_globals_fwd.h"

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace tarvex {

// Limits that keep a hostile or mistaken card from exhausting the stack or memory.
inline constexpr std::size_t kMaxPWLRepeatDepth = 1024;
inline constexpr std::size_t kMaxPWLValues = std::size_t{1} << 26; // 2^25 (time, value) pairs
inline constexpr std::size_t kMaxPWLFileBytes = std::size_t{256} << 20;

// The numbers of a "file=" table while they are being taken: the file as wide
// text (tabs and line breaks turned into blanks) and the read position.
struct PWLFileBuffer {
    std::wstring text;
    std::size_t position = 0;

    bool Active() const { return position < text.size(); }
    void Release() {
        std::wstring().swap(text);
        position = 0;
    }
};

// Reads one PWL list at *cursor; the cursor ends before the first word that is
// not part of the list.
template <class T> void ReadPWLList(SolverGlobals<T>& g, const wchar_t** cursor, std::vector<RealOf<T>>& list);

// The next number of a PWL list, from the file buffer while it lasts, else from
// the card (a "file" word opens a table). *error is 1 when no number is there;
// the card cursor then stays. `relative` (may be null) tells whether a '+' led.
template <class T>
RealOf<T> ReadPWLNumber(SolverGlobals<T>& g, PWLFileBuffer& file, const wchar_t** cursor, int* error,
                        bool* relative);

// Whether the next character after blanks, tabs and ( ) , = [ ] { } is '+'.
bool NextIsPlus(const wchar_t* position);

// The whole file as wide text: UTF-32LE when it holds a zero byte, else
// ISO 8859-1. Files above kMaxPWLFileBytes are refused.
std::wstring LoadPWLFile(std::FILE* file, std::wstring_view nameForMessages);

// The status text shown while a repeat block is expanded.
std::wstring ExpandingPWLStatusText();

// Of consecutive pairs with exactly equal times only the last stays.
template <class T> void DropEqualTimePoints(std::vector<RealOf<T>>& list);

} // namespace tarvex

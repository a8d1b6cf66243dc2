// Solver-state fields owned by the netlist reader (deck reading, parameters, subcircuit expansion, the parse
// of a flat deck). NetlistCommonState is a base of SolverGlobalsCommon (shared by both number types);
// NetlistState<T> is a base of SolverGlobals<T>.
#pragma once

#include "engine/netlist/model_definition.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <string>
#include <unordered_set>
#include <vector>

namespace tarvex {

struct NetlistCommonState {
    // Line buffer of the deck line reader, shared by all include levels (a sized block).
    wchar_t* lineBuffer = nullptr;
    std::uint32_t lineBufferCapacity = 0;
    std::uint8_t titleLinePending = 0; // the next line read is a deck's title line
    // Progress shown by the status text, read by the front end's timer thread.
    std::atomic<std::uint32_t> readStep{0}; // pass of the deck reader, 0 to 5
    // Library folders searched for include and library files; set by the front end.
    std::filesystem::path subcircuitLibraryFolder; // ".../lib/sub"
    std::filesystem::path componentLibraryFolder;  // ".../lib/cmp"
    std::wstring librarySearchPath;                // extra folders separated by ';' (user setting)
    // Text of the card being worked on, for messages: a .text card, or the card the
    // subcircuit expander is expanding. Null outside those passes.
    const wchar_t* currentTextCard = nullptr;
    std::atomic<std::uint32_t> substitutionLine{0}; // cards visited by parameter substitution
    // Files being read on the current include chain (device and inode), to stop recursion.
    struct IncludeLink {
        std::uint64_t device;
        std::uint64_t inode;
        std::wstring entry; // library section being read, lower case
    };
    std::vector<IncludeLink> includeChain;
    // ---- Model cards and the element-card passes of a flat deck ----
    // The `.model` cards of the deck being turned into a circuit; emptied when
    // its elements have been read.
    ModelDefinitionList modelDefinitions;
    // Cards per folded first character (codes 0-127) of the last element-card pass.
    std::array<std::uint32_t, 256> cardCounts{};
    // Cards handed to a device reader so far in this pass; the status text reads it.
    std::atomic<std::uint32_t> elementCount{0};
    std::uint8_t opCardGiven = 0; // the deck holds an .op card before its end card
    // Names of the element cards dropped because all their nodes are one node, in card order.
    std::vector<std::wstring> shortedElements;
    // Elements of protected libraries, left out of the waveform file.
    std::unordered_set<std::wstring> hiddenNames;
};

template <class T> struct NetlistState {};

} // namespace tarvex

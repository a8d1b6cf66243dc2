// The netlist reader's floor of the solver state (deck reading, parameters,
// subcircuit expansion, the parse of a flat deck). It is the last floor that adds
// to the state: solver_globals.h completes it as SolverGlobals.
#pragma once

#include "engine/devices/registry/registry_state.h"
#include "engine/netlist/models/model_definition.h"
#include "engine/netlist/nodes/floating_node_list.h"
#include "engine/netlist/nodes/node_name_table_hash.h"
#include "engine/netlist/subckt/net_alias.h"
#include "engine/netlist/subckt/subckt_records.h"
#include "engine/netlist/subckt/subckt_table.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <string>
#include <unordered_set>
#include <vector>

namespace tarvex {

template <class T> struct CKTnode;

class NetlistCommonState : public virtual RegistryCommonState {
public:
    NetlistCommonState() = default;
    // Frees the bodies of definitions still in the table (a run that stopped in
    // expansion leaves them there until the next reset).
    ~NetlistCommonState() override;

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
    // Bytes the included files of the deck being read have added so far, counted
    // against includeTextBudget.
    std::uint64_t includedBytes = 0;
    // ---- Subcircuit expansion, hierarchy name lists and the floating-node check ----
    // Definitions of the expansion level being processed.
    std::vector<SubcktDef> SubcktTable;
    // The definition tables of the levels around it, outermost first, set aside
    // while it runs: a body's instance of a subcircuit defined around its own
    // definition takes its port count from there (and is expanded out there).
    std::vector<const std::vector<SubcktDef>*> EnclosingSubcktTables;
    // Models of the expansion level being processed (names as written, and the
    // prefixed copies made per instance) and the models met in expanded bodies.
    std::vector<ModelNameRecord> VisibleModels;
    std::vector<ModelNameRecord> LocalModels;
    // One record per expanded instance, in expansion order; the distinct instance
    // paths met; the port texts per instance path while back-annotation is on.
    // The port map of the instance last expanded or selected is `plotVectors` of
    // the common state (port, node, annotation as name, alias, kind).
    std::vector<PinAnnotationRecord> PinAnnotations;
    std::vector<std::wstring> InstanceNames;
    ElementNameSet InstanceNameIndex; // the same names, for the duplicate test
    std::vector<BackAnnotationEntry> BackAnnotations;
    std::uint8_t backAnnotate = 0;         // the deck holds a .backanno card
    std::vector<std::wstring> globalNodes; // names given on .global cards, rebuilt every pass
    // Node aliases of the run from its .nodealias cards, in card order.
    std::vector<NetAlias> netAliases;
    // Result buffers of the POLY variable readers and of the ordinal-number text;
    // each result stays valid until the next call of the same reader.
    std::wstring polyVoltageVariable;
    std::wstring polyCurrentVariable;
    std::array<wchar_t, 32> ordinalText{};
    // Name of the first expanded subcircuit whose body holds a .timedomain card.
    std::wstring TimeDomainSubckt;
    // Instance shown by the expansion status text; written under the status spin flag.
    std::wstring ExpansionProgressName;
    // Most cards one subcircuit expansion may add to a deck; a deck that would grow further stops.
    std::uint64_t ExpansionCardBudget = std::uint64_t{1} << 24;
    // Pairs of nodes joined by a DC path, recorded by the device set-ups of one
    // circuit set-up (larger number first; -1 marks a terminal without DC path).
    DcConnectionList DcConnections;

    // ---- Model cards and the element-card passes of a flat deck ----
    // The `.model` cards of the deck being turned into a circuit; emptied when
    // its elements have been read.
    ModelDefinitionList modelDefinitions;
    // Cards per folded first character (codes 0-127) of the last element-card pass.
    std::array<std::uint32_t, 256> cardCounts{};
    // Cards handed to a device reader so far in this pass; the status text reads it.
    std::atomic<std::uint32_t> elementCount{0};
    std::uint8_t opCardGiven = 0; // the deck holds an .op card before its end card
    // Elements of protected libraries, left out of the waveform file.
    std::unordered_set<std::wstring> hiddenNames;
};

template <class T> class NetlistState : public RegistryState<T>, public virtual NetlistCommonState {
public:
    // ---- Node-usage statistics and the floating-node check ----
    // The ten most-used nodes of the last frame-of-reference choice; null marks an empty slot.
    std::array<CKTnode<T>*, 10> topNodes{};
    // Per floating group, the matrix elements (n,n), (n,0) and (0,n) that the load
    // gives the floating-node conductance; they point into the current circuit's matrix.
};

} // namespace tarvex

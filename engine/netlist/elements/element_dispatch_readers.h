// The card readers the element-card dispatcher hands cards to, one per device
// kind, each defined with its device, the control-card and machine-block readers
// of the dot cards, and the table through which the dispatcher reaches them. Every reader takes the circuit, the parse tables
// and the card, and raises TarvexError for a card it rejects.
#pragma once

#include "engine/circuit/device_handles.h"
#include "engine/netlist/solver_globals_fwd.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace tarvex {

class Card;
class TSKtask;
template <class T> struct CKTnode;
template <class T> struct ParseTables;

#define TARVEX_DECLARE_CARD_READER(Name)                                                                     \
    template <class T> void Name(CKTcircuit<T>* ckt, ParseTables<T>& tables, Card* card);

TARVEX_DECLARE_CARD_READER(ParseAtSignCard)           // '@'
TARVEX_DECLARE_CARD_READER(ParseSpecialFunctionCard)  // A
TARVEX_DECLARE_CARD_READER(ParseBSourceCard)          // B
TARVEX_DECLARE_CARD_READER(ParseCapacitorCard)        // C
TARVEX_DECLARE_CARD_READER(ParseDiodeCard)            // D
TARVEX_DECLARE_CARD_READER(ParseVcvsCard)             // E
TARVEX_DECLARE_CARD_READER(ParseCccsCard)             // F
TARVEX_DECLARE_CARD_READER(ParseVccsCard)             // G
TARVEX_DECLARE_CARD_READER(ParseCcvsCard)             // H
TARVEX_DECLARE_CARD_READER(ParseCurrentSourceCard)    // I
TARVEX_DECLARE_CARD_READER(ParseJFETCard)             // J
TARVEX_DECLARE_CARD_READER(ParseMutualInductanceCard) // K
TARVEX_DECLARE_CARD_READER(ParseInductorCard)         // L
TARVEX_DECLARE_CARD_READER(ParseLossyLineCard)        // O
TARVEX_DECLARE_CARD_READER(ParseCplCard)              // P
TARVEX_DECLARE_CARD_READER(ParseResistorCard)         // R
TARVEX_DECLARE_CARD_READER(ParseVoltageSwitchCard)    // S
TARVEX_DECLARE_CARD_READER(ParseTransmissionLineCard) // T
TARVEX_DECLARE_CARD_READER(ParseUrcCard)              // U
TARVEX_DECLARE_CARD_READER(ParseVoltageSourceCard)    // V
TARVEX_DECLARE_CARD_READER(ParseCurrentSwitchCard)    // W
TARVEX_DECLARE_CARD_READER(ParseTxlCard)              // Y
TARVEX_DECLARE_CARD_READER(ParseZCard)                // Z
TARVEX_DECLARE_CARD_READER(ParseOdevCard)             // U+00D6
TARVEX_DECLARE_CARD_READER(ParseCosimCard)            // U+00C5

#undef TARVEX_DECLARE_CARD_READER

// Q: the bipolar reader also receives the ground node.
template <class T>
void ParseBjtCard(CKTcircuit<T>* ckt, ParseTables<T>& tables, Card* card, CKTnode<T>* ground);

// Reads the machine block that a ".mach" card opens; returns its ".endmach" card, or null.
template <class T> Card* ParseMachineBlock(CKTcircuit<T>* ckt, ParseTables<T>& tables, Card* card);

// Reads one control (dot) card into the task and the circuit.
template <class T>
void ParseControlCard(CKTcircuit<T>* ckt, ParseTables<T>& tables, Card* card, std::shared_ptr<TSKtask> task,
                      CKTnode<T>* ground);

// The readers above are defined on the floors above the netlist; the dispatcher
// reaches them through this table, which InstallEngine fills once
// (InstallCardReaders) before any deck is read.
template <class T> struct ElementCardReaders {
    using Reader = void (*)(CKTcircuit<T>* ckt, ParseTables<T>& tables, Card* card);
    Reader atSignCard = nullptr; // '@'
    Reader specialFunctionCard = nullptr; // A
    Reader bSourceCard = nullptr; // B
    Reader capacitorCard = nullptr; // C
    Reader diodeCard = nullptr; // D
    Reader vcvsCard = nullptr; // E
    Reader cccsCard = nullptr; // F
    Reader vccsCard = nullptr; // G
    Reader ccvsCard = nullptr; // H
    Reader currentSourceCard = nullptr; // I
    Reader jfetCard = nullptr; // J
    Reader mutualInductanceCard = nullptr; // K
    Reader inductorCard = nullptr; // L
    Reader lossyLineCard = nullptr; // O
    Reader cplCard = nullptr; // P
    Reader resistorCard = nullptr; // R
    Reader voltageSwitchCard = nullptr; // S
    Reader transmissionLineCard = nullptr; // T
    Reader urcCard = nullptr; // U
    Reader voltageSourceCard = nullptr; // V
    Reader currentSwitchCard = nullptr; // W
    Reader txlCard = nullptr; // Y
    Reader mesfetCard = nullptr; // Z
    Reader odevCard = nullptr; // U+00D6
    Reader cosimCard = nullptr; // U+00C5
    InstanceHandle (*mosfetCard)(CKTcircuit<T>* ckt, ParseTables<T>& tables, Card* card) = nullptr; // M
    void (*bjtCard)(CKTcircuit<T>* ckt, ParseTables<T>& tables, Card* card, CKTnode<T>* ground) = nullptr; // Q
    Card* (*machineBlock)(CKTcircuit<T>* ckt, ParseTables<T>& tables, Card* card) = nullptr;
    void (*controlCard)(CKTcircuit<T>* ckt, ParseTables<T>& tables, Card* card, std::shared_ptr<TSKtask> task,
                        CKTnode<T>* ground) = nullptr;
    // The floating-node check's question to the sources: the name of a current
    // source that drives the node, or an empty text.
    std::wstring (*currentSourceAtNode)(CKTcircuit<T>* ckt, std::uint32_t node) = nullptr;
};

template <class T> void InstallCardReaders(const ElementCardReaders<T>& readers);
// The installed table; reading it before InstallCardReaders is an internal error.
template <class T> const ElementCardReaders<T>& InstalledCardReaders();

} // namespace tarvex

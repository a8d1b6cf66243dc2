// The card readers the element-card dispatcher hands cards to, one per device
// kind, each defined with its device, and the control-card and machine-block
// readers of the dot cards. Every reader takes the circuit, the parse tables
// and the card, and raises TarvexError for a card it rejects.
#pragma once

#include "engine/core/solver_state_fwd.h"

#include <memory>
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
TARVEX_DECLARE_CARD_READER(ParseJfetCard)             // J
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
TARVEX_DECLARE_CARD_READER(ParseMesfetCard)           // Z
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

// The error of a reader whose device is not built yet: names the device kind.
[[noreturn]] void RaiseCardReaderUnavailable(std::wstring_view deviceKind, const Card* card);

} // namespace tarvex

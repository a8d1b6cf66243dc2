// Bias-point files of `.savebias` cards: the circuit's node voltages and the
// currents of its inductor branches written as one `.nodeset` card, so that a
// later simulation can start from that bias point.
#pragma once

#include "engine/netlist/solver_globals_fwd.h"

#include <cstdint>

namespace tarvex {

struct SaveBiasRequest;
class InterfaceVars;

// Request flag: the file has been written in this step.
inline constexpr std::uint16_t kSaveBiasWritten = 8;

// The calling analyses, as WriteSaveBias distinguishes them.
inline constexpr int kSaveBiasFromDcSweep = 2;
inline constexpr int kSaveBiasFromOp = 3;
inline constexpr int kSaveBiasFromTran = 4;

// The number of the step in progress, counted from 1 (1 in a run without .step).
std::int64_t RunStepNumber(const InterfaceVars& g);

// Writes the request's file from the circuit's present solution. The path is
// opened as stored (the card reader has already placed it). A file that cannot
// be created gives the notice "Trouble creating bias file: ..." in the run log
// and nothing else; a write that fails once the file is open raises TarvexError.
template <class T> void WriteSaveBias(CKTcircuit<T>* ckt, const SaveBiasRequest& request, int mode);

// The request's temperature (if given) is the circuit's within 1e-6 K and its
// step (if given) is the step in progress.
template <class T> bool SaveBiasRequestMatches(CKTcircuit<T>* ckt, const SaveBiasRequest& request);

// After the operating point: writes every request not yet written whose
// analysis is none or `op`, whose temperature (if given) is the circuit's within
// 1e-6 K and whose step (if given) is the step in progress, and marks it written.
template <class T> void WriteOperatingPointBiasFiles(CKTcircuit<T>* ckt);
// Whether WriteOperatingPointBiasFiles would write a file now: an analysis that
// needs no operating point of its own computes one for it.
template <class T> bool OperatingPointBiasFilesDue(CKTcircuit<T>* ckt);

} // namespace tarvex

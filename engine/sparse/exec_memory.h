// Executable memory for generated code: mapped writable inside the reach region,
// sealed read-and-execute after emission, released back to the region. And the
// calls into finished code, which handle the x87 control word and exception flags.
#pragma once

#include "engine/sparse/sparse_state.h"

#include <cstdint>

namespace tarvex {

// Maps `length` zeroed writable bytes near the matrix storage; Address stays null
// when that is impossible (or refused for testing).
void ExecMemoryMap(ExecMemory& block, std::uint64_t length);
// Releases the target's mapping, takes the source's fields and zeroes the source.
void ExecMemoryMove(ExecMemory& target, ExecMemory& source);
void ExecMemoryRelease(ExecMemory& block);
// Seals an emitted block read-and-execute; false (and the block released) when refused.
bool ExecMemoryFinish(ExecMemory& block);
// Makes every later ExecMemoryMap fail while set, as a platform without executable memory would.
void ExecMemoryRefuseMappings(bool refuse);

// Runs generated factor code: 0 for success, non-zero for a zero pivot or an invalid
// operation. `extendedPrecision` runs it with the x87 unit set to a 64-bit mantissa
// and puts the caller's control word back afterwards.
std::int64_t RunFactorCode(const ExecMemory& code, bool extendedPrecision);
void RunSolveCode(const ExecMemory& code);

} // namespace tarvex

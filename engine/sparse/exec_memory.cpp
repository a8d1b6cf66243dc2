// Executable memory and calls into generated code. Mapping happens only on x86-64;
// elsewhere every mapping fails and the operation lists serve. A failing factor run
// leaves x87 exception flags set, which are cleared before returning so that no later
// code finds them.
#include "engine/sparse/exec_memory.h"

#include "engine/sparse/reach_region.h"

#include <atomic>

namespace tarvex {

namespace {

std::atomic<bool> g_refuseMappings{false};

} // namespace

void ExecMemoryMap(ExecMemory& block, std::uint64_t length) {
    block = ExecMemory{};
#if defined(__x86_64__)
    if (length == 0 || g_refuseMappings.load(std::memory_order_relaxed)) return;
    void* p = ReachMapCode(static_cast<std::size_t>(length));
    if (!p) return;
    block.Address = static_cast<std::uint8_t*>(p);
    block.Size = length;
#else
    (void)length; // no x87 here: the operation lists serve
#endif
}

void ExecMemoryMove(ExecMemory& target, ExecMemory& source) {
    ExecMemoryRelease(target);
    target = source;
    source = ExecMemory{};
}

void ExecMemoryRelease(ExecMemory& block) {
    if (block.Address) ReachUnmapCode(block.Address, static_cast<std::size_t>(block.Size));
    block = ExecMemory{};
}

bool ExecMemoryFinish(ExecMemory& block) {
    if (!block.Address) return false;
    if (ReachSealCode(block.Address, static_cast<std::size_t>(block.Size))) return true;
    ExecMemoryRelease(block);
    return false;
}

void ExecMemoryRefuseMappings(bool refuse) { g_refuseMappings.store(refuse, std::memory_order_relaxed); }

namespace {

#if defined(__x86_64__)
// Control words: all exceptions masked, round to nearest, 53- or 64-bit mantissa.
constexpr std::uint16_t kDoubleControlWord = 0x027F;
constexpr std::uint16_t kExtendedControlWord = 0x137F;

template <class Fn> auto WithControlWord(X87Precision precision, Fn fn) {
    const std::uint16_t wanted = precision == X87Precision::Double ? kDoubleControlWord : kExtendedControlWord;
    std::uint16_t saved;
    __asm__ __volatile__("fnstcw %0" : "=m"(saved));
    __asm__ __volatile__("fldcw %0" : : "m"(wanted));
    auto result = fn();
    __asm__ __volatile__("fldcw %0" : : "m"(saved));
    return result;
}
#endif

} // namespace

std::int64_t RunFactorCode(const ExecMemory& code, X87Precision precision) {
#if defined(__x86_64__)
    auto fn = reinterpret_cast<std::int64_t (*)()>(code.Address);
    const std::int64_t result = WithControlWord(precision, fn);
    if (result != 0) __asm__ __volatile__("fnclex");
    return result;
#else
    (void)code;
    (void)precision;
    return 1;
#endif
}

void RunSolveCode(const ExecMemory& code, X87Precision precision) {
#if defined(__x86_64__)
    WithControlWord(precision, reinterpret_cast<std::int64_t (*)()>(code.Address));
#else
    (void)code;
    (void)precision;
#endif
}

} // namespace tarvex

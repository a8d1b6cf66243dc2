// Marks a hot numeric function for two builds, one for processors with AVX2
// and one for every x86-64 processor, the loader picking the one the processor
// runs. The AVX2 build takes the three-operand encoding of the same scalar
// operations and fewer register copies; it leaves fused multiply-add out (AVX2
// does not bring it), so both builds round every operation alike and give the
// same bits. Elsewhere, and where the toolchain has no such clones, the mark is
// empty.
#pragma once

// TARVEX_CPU_DISPATCH is 1 where such builds exist, so that code built for AVX2
// alone and picked by asking the processor can be offered there too.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && defined(__ELF__) && defined(__linux__)
#define TARVEX_CPU_DISPATCH 1
#define TARVEX_CPU_CLONES gnu::target_clones("avx2", "default")
#else
#define TARVEX_CPU_DISPATCH 0
#define TARVEX_CPU_CLONES
#endif

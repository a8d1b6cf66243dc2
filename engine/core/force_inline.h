#pragma once
// Forced inlining is a speed choice of the optimised build: it keeps the hot
// helpers of the device loads and the solver inside their callers. An unoptimised
// build (the sanitizer run) gains nothing from it, and forcing it there makes the
// largest loads compile several times more slowly, so there it is only a hint.
// TARVEX_FLATTEN goes further for one function: every call inside it is inlined,
// so a load assembled from steps keeps its values where one body would.
#if defined(__OPTIMIZE__)
#define TARVEX_FORCE_INLINE __attribute__((always_inline))
#define TARVEX_FLATTEN __attribute__((flatten))
#else
#define TARVEX_FORCE_INLINE
#define TARVEX_FLATTEN
#endif

// The upper halves of the AVX vector registers, cleared before code built for SSE only runs.
//
// When a thread has left the upper halves of the YMM registers in use (some AVX or AVX-512 code
// ran on it without clearing them), every later SSE instruction on that thread that is not
// VEX-encoded carries a dependency on those halves, and SSE-only code runs up to twice as slow.
// Rubber Band and FluidSynth as Debian builds them are SSE-only, and the sound server's thread
// the stream renders on arrives with the halves in use at every block; clearing them first
// (VZEROUPPER, which keeps the low 128 bits every SSE value lives in) makes the stretcher cost
// what it costs elsewhere. Nothing is computed differently.
#pragma once

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace sonarod::platform {

#if defined(__x86_64__) || defined(__i386__)

__attribute__((target("avx"))) inline void zero_upper_vector_halves() { _mm256_zeroupper(); }

// Clears the upper halves on a processor with AVX; does nothing on one without.
inline void clear_upper_vector_state() {
  static const bool avx = __builtin_cpu_supports("avx");
  if (avx) zero_upper_vector_halves();
}

#else

inline void clear_upper_vector_state() {}

#endif

}  // namespace sonarod::platform

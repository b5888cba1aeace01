// The fast evaluation of the note filters: each note's Hamming weights and bin phasor are
// multiplied out once into a weighted kernel (cosine and sine parts), so that a note's power is
// two dot products of the kernel with the samples. The dot products run on the widest vector
// unit the processor offers (AVX-512, AVX2 with FMA, or the portable SSE2 code), chosen at run
// time, and several frames share each pass over a kernel.
//
// The result equals note_power (the folded evaluation) within single-precision arithmetic; it
// does not depend on how the frames are grouped or on the number of threads, since every frame's
// sums are formed in the same order.
#pragma once

#include "viewer/analysis/model.h"

namespace sonaro {

inline constexpr int KernelLanes = 16;  // kernels are padded with zeros to a multiple of this

struct NoteKernel {
  int length = 0;         // N_c
  int padded_length = 0;  // N_c rounded up to a multiple of KernelLanes
  const float* re = nullptr;  // w(n) × cos(72π n / N_c), n = 0 .. padded_length − 1
  const float* im = nullptr;  // w(n) × sin(72π n / N_c)
  float inverse_n_squared = 0.0f;  // 1 / N_c²
};

extern NoteKernel NoteKernels[ColumnCount];  // by note column 2..75

// Builds the kernels (about 3.6 MB) once; later calls do nothing. Safe to call from one thread.
void make_note_kernels();

// Vector units the evaluation can use; `best` is the widest this processor supports.
enum class VectorUnit { Portable, Avx2, Avx512 };
VectorUnit best_vector_unit();
const char* vector_unit_name(VectorUnit unit);
// Selects the unit used from now on (default: SONAROD_SIMD=portable|avx2|avx512 if set and
// supported, else the best). False when this processor cannot run `unit`.
bool use_vector_unit(VectorUnit unit);
VectorUnit vector_unit_in_use();

// Powers of one note in `frames` consecutive frames: frame j's window starts at
// window_start[j × 882] (44.1 kHz time base, at least padded_length samples readable) and its power
// goes to powers[j × stride].
void kernel_powers(const NoteKernel& kernel, const float* window_start, int frames, float* powers, int stride);

}  // namespace sonaro

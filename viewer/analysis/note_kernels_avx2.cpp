// The note kernels' dot products for the avx2 vector unit: 16 accumulator lanes in two registers,
// as AVX-512 holds them in one.
#define KERNEL_LANES 8
#define KERNEL_GROUP 2
#ifndef KERNEL_BLOCK
#define KERNEL_BLOCK 3
#endif
#define KERNEL_FUNCTION kernel_powers_avx2
#include "viewer/analysis/note_kernels_impl.inc"

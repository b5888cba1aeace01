// The note kernels' dot products for the avx2 vector unit.
#define KERNEL_LANES 8
#define KERNEL_FUNCTION kernel_powers_avx2
#include "viewer/analysis/note_kernels_impl.inc"

// The note kernels' dot products for the avx512 vector unit: 16 accumulator lanes in one register.
#define KERNEL_LANES 16
#define KERNEL_GROUP 1
#define KERNEL_BLOCK 8
#define KERNEL_FUNCTION kernel_powers_avx512
#include "viewer/analysis/note_kernels_impl.inc"

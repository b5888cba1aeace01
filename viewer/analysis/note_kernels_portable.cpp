// The note kernels' dot products for the portable vector unit: 4 accumulator lanes.
#define KERNEL_LANES 4
#define KERNEL_GROUP 1
#define KERNEL_BLOCK 4
#define KERNEL_FUNCTION kernel_powers_portable
#include "viewer/analysis/note_kernels_impl.inc"

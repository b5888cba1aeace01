// The fast evaluation of the note filters: each note's Hamming weights and bin phasor are
// multiplied out once into a weighted kernel (cosine and sine parts), so that a note's power is
// two dot products of the kernel with the samples. The kernel is symmetric about the frame's
// instant (the weight is even, the phasor turns a whole number of times), so the samples at equal
// distances before and after the instant are first added (for the cosine) and subtracted (for the
// sine), which halves the multiplications. The dot products run on a vector unit chosen at run
// time (AVX-512, AVX2 with FMA, or the portable SSE2 code), and several frames share each pass over
// a kernel. AVX-512 and AVX2 give the same powers bit for bit (they sum in the same 16 lanes with
// fused multiply-adds), so the faster of the two on this processor is taken, measured on the
// kernels' first use in about two milliseconds: which one is wider says little (on some processors
// the 512-bit loads and operations cost more than twice the 256-bit ones).
//
// The result equals note_power (the folded evaluation) within single-precision arithmetic; it
// does not depend on how the frames are grouped, on the number of threads, or on the choice between
// AVX2 and AVX-512, since every frame's sums are formed in the same order.
#pragma once

#include <vector>

#include "viewer/session/reference_pitch.h"
#include "viewer/session/session.h"

namespace sonarod::viewer {

inline constexpr int KernelLanes = 16;  // kernels are padded with zeros to a multiple of this

// The half kernel of one note, indexed by the distance u = 0 .. N_c/2 − 1 from the instant:
// the window holds the samples at instant + u (u < N_c/2) and instant − u (u ≤ N_c/2).
struct NoteKernel {
  int length = 0;       // N_c
  int half = 0;         // N_c / 2
  int half_padded = 0;  // half rounded up to a multiple of KernelLanes (zeros after `half`)
  // w × cos and w × sin of the phase at distance u; re[0] is halved because the sample at the
  // instant is added to itself.
  const float* re = nullptr;
  const float* im = nullptr;
  float end_weight = 0.0f;         // weight of the window's first sample, at distance N_c/2: 4/23
  float inverse_n_squared = 0.0f;  // 1 / N_c²
};

// The kernels by note column 2..75, built (about 1.8 MB) on the first call, from any thread, and
// never changed afterwards.
const NoteKernel* note_kernels();

// The kernels of every note at a reference pitch. At 440 Hz they are note_kernels() themselves.
// At another reference every note's frequency is multiplied by the reference's ratio r exactly,
// and its window is the 36 periods of that frequency, N_c / r samples long, so the filters keep
// their relative bandwidth. N_c / r is seldom a whole number: the window is taken symmetric
// about the instant (every sample within half a window of it, both ends included), its Hamming
// weight and phase computed at each sample's distance from the instant, and the power divided
// by (N_c / r)². Rounding the window to whole samples changes a note's bandwidth by at most one
// sample's worth, never its frequency.
class ReferenceKernels {
 public:
  explicit ReferenceKernels(ReferencePitch reference);
  ReferenceKernels(const ReferenceKernels&) = delete;
  ReferenceKernels& operator=(const ReferenceKernels&) = delete;

  ReferencePitch reference() const { return reference_; }
  // By note column 2..75.
  const NoteKernel* kernels() const { return kernels_; }
  // The samples a frame's kernels read on either side of its instant, at least 12816 (the
  // longest window at 440 Hz): the analysis keeps this many samples around every instant.
  int reach() const { return reach_; }

 private:
  ReferencePitch reference_;
  const NoteKernel* kernels_ = nullptr;
  NoteKernel own_[ColumnCount];
  std::vector<float> storage_;
  int reach_ = 0;
};

// Vector units the evaluation can use; `best` is the widest this processor supports.
enum class VectorUnit { Portable, Avx2, Avx512 };
VectorUnit best_vector_unit();
// The unit chosen on first use: SONAROD_SIMD=portable|avx2|avx512 if set and supported, else the
// fastest of AVX2 and AVX-512 measured on this processor, else the portable code.
VectorUnit default_vector_unit();
const char* vector_unit_name(VectorUnit unit);
// Selects the unit used from now on (default: default_vector_unit()). False when this processor
// cannot run `unit`.
bool use_vector_unit(VectorUnit unit);
VectorUnit vector_unit_in_use();

// Powers of one note in `frames` consecutive frames, 882 samples apart; frame j's power goes to
// powers[j × stride]. `instant` points at frame 0's instant in the samples (44.1 kHz time base),
// `mirror` at the same sample in a reversed copy of them, so that mirror[u] is instant[−u]. Both
// are read from −half to half_padded + 882 × (frames − 1) − 1 (instant) and from
// −882 × (frames − 1) to half_padded − 1 (mirror).
void kernel_powers(const NoteKernel& kernel, const float* instant, const float* mirror, int frames,
                   float* powers, int stride);

}  // namespace sonarod::viewer

#include "viewer/analysis/note_kernels.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

#include "viewer/analysis/filter_bank.h"

namespace sonarod::viewer {

// One implementation per vector unit (note_kernels_*.cpp).
#define SONAROD_KERNEL_PARAMETERS                                                                    \
  const float *kernel_re, const float *kernel_im, int half_padded, int half, float end_weight,       \
      float inverse_n_squared, const float *instant, const float *mirror, int frames, float *powers, \
      int stride
void kernel_powers_portable(SONAROD_KERNEL_PARAMETERS);
#if defined(__x86_64__) || defined(__i386__)
void kernel_powers_avx2(SONAROD_KERNEL_PARAMETERS);
void kernel_powers_avx512(SONAROD_KERNEL_PARAMETERS);
#endif
#undef SONAROD_KERNEL_PARAMETERS

namespace {

using KernelFunction = void (*)(const float*, const float*, int, int, float, float, const float*,
                                const float*, int, float*, int);

KernelFunction function_of(VectorUnit unit) {
#if defined(__x86_64__) || defined(__i386__)
  if (unit == VectorUnit::Avx512) return kernel_powers_avx512;
  if (unit == VectorUnit::Avx2) return kernel_powers_avx2;
#endif
  (void)unit;
  return kernel_powers_portable;
}

bool supported(VectorUnit unit) {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_cpu_init();
  if (unit == VectorUnit::Avx512) return __builtin_cpu_supports("avx512f");
  if (unit == VectorUnit::Avx2) return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
#endif
  return unit == VectorUnit::Portable;
}

// The units that give the same powers bit for bit (see note_kernels_impl.inc): any of them may be
// taken for its speed alone.
constexpr VectorUnit InterchangeableUnits[] = {VectorUnit::Avx2, VectorUnit::Avx512};

// The fastest of the interchangeable units on this processor: each evaluates the kernels of every
// note on a block of frames, and each unit's best of a few tries counts, the tries taken in turns
// (so that a moment's load on the machine decides nothing).
VectorUnit fastest_unit() {
  std::vector<VectorUnit> candidates;
  for (VectorUnit unit : InterchangeableUnits) {
    if (supported(unit)) candidates.push_back(unit);
  }
  if (candidates.empty()) return VectorUnit::Portable;
  if (candidates.size() == 1) return candidates.front();

  // Eight frames of a pseudo-random signal around their instants, as the analysis lays them out:
  // the longest window's reach on either side, forwards and reversed.
  constexpr int Frames = 8;
  const NoteKernel* kernels = note_kernels();
  const int reach = kernels[FirstNoteColumn].half_padded + KernelLanes;
  const int length = 2 * reach + 882 * Frames;
  std::vector<float> samples(static_cast<std::size_t>(length));
  std::uint32_t state = 12345;
  for (float& sample : samples) {
    state = state * 1664525u + 1013904223u;
    sample = static_cast<float>(static_cast<std::int32_t>(state) >> 16);
  }
  const std::vector<float> reversed(samples.rbegin(), samples.rend());
  const float* instant = samples.data() + reach;
  const float* mirror = reversed.data() + (length - 1 - reach);
  float powers[Frames] = {};
  float sink = 0.0f;
  const auto time_of = [&](VectorUnit unit) {
    const KernelFunction evaluate = function_of(unit);
    const auto start = std::chrono::steady_clock::now();
    for (int c = FirstNoteColumn; c <= LastNoteColumn; ++c) {
      const NoteKernel& k = kernels[c];
      evaluate(k.re, k.im, k.half_padded, k.half, k.end_weight, k.inverse_n_squared, instant, mirror, Frames,
               powers, 1);
      sink += powers[0];
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  };
  std::vector<double> best(candidates.size(), 1e9);
  for (VectorUnit unit : candidates) time_of(unit);  // caches warmed, the wide units woken
  constexpr int Tries = 5;
  for (int t = 0; t < Tries; ++t) {
    for (std::size_t i = 0; i < candidates.size(); ++i) best[i] = std::min(best[i], time_of(candidates[i]));
  }
  // Keeps the evaluations from being left out as unused.
  volatile float keep = sink;
  (void)keep;
  return candidates[static_cast<std::size_t>(std::min_element(best.begin(), best.end()) - best.begin())];
}

VectorUnit initial_unit() {
  if (const char* wanted = std::getenv("SONAROD_SIMD")) {
    for (VectorUnit unit : {VectorUnit::Portable, VectorUnit::Avx2, VectorUnit::Avx512}) {
      if (std::strcmp(wanted, vector_unit_name(unit)) == 0 && supported(unit)) return unit;
    }
  }
  return fastest_unit();
}

// The unit chosen when the kernels are first used, on whichever thread that is.
VectorUnit chosen_unit() {
  static const VectorUnit unit = initial_unit();
  return unit;
}

// Chosen on any thread while the analysis helpers evaluate kernels; each evaluation reads it once.
std::atomic<VectorUnit>& unit_in_use() {
  static std::atomic<VectorUnit> unit{chosen_unit()};
  return unit;
}

}  // namespace

VectorUnit best_vector_unit() {
  if (supported(VectorUnit::Avx512)) return VectorUnit::Avx512;
  if (supported(VectorUnit::Avx2)) return VectorUnit::Avx2;
  return VectorUnit::Portable;
}

VectorUnit default_vector_unit() {
  return chosen_unit();
}

const char* vector_unit_name(VectorUnit unit) {
  switch (unit) {
    case VectorUnit::Avx512:
      return "avx512";
    case VectorUnit::Avx2:
      return "avx2";
    case VectorUnit::Portable:
      break;
  }
  return "portable";
}

bool use_vector_unit(VectorUnit unit) {
  if (!supported(unit)) return false;
  unit_in_use().store(unit, std::memory_order_relaxed);
  return true;
}

VectorUnit vector_unit_in_use() {
  return unit_in_use().load(std::memory_order_relaxed);
}

const NoteKernel* note_kernels() {
  static NoteKernel kernels[ColumnCount];
  static std::once_flag made;
  std::call_once(made, [] {
    static std::vector<float> storage;
    std::size_t total = 0;
    for (int c = FirstNoteColumn; c <= LastNoteColumn; ++c) {
      total += 2 * ((NoteWindowLength[c] / 2 + KernelLanes - 1) / KernelLanes * KernelLanes);
    }
    storage.assign(total, 0.0f);
    float* next = storage.data();
    constexpr double TwoPi = 2.0 * 3.141592653589793238462643383279502884;
    for (int c = FirstNoteColumn; c <= LastNoteColumn; ++c) {
      NoteKernel& kernel = kernels[c];
      const int N = NoteWindowLength[c];
      kernel.length = N;
      kernel.half = N / 2;
      kernel.half_padded = (kernel.half + KernelLanes - 1) / KernelLanes * KernelLanes;
      kernel.end_weight = static_cast<float>(4.0 / 23.0);
      kernel.inverse_n_squared = static_cast<float>(1.0 / (double(N) * N));
      float* re = next;
      float* im = next + kernel.half_padded;
      next += 2 * kernel.half_padded;
      for (int u = 0; u < kernel.half; ++u) {
        // Sample n = N/2 + u of the window: the Hamming weight divided by 0.46 is 27/23 + cos(2πu/N)
        // there, and the phase of 36 periods per window is 72πu/N plus a whole number of turns.
        // The phase's whole turns are removed in integers first, so it stays below 2π.
        const double weight = 27.0 / 23.0 + std::cos(TwoPi * u / N);
        const double phase = TwoPi * ((36L * u) % N) / N;
        re[u] = static_cast<float>(weight * std::cos(phase) * (u == 0 ? 0.5 : 1.0));
        im[u] = static_cast<float>(weight * std::sin(phase));
      }
      kernel.re = re;
      kernel.im = im;
    }
  });
  return kernels;
}

ReferenceKernels::ReferenceKernels(ReferencePitch reference) : reference_(reference), reach_(WindowCentre) {
  if (reference.standard()) {
    kernels_ = note_kernels();
    return;
  }
  const double ratio = reference.ratio();
  const auto padded = [](int half) { return (half + KernelLanes - 1) / KernelLanes * KernelLanes; };
  // Window lengths in samples (not whole numbers) and the halves they hold.
  double lengths[ColumnCount] = {};
  std::size_t total = 0;
  for (int c = FirstNoteColumn; c <= LastNoteColumn; ++c) {
    lengths[c] = NoteWindowLength[c] / ratio;
    own_[c].half = static_cast<int>(std::floor(lengths[c] / 2.0)) + 1;  // distances 0 .. L/2
    own_[c].half_padded = padded(own_[c].half);
    total += 2 * static_cast<std::size_t>(own_[c].half_padded);
    reach_ = std::max(reach_, own_[c].half_padded);
  }
  storage_.assign(total, 0.0f);
  float* next = storage_.data();
  constexpr long double TwoPi = 2.0L * 3.141592653589793238462643383279502884L;
  for (int c = FirstNoteColumn; c <= LastNoteColumn; ++c) {
    NoteKernel& kernel = own_[c];
    const long double length = lengths[c];
    kernel.length = static_cast<int>(std::lround(lengths[c]));
    // Every sample of the window has its partner on the other side of the instant.
    kernel.end_weight = 0.0f;
    kernel.inverse_n_squared = static_cast<float>(1.0L / (length * length));
    float* re = next;
    float* im = next + kernel.half_padded;
    next += 2 * kernel.half_padded;
    for (int u = 0; u < kernel.half; ++u) {
      const long double weight = 27.0L / 23.0L + std::cos(TwoPi * u / length);
      // 36 periods per window: the phase in turns is 36 u / L; only its fraction matters.
      const long double turns = 36.0L * u / length;
      const long double phase = TwoPi * (turns - std::floor(turns));
      re[u] = static_cast<float>(weight * std::cos(phase) * (u == 0 ? 0.5L : 1.0L));
      im[u] = static_cast<float>(weight * std::sin(phase));
    }
    kernel.re = re;
    kernel.im = im;
  }
  kernels_ = own_;
}

void kernel_powers(const NoteKernel& kernel, const float* instant, const float* mirror, int frames,
                   float* powers, int stride) {
  function_of(unit_in_use().load(std::memory_order_relaxed))(kernel.re, kernel.im, kernel.half_padded, kernel.half,
                                                             kernel.end_weight, kernel.inverse_n_squared, instant,
                                                             mirror, frames, powers, stride);
}

}  // namespace sonarod::viewer

// The probe's dot product, compiled for AVX2 with FMA (see analysis_probe.cpp). No header is
// included, so that nothing shared is compiled with these instructions.
namespace sonarod::bench {

typedef float Vector __attribute__((vector_size(32)));
typedef float UnalignedVector __attribute__((vector_size(32), aligned(4)));

// The complex dot product of `length` samples (a multiple of 8) with the kernel's real and
// imaginary parts: its squared magnitude.
float probe_power(const float* samples, const float* kernel_re, const float* kernel_im, int length) {
  Vector re{};
  Vector im{};
  for (int n = 0; n < length; n += 8) {
    const Vector x = *reinterpret_cast<const UnalignedVector*>(samples + n);
    re += x * *reinterpret_cast<const UnalignedVector*>(kernel_re + n);
    im += x * *reinterpret_cast<const UnalignedVector*>(kernel_im + n);
  }
  float r = 0.0f;
  float i = 0.0f;
  for (int lane = 0; lane < 8; ++lane) {
    r += re[lane];
    i += im[lane];
  }
  return r * r + i * i;
}

}  // namespace sonarod::bench

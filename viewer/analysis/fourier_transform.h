// The discrete Fourier transform of a block of complex values, in place: the fine spectra of the
// tuning estimate (and of the test songs' measured key pitches).
#pragma once

#include <cmath>
#include <complex>
#include <cstddef>
#include <numbers>
#include <utility>

namespace sonarod::viewer {

// Radix-2 transform of `count` values (a power of two), forward (e^(−2πi kn/N)), unscaled. The
// twiddle factors advance in double precision whatever T is, so a long transform of floats keeps
// its phase.
template <typename T>
void fourier_transform(std::complex<T>* values, std::size_t count) {
  for (std::size_t i = 1, j = 0; i < count; ++i) {
    std::size_t bit = count >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) std::swap(values[i], values[j]);
  }
  for (std::size_t length = 2; length <= count; length <<= 1) {
    const double angle = -2.0 * std::numbers::pi / double(length);
    const std::complex<double> step(std::cos(angle), std::sin(angle));
    for (std::size_t start = 0; start < count; start += length) {
      std::complex<double> turn(1.0, 0.0);
      for (std::size_t k = 0; k < length / 2; ++k) {
        const std::complex<T> odd = values[start + k + length / 2] * std::complex<T>(turn);
        values[start + k + length / 2] = values[start + k] - odd;
        values[start + k] += odd;
        turn *= step;
      }
    }
  }
}

}  // namespace sonarod::viewer

/*
 * Records what the sound server plays on the monitor of its sink "out" and converts between sample
 * numbers and clock times. One thread reads short pieces, appends them and notes with each an
 * estimate of when sample 0 was heard; the queries read both lists under the same mutex. The free
 * functions at the end find an onset, compare two stretches of samples and summarise measured
 * values.
 */
#include "tests/support/listener.h"

#include <pulse/error.h>
#include <pulse/simple.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace test_support {

// An empty result means that a recording stream could be opened; the probe is closed again at
// once.
std::string sound_server_missing() {
  pa_sample_spec spec{PA_SAMPLE_FLOAT32NE, 44100, 1};
  int error = 0;
  pa_simple* probe = pa_simple_new(nullptr, "sonarod-test", PA_STREAM_RECORD, "out.monitor", "probe", &spec, nullptr,
                                   nullptr, &error);
  if (probe == nullptr) return std::string("no sound server with a sink \"out\" answers: ") + pa_strerror(error);
  pa_simple_free(probe);
  return {};
}

bool sound_server_required() {
  const char* required = std::getenv("SONAROD_SOUND_SERVER");
  return required != nullptr && std::string(required) == "required";
}

bool Listener::start(std::string& error) {
  pa_sample_spec spec{PA_SAMPLE_FLOAT32NE, Rate, 1};
  pa_buffer_attr buffer{};
  buffer.maxlength = static_cast<std::uint32_t>(-1);
  // Asks for fragments of 5 ms, since larger ones would deliver samples late and blur the time
  // estimates.
  buffer.fragsize = static_cast<std::uint32_t>(pa_usec_to_bytes(5000, &spec));
  int code = 0;
  auto* stream = pa_simple_new(nullptr, "sonarod-test", PA_STREAM_RECORD, "out.monitor", "listener", &spec, nullptr,
                               &buffer, &code);
  if (stream == nullptr) {
    error = pa_strerror(code);
    return false;
  }
  stream_ = stream;
  stopping_ = false;
  // Starts last, because run() reads stream_ and stopping_ at once.
  thread_ = std::thread([this] { run(); });
  return true;
}

// The join must come before the free, as the thread may still be inside a read on the stream.
// Harmless when nothing was started or on a second call.
void Listener::stop() {
  stopping_ = true;
  if (thread_.joinable()) thread_.join();
  if (stream_ != nullptr) pa_simple_free(static_cast<pa_simple*>(stream_));
  stream_ = nullptr;
}

void Listener::run() {
  constexpr int Piece = Rate / 200;  // 5 ms
  std::vector<float> piece(Piece);
  auto* stream = static_cast<pa_simple*>(stream_);
  while (!stopping_) {
    int code = 0;
    if (pa_simple_read(stream, piece.data(), piece.size() * sizeof(float), &code) < 0) return;
    // Taken before the lock, so that waiting for a query does not make the piece look later.
    const Clock::time_point now = Clock::now();
    std::lock_guard lock(mutex_);
    samples_.insert(samples_.end(), piece.begin(), piece.end());
    // Sample 0 was heard at the latest `now - (count - 1) / Rate`.
    const auto since_first = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(double(samples_.size() - 1) / Rate));
    pieces_.push_back({std::int64_t(samples_.size()), now - since_first});
  }
}

std::vector<float> Listener::samples() const {
  std::lock_guard lock(mutex_);
  return samples_;
}

// The caller holds mutex_. A delayed read only moves an estimate later, so the smallest origin
// among pieces ending within about a second of sample k is the closest.
Clock::time_point Listener::origin_near(std::int64_t k) const {
  if (pieces_.empty()) return Clock::time_point{};
  const auto first = std::lower_bound(pieces_.begin(), pieces_.end(), k - Rate,
                                      [](const Piece& p, std::int64_t c) { return p.count < c; });
  const auto last = std::lower_bound(first, pieces_.end(), k + Rate,
                                     [](const Piece& p, std::int64_t c) { return p.count < c; });
  // No piece ends near k: use the nearer end of the recording.
  if (first == last) return k < pieces_.front().count ? pieces_.front().origin : pieces_.back().origin;
  return std::min_element(first, last, [](const Piece& a, const Piece& b) { return a.origin < b.origin; })->origin;
}

Clock::time_point Listener::heard_at(std::int64_t k) const {
  std::lock_guard lock(mutex_);
  return origin_near(k) +
         std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(double(k) / Rate));
}

std::int64_t Listener::sample_at(Clock::time_point t) const {
  std::lock_guard lock(mutex_);
  if (pieces_.empty()) return 0;
  // First with the origin of the whole recording's start, then with the one near that sample.
  std::int64_t k = static_cast<std::int64_t>(std::floor(std::chrono::duration<double>(t - pieces_.front().origin).count() * Rate));
  // The origin depends on the sample sought, so each round refines k with the origin near the
  // previous guess.
  for (int round = 0; round < 2; ++round) {
    k = static_cast<std::int64_t>(std::floor(std::chrono::duration<double>(t - origin_near(k)).count() * Rate));
  }
  return k;
}

std::int64_t first_at_least(const std::vector<float>& samples, float threshold, std::int64_t from) {
  for (std::int64_t k = std::max<std::int64_t>(from, 0); k < std::int64_t(samples.size()); ++k) {
    if (std::fabs(samples[std::size_t(k)]) >= threshold) return k;
  }
  return -1;
}

// Normalised, so level does not matter: a copy at half level gives 1, an inverted one -1. Silence
// or a range outside either vector gives 0.
double correlation(const std::vector<float>& a, std::int64_t a0, const std::vector<float>& b, std::int64_t b0,
                   std::int64_t n) {
  if (a0 < 0 || b0 < 0 || n <= 0 || a0 + n > std::int64_t(a.size()) || b0 + n > std::int64_t(b.size())) return 0;
  double ab = 0, aa = 0, bb = 0;
  for (std::int64_t i = 0; i < n; ++i) {
    const double x = a[std::size_t(a0 + i)];
    const double y = b[std::size_t(b0 + i)];
    ab += x * y;
    aa += x * x;
    bb += y * y;
  }
  return aa > 0 && bb > 0 ? ab / std::sqrt(aa * bb) : 0;
}

Spread spread_of(std::vector<double> values) {
  Spread s;
  if (values.empty()) return s;
  std::sort(values.begin(), values.end());
  // Nearest rank: with 11 sorted values, 0.1 picks index 1, 0.5 index 5 and 0.9 index 9.
  const auto at = [&](double q) { return values[std::size_t(q * double(values.size() - 1) + 0.5)]; };
  s.median = at(0.5);
  s.p10 = at(0.1);
  s.p90 = at(0.9);
  return s;
}

}  // namespace test_support

#include "viewer/analysis/frame_analysis.h"

#include <algorithm>
#include <barrier>
#include <cmath>
#include <cstring>
#include <system_error>
#include <thread>
#include <vector>

#include "viewer/analysis/filter_bank.h"
#include "viewer/analysis/model.h"
#include "viewer/analysis/note_kernels.h"
#include "viewer/analysis/wav_reader.h"

namespace sonaro {
namespace {

// Frames each thread analyses per chunk: its samples (about 0.5 MB) and the kernel of one note
// (at most 0.2 MB) stay in the core's own cache while it runs through the 74 notes.
constexpr int FramesPerThread = 128;

// Announces the progress texts of frames [first, end): at most one step per frame, whenever the
// frame's whole per cent reaches the next threshold.
class Progress {
 public:
  Progress(const ProgressSink& sink, int frame_count) : sink_(sink), frame_count_(frame_count) {}
  void frames(int first, int end) {
    for (int f = first; f < end; ++f) {
      if (std::trunc(f * 100.0 / frame_count_) >= threshold_) {
        if (sink_) sink_(progress_text(threshold_));
        threshold_ += 10;
      }
    }
  }

 private:
  const ProgressSink& sink_;
  int frame_count_;
  int threshold_ = 0;  // per cent
};

// Rows [first, end) of LevelMatrix from powers to levels in dB.
void to_levels(int first, int end) {
  for (int f = first; f < end; ++f) {
    for (int c = FirstNoteColumn; c <= LastNoteColumn; ++c) {
      const float power = LevelMatrix[f][c];
      LevelMatrix[f][c] = power <= PowerFloor ? LevelFloor : static_cast<float>(10.0 * std::log10(double(power)));
    }
  }
}

// The samples of a run of frames on the 44.1 kHz time base, forwards and reversed. Timeline
// index t is the instant t − 12816 samples after the first sample, so frame f's window (the
// SampleWindow of frame f) is timeline[f × 882 .. f × 882 + 25631] and its instant is at
// f × 882 + 12816; the 12816 samples before the first are zeros.
class Timeline {
 public:
  explicit Timeline(int max_frames)
      : capacity_(static_cast<std::size_t>(max_frames - 1) * HopSamples + SampleWindowLength),
        samples_(capacity_ + KernelLanes, 0.0f),
        mirror_(capacity_ + KernelLanes, 0.0f) {}

  // Makes the windows of frames [first, first + count) available, reading on from `reader`.
  void cover(WavReader& reader, int first, int count) {
    const long start = static_cast<long>(first) * HopSamples;
    const long end = static_cast<long>(first + count - 1) * HopSamples + SampleWindowLength;
    std::memmove(samples_.data(), samples_.data() + (start - start_), (end_ - start) * sizeof(float));
    start_ = start;
    reader.read_timeline(samples_.data() + (end_ - start_), static_cast<int>(end - end_));
    end_ = end;
    // The kernels' zero padding reads a few samples past both ends.
    const std::size_t length = static_cast<std::size_t>(end_ - start_);
    std::fill_n(samples_.data() + length, KernelLanes, 0.0f);
    std::reverse_copy(samples_.data(), samples_.data() + length, mirror_.data());
    std::fill_n(mirror_.data() + length, KernelLanes, 0.0f);
  }
  // Frame f's instant, forwards and in the reversed copy.
  const float* instant(int f) const { return samples_.data() + index_of_instant(f); }
  const float* mirror(int f) const { return mirror_.data() + (end_ - start_ - 1 - index_of_instant(f)); }

 private:
  long index_of_instant(int f) const { return static_cast<long>(f) * HopSamples + WindowCentre - start_; }

  std::size_t capacity_;
  std::vector<float> samples_;
  std::vector<float> mirror_;  // samples_ reversed: mirror_[end − start − 1 − i] = samples_[i]
  long start_ = 0;             // timeline index of samples_[0]
  long end_ = WindowCentre;    // timeline index after the last sample held; before it only zeros
};

// Analyses frames [first, first + count), whose windows `timeline` holds.
void analyze_frames(const Timeline& timeline, int first, int count) {
  if (count <= 0) return;
  for (int c = FirstNoteColumn; c <= LastNoteColumn; ++c) {
    kernel_powers(NoteKernels[c], timeline.instant(first), timeline.mirror(first), count, &LevelMatrix[first][c],
                  ColumnCount);
  }
  to_levels(first, first + count);
}

int thread_count(int wanted) {
  if (wanted > 0) return std::min(wanted, 256);
  return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

}  // namespace

std::string progress_text(int percent) { return std::to_string(percent) + " %"; }

bool analyze_wav(const std::string& path, const ProgressSink& progress_sink, int threads) {
  WavReader reader;
  if (!reader.open(path)) return false;
  make_note_kernels();
  const int frame_count = FrameCount;
  Progress progress(progress_sink, frame_count);
  if (frame_count == 0) return true;

  threads = thread_count(threads);
  const int chunk_frames = FramesPerThread * threads;
  Timeline timeline(std::min(chunk_frames, frame_count));

  // Chunk by chunk: the calling thread reads the samples and announces the progress, then all
  // threads analyse their share of the chunk's frames.
  int chunk_first = 0;
  int chunk_count = 0;
  bool finished = false;
  std::barrier sync(threads);
  const auto share = [&](int worker) {
    const int per_worker = (chunk_count + threads - 1) / threads;
    const int first = chunk_first + worker * per_worker;
    analyze_frames(timeline, first, std::min(per_worker, chunk_first + chunk_count - first));
  };
  const auto work = [&](int worker) {
    for (;;) {
      sync.arrive_and_wait();
      if (finished) return;
      share(worker);
      sync.arrive_and_wait();
    }
  };
  std::vector<std::thread> helpers;
  for (int worker = 1; worker < threads; ++worker) {
    try {
      helpers.emplace_back(work, worker);
    } catch (const std::system_error&) {
      // No more threads to be had: the others share the work. The barrier expects one arrival
      // per worker, so the missing ones are dropped from it.
      for (int missing = worker; missing < threads; ++missing) sync.arrive_and_drop();
      threads = worker;
      break;
    }
  }

  for (chunk_first = 0; chunk_first < frame_count; chunk_first += chunk_count) {
    chunk_count = std::min(chunk_frames, frame_count - chunk_first);
    timeline.cover(reader, chunk_first, chunk_count);
    progress.frames(chunk_first, chunk_first + chunk_count);
    sync.arrive_and_wait();
    share(0);
    sync.arrive_and_wait();
  }
  finished = true;
  sync.arrive_and_wait();
  for (std::thread& helper : helpers) helper.join();
  reader.close();
  return true;
}

bool analyze_wav_plain(const std::string& path, const ProgressSink& progress_sink) {
  WavReader reader;
  if (!reader.open(path)) return false;
  reader.read_initial_block();
  Progress progress(progress_sink, FrameCount);
  for (int f = 0; f < FrameCount; ++f) {
    progress.frames(f, f + 1);
    for (int c = FirstNoteColumn; c <= LastNoteColumn; ++c) LevelMatrix[f][c] = note_power(NoteFilters[c]);
    reader.read_hop();  // also after the last frame
  }
  reader.close();
  to_levels(0, FrameCount);
  return true;
}

}  // namespace sonaro

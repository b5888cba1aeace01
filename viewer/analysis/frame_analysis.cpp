#include "viewer/analysis/frame_analysis.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cmath>
#include <cstring>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "viewer/analysis/decoded_reader.h"
#include "viewer/analysis/filter_bank.h"
#include "viewer/analysis/note_kernels.h"
#include "viewer/analysis/wav_reader.h"
#include "viewer/session/session.h"

namespace sonarod::viewer {
namespace {

// The frames are read a chunk at a time and analysed in pieces that the threads take in turn. A
// piece's samples (about 0.3 MB) and the kernel of one note (at most 0.1 MB) stay in the core's own
// cache while it runs through the 74 notes.
constexpr int ChunkFrames = 512;
constexpr int PieceFrames = 64;

// Announces the progress texts of frames [first, end): at most one step per frame, whenever the
// frame's whole per cent reaches the next threshold.
class Progress {
 public:
  Progress(const ProgressSink& sink, int frame_count) : sink_(sink), frame_count_(frame_count) {}
  void frames(int first, int end) {
    // A decoded recording's count is the one its file states until the end is read: no step
    // beyond 90 % whatever it turns out to be.
    for (int f = first; f < end && threshold_ <= 90; ++f) {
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

// Rows [first, end) of the levels from powers to levels in dB.
void to_levels(FrameTable<float>& levels, int first, int end, int first_column = FirstNoteColumn) {
  for (int f = first; f < end; ++f) {
    std::fill(&levels[f][FirstNoteColumn], &levels[f][first_column], LevelFloor);
    for (int c = first_column; c <= LastNoteColumn; ++c) {
      const float power = levels[f][c];
      levels[f][c] = power <= PowerFloor ? LevelFloor : static_cast<float>(10.0 * std::log10(double(power)));
    }
  }
}

// The samples of a run of frames on the 44.1 kHz time base, forwards and reversed. The timeline
// keeps `reach` samples on either side of every instant (12816 at 440 Hz, the longest window's
// half; more for the longer windows of a lower reference). Timeline index t is the instant
// t − reach samples after the first sample, so frame f's samples are timeline[f × 882 ..
// f × 882 + 2 reach − 1] and its instant is at f × 882 + reach; the reach samples before the first
// are zeros.
class Timeline {
 public:
  Timeline(int max_frames, int reach)
      : reach_(reach),
        capacity_(static_cast<std::size_t>(max_frames - 1) * HopSamples + 2 * static_cast<std::size_t>(reach)),
        samples_(capacity_ + KernelLanes, 0.0f),
        mirror_(capacity_ + KernelLanes, 0.0f),
        end_(reach) {}

  // Makes the windows of frames [first, first + count) available: the samples that `previous`
  // (the timeline of the chunk before, or this one) already holds are copied, the rest read on from
  // `reader`. Without a previous chunk the timeline starts with its reach of zeros.
  void cover(TimelineReader& reader, const Timeline* previous, int first, int count) {
    const long start = static_cast<long>(first) * HopSamples;
    const long end = static_cast<long>(first + count - 1) * HopSamples + 2L * reach_;
    long held_end = reach_;
    if (previous != nullptr) {
      std::memmove(samples_.data(), previous->samples_.data() + (start - previous->start_),
                   (previous->end_ - start) * sizeof(float));
      held_end = previous->end_;
    } else {
      std::fill_n(samples_.data(), reach_, 0.0f);
    }
    start_ = start;
    reader.read_timeline(samples_.data() + (held_end - start_), static_cast<int>(end - held_end));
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
  long index_of_instant(int f) const { return static_cast<long>(f) * HopSamples + reach_ - start_; }

  int reach_;
  std::size_t capacity_;
  std::vector<float> samples_;
  std::vector<float> mirror_;  // samples_ reversed: mirror_[end − start − 1 − i] = samples_[i]
  long start_ = 0;             // timeline index of samples_[0]
  long end_;                   // timeline index after the last sample held; before it only zeros
};

// Analyses frames [first, first + count), whose windows `timeline` holds.
void analyze_frames(FrameTable<float>& levels, const NoteKernel* kernels, const Timeline& timeline, int first,
                    int count, int first_column = FirstNoteColumn) {
  if (count <= 0) return;
  for (int c = first_column; c <= LastNoteColumn; ++c) {
    kernel_powers(kernels[c], timeline.instant(first), timeline.mirror(first), count, &levels[first][c],
                  ColumnCount);
  }
  to_levels(levels, first, first + count, first_column);
}

int thread_count(int wanted) {
  if (wanted > 0) return std::min(wanted, 256);
  return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

}  // namespace

std::string progress_text(int percent) {
  return std::to_string(percent) + " %";
}

namespace {

// A run of frames whose samples one timeline holds, and how far its analysis has come.
struct Chunk {
  int first = 0;
  int count = 0;
  int pieces = 0;  // of PieceFrames frames, the last one shorter
  int taken = 0;
  int done = 0;
};

// Analyses the recording `reader` reads into the levels. The frames run up to the reader's
// frame count once it is final, up to the levels' capacity while it is not; rows analysed past the
// final count are set back to the reset level.
//
// The calling thread reads the chunks into a ring of timelines, up to two chunks ahead of the
// oldest one still analysed, and every thread (the calling one whenever it has nothing to read)
// takes the pieces of the chunks read, in order, as it comes free. No thread waits for the others
// at the end of a chunk, and the reading, a decoded recording's copying from its decoding thread,
// runs beside the filtering. Each frame is analysed once from the same samples, so the levels do
// not depend on the threads or on the order the pieces are taken in.
bool analyze_timeline(TimelineReader& reader, Recording& recording, const ProgressSink& progress_sink,
                      int threads, const std::atomic<bool>* cancel, ReferencePitch reference, FrameSpan span) {
  const ReferenceKernels kernels(reference);
  const auto frame_limit = [&reader] { return reader.length_known() ? reader.frame_count() : FrameCapacity; };
  int frame_count = frame_limit();
  Progress progress(progress_sink, std::max(1, static_cast<int>(reader.frame_count())));
  if (frame_count == 0) {
    recording.frame_count = 0;
    return true;
  }
  threads = thread_count(threads);
  // The vector unit is chosen (measured on first use) before the helpers need it.
  (void)vector_unit_in_use();

  constexpr int Slots = 3;  // chunk k in slot k % Slots
  const int chunk_capacity = std::min(ChunkFrames, frame_count);
  std::vector<Timeline> timelines;
  timelines.reserve(Slots);
  for (int slot = 0; slot < Slots; ++slot) timelines.emplace_back(chunk_capacity, kernels.reach());
  Chunk chunks[Slots];
  long covered = 0;            // chunks read and open to the threads
  long taking = 0;             // the chunk whose pieces are taken next
  bool reading_ended = false;  // no chunk follows those covered
  bool stopped = false;        // cancelled: no piece is taken any more
  int pieces_running = 0;
  std::mutex mutex;
  std::condition_variable changed;

  // The next piece open to the threads, taken; false when none is.
  const auto take_piece = [&](long& chunk, int& piece) {
    while (!stopped && taking < covered) {
      Chunk& open = chunks[taking % Slots];
      if (open.taken < open.pieces) {
        chunk = taking;
        piece = open.taken++;
        ++pieces_running;
        return true;
      }
      ++taking;
    }
    return false;
  };
  // Analyses a piece taken, without the lock, then counts it done.
  const auto run_piece = [&](std::unique_lock<std::mutex>& lock, long chunk, int piece) {
    const Chunk& of = chunks[chunk % Slots];
    const int first = std::max(of.first + piece * PieceFrames, span.first);
    const int end = std::min({of.first + piece * PieceFrames + PieceFrames, of.first + of.count, span.end});
    const Timeline& timeline = timelines[static_cast<std::size_t>(chunk % Slots)];
    lock.unlock();
    analyze_frames(recording.levels, kernels.kernels(), timeline, first, end - first,
                   std::clamp(span.first_column, FirstNoteColumn, LastNoteColumn));
    lock.lock();
    --pieces_running;
    if (++chunks[chunk % Slots].done == chunks[chunk % Slots].pieces || pieces_running == 0) changed.notify_all();
  };
  const auto help = [&] {
    std::unique_lock lock(mutex);
    for (;;) {
      long chunk = 0;
      int piece = 0;
      if (take_piece(chunk, piece)) {
        run_piece(lock, chunk, piece);
      } else if (reading_ended) {
        return;
      } else {
        changed.wait(lock);
      }
    }
  };
  std::vector<std::thread> helpers;
  for (int worker = 1; worker < threads; ++worker) {
    try {
      helpers.emplace_back(help);
    } catch (const std::system_error&) {
      break;  // no more threads to be had: the others share the work
    }
  }

  // The calling thread: reads the next chunk whenever its slot is free, else analyses a piece.
  bool cancelled = false;
  int analysed_end = 0;  // frames of the chunks open to the threads: [0, analysed_end)
  {
    std::unique_lock lock(mutex);
    for (;;) {
      const bool slot_free = covered < Slots || chunks[covered % Slots].done == chunks[covered % Slots].pieces;
      long chunk = 0;
      int piece = 0;
      if (!reading_ended && slot_free) {
        lock.unlock();
        // A cancel is taken before each chunk is read.
        const bool cancel_now = cancel != nullptr && cancel->load();
        int first = 0;
        int count = 0;
        if (covered > 0) {
          const Chunk& previous = chunks[(covered - 1) % Slots];
          first = previous.first + previous.count;
          // Past the span nothing is computed: a recording whose length is known is read no further.
          if (!reader.failed() && !(reader.length_known() && first >= span.end)) {
            count = std::min(ChunkFrames, frame_limit() - first);
          }
        } else {
          count = chunk_capacity;
        }
        if (!cancel_now && count > 0) {
          const Timeline* previous = covered > 0 ? &timelines[static_cast<std::size_t>((covered - 1) % Slots)] : nullptr;
          timelines[static_cast<std::size_t>(covered % Slots)].cover(reader, previous, first, count);
          progress.frames(first, first + count);
        }
        // The chunk is analysed only while the recording has not ended before it or failed.
        const bool open = !cancel_now && count > 0 && !reader.failed() && first < frame_limit() &&
                          !(reader.length_known() && first >= span.end);
        lock.lock();
        if (open) {
          chunks[covered % Slots] = Chunk{first, count, (count + PieceFrames - 1) / PieceFrames, 0, 0};
          ++covered;
          analysed_end = first + count;
        } else {
          reading_ended = true;
          stopped = cancelled = cancel_now;
        }
        changed.notify_all();
      } else if (take_piece(chunk, piece)) {
        run_piece(lock, chunk, piece);
      } else if (reading_ended && pieces_running == 0) {
        break;
      } else {
        changed.wait(lock);
      }
    }
  }
  for (std::thread& helper : helpers) helper.join();
  if (cancelled) return false;
  if (reader.failed()) {
    reader.show_failure();
    return false;
  }
  frame_count = reader.frame_count();
  for (int f = frame_count; f < analysed_end; ++f) {
    std::fill_n(&recording.levels[f][FirstNoteColumn], LastNoteColumn - FirstNoteColumn + 1, ResetLevel);
  }
  recording.frame_count = frame_count;
  recording.reference = reference;
  return true;
}

}  // namespace

bool analyze_wav(const std::string& path, Recording& recording, const ProgressSink& progress,
                 int threads, const std::atomic<bool>* cancel, ReferencePitch reference) {
  WavReader reader;
  if (!reader.open(path, recording)) return false;
  return analyze_timeline(reader, recording, progress, threads, cancel, reference, {});
}

bool analyze_recording(const std::string& path, Recording& recording, const ProgressSink& progress,
                       int threads, const std::atomic<bool>* cancel, ReferencePitch reference, FrameSpan span) {
  if (WavReader::takes(path)) {
    WavReader reader;
    if (!reader.open(path, recording)) return false;
    return analyze_timeline(reader, recording, progress, threads, cancel, reference, span);
  }
  DecodedReader reader;
  if (!reader.open(path, recording)) return false;
  return analyze_timeline(reader, recording, progress, threads, cancel, reference, span);
}


bool analyze_wav_plain(const std::string& path, Recording& recording, const ProgressSink& progress_sink) {
  WavReader reader;
  if (!reader.open(path, recording)) return false;
  reader.read_initial_block();
  const FilterBank& bank = filter_bank();
  std::vector<float> weighted(SampleWindowLength);
  Progress progress(progress_sink, recording.frame_count);
  for (int f = 0; f < recording.frame_count; ++f) {
    progress.frames(f, f + 1);
    for (int c = FirstNoteColumn; c <= LastNoteColumn; ++c) {
      recording.levels[f][c] = note_power(bank.notes[c], reader.sample_window(), weighted.data());
    }
    reader.read_hop();  // also after the last frame
  }
  reader.close();
  to_levels(recording.levels, 0, recording.frame_count);
  return true;
}

}  // namespace sonarod::viewer

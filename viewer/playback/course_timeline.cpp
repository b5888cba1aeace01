/*
 * Maps stream frames to recording frames and back while playback changes speed, pauses, seeks or
 * loops. A PlayCourse does the arithmetic for one stretch, counting input frames from its start
 * and folding them into the loop last. CourseTimeline keeps the courses in stream order: change()
 * appends, place() and hold_pending_at() settle the frames of pending entries, and a lookup uses
 * the last entry at or before the asked frame. start() has to come first, as it sets the length
 * positions are clamped to.
 */
#include "viewer/playback/course_timeline.h"

#include "viewer/session/note_grid.h"

namespace sonarod::viewer {

LoopRange stream_loop(const PlaybackLoop& loop) {
  if (!loop.active()) return {};
  constexpr std::int64_t frame_samples = std::int64_t{FrameMs} * platform::StreamRate / 1000;
  return LoopRange{loop.first * frame_samples, loop.end * frame_samples};
}

std::int64_t PlayCourse::frame_after_input(std::int64_t input) const {
  const std::int64_t p = start + std::max<std::int64_t>(input, 0);
  if (!loops() || p < loop.b) return p;
  // With a loop of 100..200 and a start of 50, input 160 gives p = 210, which folds to 100 + 110 %
  // 100 = 110.
  return loop.a + (p - loop.a) % (loop.b - loop.a);
}

std::int64_t PlayCourse::input_after(std::int64_t stream_frames) const {
  if (!running || stream_frames <= 0) return 0;
  return static_cast<std::int64_t>(std::floor(static_cast<double>(stream_frames) * speed));
}

std::int64_t PlayCourse::stream_frames_until(std::int64_t frame, std::int64_t from_stream) const {
  if (!running) return -1;
  const std::int64_t from_input = input_after(std::max<std::int64_t>(from_stream, 0));
  std::int64_t input = frame - start;
  if (loops() && frame >= loop.a && frame < loop.b) {
    // A frame of the loop behind the start is first reached on the way round; after that the
    // passes come every loop length.
    const std::int64_t length = loop.b - loop.a;
    if (input < 0) input += length;
    // Rounds up to whole passes: in a loop of 100..200 started at 150, frame 120 has input 70, and
    // from input 180 it is next reached at 270.
    if (input < from_input) input += (from_input - input + length - 1) / length * length;
  } else if (loops() && frame >= loop.b) {
    return -1;
  }
  if (input < 0 || input < from_input) return -1;
  // Rounding up pairs with the floor in input_after: at speed 0.75, input 4 needs 6 stream frames,
  // since after 5 only 3 have been taken.
  return static_cast<std::int64_t>(std::ceil(static_cast<double>(input) / speed));
}

std::int64_t stream_frame_of_next_pass(const CourseSegment& segment, std::int64_t file_frame, std::int64_t heard,
                                       std::int64_t head) {
  const std::int64_t from = std::max<std::int64_t>(std::min(heard, head) - segment.stream_frame, 0);
  const std::int64_t until = segment.course.stream_frames_until(file_frame, from);
  if (until < 0) return head;
  return std::max(segment.stream_frame + until, head);
}

void CourseTimeline::start(std::int64_t length_frames, const PlayCourse& first) {
  length_frames_ = length_frames;
  segments_.assign(1, Entry{CourseSegment{0, first}, 0, true});
}

void CourseTimeline::clear() {
  segments_.clear();
  length_frames_ = 0;
}

const PlayCourse& CourseTimeline::current() const {
  static const PlayCourse stopped;
  return segments_.empty() ? stopped : segments_.back().segment.course;
}

void CourseTimeline::change(std::int64_t stream_frame, std::int64_t heard, const PlayCourse& course, std::uint64_t id,
                            bool placed) {
  // The oldest entry goes only once its successor is placed and heard; a pending successor's frame
  // is still provisional, so it ends the pruning.
  while (segments_.size() >= 2 && segments_[1].placed && segments_[1].segment.stream_frame <= heard) {
    segments_.pop_front();
  }
  while (segments_.size() >= 2 && segments_.back().segment.stream_frame > stream_frame) segments_.pop_back();
  PlayCourse kept = course;
  kept.start = std::clamp<std::int64_t>(course.start, 0, length_frames_);
  const Entry entry{CourseSegment{stream_frame, kept}, id, placed};
  if (placed && !segments_.empty() && segments_.back().placed && segments_.back().segment.stream_frame == stream_frame) {
    segments_.back() = entry;
  } else {
    segments_.push_back(entry);
  }
}

void CourseTimeline::place(std::uint64_t id, std::int64_t stream_frame) {
  bool after = false;
  for (Entry& entry : segments_) {
    // Later pending changes are pushed to at least this frame, because file_frame_at relies on
    // entries in ascending order.
    if (after && !entry.placed) {
      entry.segment.stream_frame = std::max(entry.segment.stream_frame, stream_frame);
    } else if (!entry.placed && entry.id == id) {
      entry.segment.stream_frame = stream_frame;
      entry.placed = true;
      after = true;
    }
  }
}

void CourseTimeline::hold_pending_at(std::int64_t head) {
  for (Entry& entry : segments_) {
    if (!entry.placed) entry.segment.stream_frame = std::max(entry.segment.stream_frame, head);
  }
}

void CourseTimeline::place_pending() {
  for (Entry& entry : segments_) entry.placed = true;
}

bool CourseTimeline::has_pending() const {
  return std::any_of(segments_.begin(), segments_.end(), [](const Entry& entry) { return !entry.placed; });
}

std::int64_t CourseTimeline::file_frame_at(std::int64_t stream_frame) const {
  if (segments_.empty()) return 0;
  auto segment = segments_.begin();
  // Among entries at the same frame the last one wins. A frame before the first entry yields that
  // course's start, as input_after returns 0 for negative counts.
  for (auto next = segment + 1; next != segments_.end() && next->segment.stream_frame <= stream_frame; ++next) {
    segment = next;
  }
  const CourseSegment& in_effect = segment->segment;
  return std::clamp<std::int64_t>(in_effect.course.frame_at(stream_frame - in_effect.stream_frame), 0, length_frames_);
}

}  // namespace sonarod::viewer

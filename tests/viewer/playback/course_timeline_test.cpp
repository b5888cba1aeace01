// The course of playback: where the recording is after so many stream frames, at a speed and round
// an A–B loop, and when a given recording frame comes next.
#include "viewer/playback/course_timeline.h"

#include <gtest/gtest.h>

namespace {

using sonarod::viewer::LoopRange;
using sonarod::viewer::PlayCourse;

PlayCourse course(std::int64_t start, double speed, LoopRange loop = {}) {
  PlayCourse c;
  c.start = start;
  c.running = true;
  c.speed = speed;
  c.loop = loop;
  return c;
}

TEST(PlayCourseTest, FrameHeardAfterStreamFrames) {
  struct Case {
    PlayCourse course;
    std::int64_t stream_frames;
    std::int64_t expected;
  };
  const Case cases[] = {
      {course(1000, 1.0), 500, 1500},
      {course(1000, 0.5), 500, 1250},
      {course(1000, 1.5), 3, 1004},                       // 4.5 frames taken: the 5th is not yet heard
      {course(0, 2.0), 100, 200},
      {course(100, 1.0, {200, 300}), 99, 199},            // up to B
      {course(100, 1.0, {200, 300}), 100, 200},           // B is A again
      {course(100, 1.0, {200, 300}), 350, 250},           // round once
      {course(100, 0.5, {200, 300}), 700, 250},           // 350 frames taken at half speed
      {course(400, 1.0, {200, 300}), 50, 450},            // behind B: no loop
      {course(250, 1.0, {200, 200}), 100, 350},           // empty loop: none
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.course.frame_at(c.stream_frames), c.expected)
        << "start " << c.course.start << " speed " << c.course.speed << " after " << c.stream_frames;
  }
  PlayCourse stopped = course(1000, 1.0);
  stopped.running = false;
  EXPECT_EQ(stopped.frame_at(5000), 1000) << "a stopped course stays";
}

TEST(PlayCourseTest, NextPassOfARecordingFrame) {
  struct Case {
    PlayCourse course;
    std::int64_t frame;
    std::int64_t from_stream;
    std::int64_t expected;  // stream frames from the course's beginning; −1: never
  };
  const Case cases[] = {
      {course(1000, 1.0), 1500, 0, 500},
      {course(1000, 0.5), 1500, 0, 1000},                 // half speed: twice the stream frames
      {course(1000, 1.5), 1300, 0, 200},
      {course(1000, 1.0), 900, 0, -1},                    // behind the start, no loop
      {course(1000, 1.0), 1500, 600, -1},                 // already passed
      {course(100, 1.0, {200, 300}), 250, 0, 150},        // first pass
      {course(100, 1.0, {200, 300}), 250, 151, 250},      // the next pass, one loop later
      {course(250, 1.0, {200, 300}), 220, 0, 70},         // in the loop behind the start: on the way round
      {course(250, 0.5, {200, 300}), 220, 0, 140},
      {course(100, 1.0, {200, 300}), 350, 0, -1},         // behind B of a looping course: never
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.course.stream_frames_until(c.frame, c.from_stream), c.expected)
        << "start " << c.course.start << " speed " << c.course.speed << " frame " << c.frame << " from "
        << c.from_stream;
    if (c.expected >= 0) {
      EXPECT_EQ(c.course.frame_at(c.expected), c.frame) << "the pass found is where the course is then";
    }
  }
}

}  // namespace

// The course of playback: where the recording is after so many stream frames, at a speed and round
// an A–B loop, and when a given recording frame comes next; the timeline of the changes, and the
// session's loop in stream frames.
#include "viewer/playback/course_timeline.h"

#include <gtest/gtest.h>

namespace {

using sonarod::viewer::CourseSegment;
using sonarod::viewer::CourseTimeline;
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

PlayCourse stopped_at(std::int64_t start) {
  PlayCourse c = course(start, 1.0);
  c.running = false;
  return c;
}

TEST(PlayCourseTest, NextPassAsAStreamFrameIsNeverBeforeTheHead) {
  struct Case {
    CourseSegment segment;
    std::int64_t file_frame, heard, head;
    std::int64_t expected;
  };
  const Case cases[] = {
      {{1000, course(0, 1.0)}, 500, 1000, 1200, 1500},                   // ahead: at its pass
      {{1000, course(0, 1.0)}, 100, 1000, 1200, 1200},                   // rendered already: at the head
      {{1000, course(0, 0.5)}, 300, 1000, 1000, 1600},                   // slowed: twice the frames
      {{1000, course(0, 1.0)}, 50, 900, 1200, 1200},                     // heard before the change
      {{0, course(100, 1.0, {200, 300})}, 250, 180, 200, 250},           // first pass heard: the next, a loop later
      {{0, course(100, 1.0, {200, 300})}, 250, 120, 200, 200},           // heard at 120: rendered, not heard: at once
      {{0, course(100, 1.0, {200, 300})}, 350, 0, 10, 10},               // past B of the loop: at the head
      {{0, stopped_at(100)}, 150, 0, 10, 10},                            // a stopped course: at the head
  };
  for (const Case& c : cases) {
    EXPECT_EQ(sonarod::viewer::stream_frame_of_next_pass(c.segment, c.file_frame, c.heard, c.head), c.expected)
        << "frame " << c.file_frame << " heard " << c.heard << " head " << c.head;
  }
}

TEST(CourseTimelineTest, FileFrameAtEachStreamFrameFollowsTheChangePoints) {
  CourseTimeline timeline;
  EXPECT_EQ(timeline.file_frame_at(500), 0) << "nothing open";
  timeline.start(10000, stopped_at(0));
  timeline.change(100, 0, course(1000, 1.0));                  // play from 1000 at stream frame 100
  timeline.change(300, 0, course(4000, 0.5));                  // a jump, slowed
  timeline.change(500, 0, stopped_at(4100));                   // paused where it had come
  timeline.change(700, 0, course(9900, 2.0));                  // near the end, fast
  timeline.change(900, 0, course(200, 1.0, {150, 250}));       // round a loop
  struct Case {
    std::int64_t stream_frame, expected;
  };
  const Case cases[] = {
      {0, 0},      {99, 0},     {100, 1000}, {299, 1199}, {300, 4000}, {301, 4000}, {302, 4001},
      {499, 4099}, {500, 4100}, {650, 4100}, {700, 9900}, {749, 9998},
      {800, 10000},  // past the end the position rests at the end
      {900, 200},  {949, 249},  {950, 150},  {1049, 249},
  };
  for (const Case& c : cases) EXPECT_EQ(timeline.file_frame_at(c.stream_frame), c.expected) << c.stream_frame;
  EXPECT_TRUE(timeline.current().running);
  EXPECT_EQ(timeline.current().loop, (LoopRange{150, 250}));
}

TEST(CourseTimelineTest, ChangesHeardPastAreForgottenAndOneAtTheSameFrameReplacesTheLast) {
  CourseTimeline timeline;
  timeline.start(10000, stopped_at(0));
  timeline.change(100, 0, course(1000, 1.0));
  timeline.change(200, 0, course(2000, 1.0));
  EXPECT_EQ(timeline.size(), 3u);
  timeline.change(300, 250, course(3000, 1.0));  // heard up to 250: the one from 200 is in effect
  EXPECT_EQ(timeline.size(), 2u);
  EXPECT_EQ(timeline.file_frame_at(250), 2050) << "what is heard keeps its course";
  timeline.change(300, 250, course(5000, 1.0));  // a second change at the same frame
  EXPECT_EQ(timeline.size(), 2u);
  EXPECT_EQ(timeline.file_frame_at(310), 5010);
  timeline.change(400, 250, course(-50, 1.0));   // starts are kept within the recording
  EXPECT_EQ(timeline.file_frame_at(400), 0);
  // A change behind the last one (the stream that rendered it has gone): the later one was never
  // heard and goes.
  timeline.change(350, 250, stopped_at(7000));
  EXPECT_EQ(timeline.file_frame_at(450), 7000);
  timeline.clear();
  EXPECT_TRUE(timeline.empty());
  EXPECT_FALSE(timeline.current().running) << "an empty timeline is stopped";
}

TEST(CourseTimelineTest, PendingChangesMoveWithWhatIsRenderedUntilPlaced) {
  CourseTimeline timeline;
  timeline.start(100000, course(0, 1.0));
  // Sent when 1000 frames were rendered; the stream takes it at a later block.
  timeline.change(1000, 0, course(50000, 1.0), 1, false);
  EXPECT_TRUE(timeline.has_pending());
  EXPECT_EQ(timeline.file_frame_at(1000), 50000) << "until placed it is expected at the head";
  timeline.hold_pending_at(1256);  // a block rendered without it
  EXPECT_EQ(timeline.file_frame_at(1100), 1100) << "the old course was rendered there";
  EXPECT_EQ(timeline.file_frame_at(1256), 50000);
  // A second one before the stream took the first: it may take them in different blocks.
  timeline.change(1256, 0, course(60000, 1.0), 2, false);
  timeline.place(1, 1512);
  EXPECT_EQ(timeline.file_frame_at(1511), 1511);
  EXPECT_EQ(timeline.file_frame_at(1512), 60000) << "the later change, not yet placed, is no earlier";
  timeline.place(2, 1512);
  EXPECT_FALSE(timeline.has_pending());
  EXPECT_EQ(timeline.file_frame_at(1600), 60088);
  timeline.hold_pending_at(5000);  // nothing pending: nothing moves
  EXPECT_EQ(timeline.file_frame_at(1600), 60088);

  // A placed change is not replaced by a pending one at its frame: it is in effect until the
  // pending one is placed.
  timeline.change(2000, 0, course(70000, 1.0), 3, false);
  timeline.place(3, 2000);
  timeline.change(2000, 0, course(80000, 1.0), 4, false);
  timeline.place(4, 2100);
  EXPECT_EQ(timeline.file_frame_at(2050), 70050);
  EXPECT_EQ(timeline.file_frame_at(2150), 80050);
  // Placing an unknown change (replaced before the stream took it) changes nothing.
  timeline.place(99, 3000);
  EXPECT_EQ(timeline.file_frame_at(3100), 81000);
  // A stream that ends leaves what is pending where it is.
  timeline.change(3000, 0, stopped_at(1), 5, false);
  timeline.place_pending();
  EXPECT_FALSE(timeline.has_pending());
  EXPECT_EQ(timeline.file_frame_at(3500), 1);
}

TEST(CourseTimelineTest, TheSessionsLoopInStreamFrames) {
  struct Case {
    sonarod::viewer::PlaybackLoop loop;
    LoopRange expected;
  };
  const Case cases[] = {
      {{50, 75}, {44100, 66150}},  // 1.0 .. 1.5 s: 882 stream frames per 20 ms frame
      {{0, 1}, {0, 882}},
      {{300, -1}, {}},             // A alone: no loop yet
      {{-1, -1}, {}},
      {{80, 80}, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(sonarod::viewer::stream_loop(c.loop), c.expected) << c.loop.first << ".." << c.loop.end;
  }
}

}  // namespace

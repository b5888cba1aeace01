// Timed MIDI messages from the sending thread to the thread that renders the stream: in order of
// their frames, at their frames, cancelled as asked, nothing lost when the queue is full, and no
// lock or allocation on the rendering side.
#include "platform/audio/timed_messages.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <latch>
#include <limits>
#include <new>
#include <thread>
#include <utility>
#include <vector>

#include "tests/support/allocation_count.h"

namespace {

using sonarod::platform::TimedMessages;

constexpr std::uint32_t note_on(int key) { return 0x90u | (std::uint32_t(key) << 8) | (100u << 16); }
constexpr std::uint32_t note_off(int key) { return 0x80u | (std::uint32_t(key) << 8); }
constexpr std::uint32_t silent_on(int key) { return 0x90u | (std::uint32_t(key) << 8); }  // velocity 0: an off
constexpr std::int64_t Now = std::numeric_limits<std::int64_t>::min();

struct Taken {
  std::int64_t block;  // the frame the rendering thread asked up to
  std::uint32_t packed;
  bool operator==(const Taken&) const = default;
};

// Renders blocks of `block` frames from frame 0 to `end`, as the stream's thread does: takes what
// was sent, then the messages due at each piece's start.
std::vector<Taken> render(TimedMessages& messages, std::int64_t end, int block) {
  std::vector<Taken> taken;
  for (std::int64_t first = 0; first < end; first += block) {
    messages.receive();
    std::int64_t done = first;
    while (done < first + block) {
      std::uint32_t packed = 0;
      while (messages.take_due(done, packed)) taken.push_back({done, packed});
      done = std::clamp<std::int64_t>(messages.next_due(first + block), done + 1, first + block);
    }
  }
  return taken;
}

TEST(TimedMessages, MessagesComeOutInOrderOfTheirFramesAtTheirFrames) {
  struct Sent {
    std::int64_t frame;
    std::uint32_t packed;
  };
  struct Case {
    const char* what;
    std::vector<Sent> sent;
    std::vector<Taken> expected;
  };
  const Case cases[] = {
      {"one note at its frame inside a block", {{300, note_on(60)}}, {{300, note_on(60)}}},
      {"sent out of order, taken in order", {{900, note_off(60)}, {100, note_on(60)}, {500, note_on(64)}},
       {{100, note_on(60)}, {500, note_on(64)}, {900, note_off(60)}}},
      {"one frame: in the order sent", {{256, note_off(60)}, {256, note_on(62)}, {256, note_on(60)}},
       {{256, note_off(60)}, {256, note_on(62)}, {256, note_on(60)}}},
      {"already due: at the start of the first block", {{Now, note_on(70)}, {-50, note_on(71)}},
       {{0, note_on(70)}, {0, note_on(71)}}},
      {"on a block's first frame", {{512, note_on(60)}, {1023, note_on(61)}}, {{512, note_on(60)}, {1023, note_on(61)}}},
      {"after the end: not yet", {{5000, note_on(60)}}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TimedMessages messages(16);
    for (const Sent& s : c.sent) messages.send_at(s.packed, s.frame);
    EXPECT_EQ(render(messages, 2048, 512), c.expected);
  }
}

TEST(TimedMessages, CancellingDropsLaterMessagesSentBeforeItAndMovesTheirNoteOffs) {
  struct Case {
    const char* what;
    bool received_before_cancel;  // the rendering thread took the messages in before the cancel
  };
  for (const Case c : {Case{"still in the ring", false}, Case{"received", true}}) {
    SCOPED_TRACE(c.what);
    TimedMessages messages(16);
    messages.send_at(note_on(60), 100);
    messages.send_at(note_on(62), 700);
    messages.send_at(note_off(60), 900);
    messages.send_at(silent_on(62), 950);
    if (c.received_before_cancel) messages.receive();
    messages.cancel_from(600);
    messages.send_at(note_on(64), 800);  // sent after the cancel: kept
    const std::vector<Taken> expected = {
        {100, note_on(60)}, {600, note_off(60)}, {600, silent_on(62)}, {800, note_on(64)}};
    EXPECT_EQ(render(messages, 1024, 256), expected);
  }
}

// Sent faster than taken: what does not fit waits on the sending thread and follows with the
// next send, in order; the render store that is full leaves the rest in the ring. Nothing is lost.
TEST(TimedMessages, AFullQueueKeepsEveryMessageInOrder) {
  TimedMessages messages(4);
  for (int k = 0; k < 10; ++k) messages.send_at(note_on(40 + k), 100 * k);
  EXPECT_EQ(messages.waiting_to_send(), 6u) << "four in the ring, the rest waiting";
  messages.receive();  // the store takes four; the ring is empty again
  messages.flush();
  EXPECT_EQ(messages.waiting_to_send(), 2u);
  messages.receive();  // the store is full: the ring keeps its four
  std::vector<std::uint32_t> taken;
  std::uint32_t packed = 0;
  while (messages.take_due(1'000'000, packed)) taken.push_back(packed);
  EXPECT_EQ(taken.size(), 4u);
  messages.send_at(note_on(99), 5000);  // sends what waited first, then this
  for (int round = 0; round < 4; ++round) {
    messages.receive();
    messages.flush();
    while (messages.take_due(1'000'000, packed)) taken.push_back(packed);
  }
  std::vector<std::uint32_t> expected;
  for (int k = 0; k < 10; ++k) expected.push_back(note_on(40 + k));
  expected.push_back(note_on(99));
  EXPECT_EQ(taken, expected);
  EXPECT_EQ(messages.waiting_to_send(), 0u);
}

// The count the allocation tests rely on: an allocation of the counting thread is counted, one of
// another thread is not.
TEST(AllocationCount, CountsTheAllocationsOfTheCountingThreadAlone) {
  std::latch go(1);
  // Calls of the allocation function itself: a new-expression whose memory is unused may be left
  // out by the compiler.
  std::thread other([&] {
    go.wait();
    ::operator delete(::operator new(8));
  });
  test_support::reset_counted_allocations();
  {
    test_support::CountingAllocations counting;
    go.count_down();
    ::operator delete(::operator new(8));
  }
  other.join();
  EXPECT_EQ(test_support::counted_allocations(), 1);
}

TEST(TimedMessages, TheRenderingSideAllocatesNothing) {
  TimedMessages messages(64);
  for (int k = 0; k < 60; ++k) messages.send_at(note_on(30 + k % 60), 97 * ((k * 37) % 60));
  messages.cancel_from(3000);
  test_support::reset_counted_allocations();
  std::uint32_t packed = 0;
  int taken = 0;
  {
    test_support::CountingAllocations counting;
    for (int first = 0; first < 8192; first += 512) {
      messages.receive();
      while (messages.take_due(first + 511, packed)) ++taken;
      (void)messages.next_due(first + 512);
    }
  }
  EXPECT_GT(taken, 0);
  EXPECT_EQ(test_support::counted_allocations(), 0);
}

// The sending thread and the stream's thread at full speed (under ThreadSanitizer too), the
// stream kept behind what was sent as the look-ahead keeps it: every message arrives once, in
// the block of its frame, in order of frames.
TEST(TimedMessages, SenderAndRendererRaceWithoutLosingOrReorderingMessages) {
  constexpr int Messages = 16000;  // numbered in the 14 data bits of a note-on
  constexpr int Block = 64;
  constexpr std::int64_t FramesApart = 3;
  const auto message = [](int k) { return 0x90u | (std::uint32_t(k % 128) << 8) | (std::uint32_t(k / 128) << 16); };
  const auto number = [](std::uint32_t packed) { return int((packed >> 8) & 0x7F) + 128 * int((packed >> 16) & 0x7F); };
  TimedMessages messages(256);
  // Frames before this are final: every message for them has gone into the ring.
  std::atomic<std::int64_t> sent_below{0};
  std::latch start(2);
  std::thread sender([&] {
    start.arrive_and_wait();
    for (int k = 0; k + 1 < Messages; k += 2) {
      // Each pair goes later frame first.
      messages.send_at(message(k + 1), (k + 1) * FramesApart);
      messages.send_at(message(k), k * FramesApart);
      while (messages.waiting_to_send() > 0) messages.flush();
      sent_below.store((k + 1) * FramesApart + 1);
    }
    sent_below.store(std::numeric_limits<std::int64_t>::max());
  });
  start.arrive_and_wait();
  std::vector<std::pair<std::int64_t, int>> taken;  // block's first frame, message number
  taken.reserve(Messages);
  for (std::int64_t first = 0; taken.size() < std::size_t(Messages);) {
    // What was final before receiving is all in: the stream waits for the look-ahead.
    const std::int64_t final_below = sent_below.load();
    messages.receive();
    if (first + Block > final_below) continue;
    std::uint32_t packed = 0;
    while (messages.take_due(first + Block - 1, packed)) taken.emplace_back(first, number(packed));
    first += Block;
  }
  sender.join();
  ASSERT_EQ(taken.size(), std::size_t(Messages));
  std::vector<bool> seen(Messages, false);
  for (std::size_t i = 0; i < taken.size(); ++i) {
    const auto [first, k] = taken[i];
    ASSERT_FALSE(seen[std::size_t(k)]) << "message " << k << " twice";
    seen[std::size_t(k)] = true;
    ASSERT_GE(k * FramesApart, first) << "message " << k << " late";
    ASSERT_LT(k * FramesApart, first + Block) << "message " << k << " early";
    if (i > 0) {
      ASSERT_LT(taken[i - 1].second, k) << "out of order";
    }
  }
}

}  // namespace

namespace {

// The player times drawn notes on the rendering thread itself while the user-interface thread
// sends clicked notes through the ring: a placed note takes its frame among the rest, and a
// cancellation made there keeps a started note's off, moved to the cancelled frame, and leaves
// the sent messages due before it.
TEST(TimedMessagesPlacedOnTheRenderingThread, TakeTheirFramesAmongTheSentAndCancelLikeThem) {
  TimedMessages messages(8);
  messages.send_at(note_on(60), Now);
  ASSERT_TRUE(messages.place(note_on(69), 300));
  ASSERT_TRUE(messages.place(note_off(69), 900));
  ASSERT_TRUE(messages.place(note_on(72), 1200));
  messages.send_at(note_off(60), 100);
  messages.cancel_placed_from(600);
  EXPECT_EQ(render(messages, 2048, 256),
            (std::vector<Taken>{{0, note_on(60)}, {100, note_off(60)}, {300, note_on(69)}, {600, note_off(69)}}));
}

TEST(TimedMessagesPlacedOnTheRenderingThread, AFullStoreRefusesAPlacedMessage) {
  TimedMessages messages(2);
  EXPECT_TRUE(messages.place(note_on(60), 10));
  EXPECT_TRUE(messages.place(note_off(60), 20));
  EXPECT_FALSE(messages.place(note_on(62), 30));
  EXPECT_EQ(render(messages, 64, 64), (std::vector<Taken>{{10, note_on(60)}, {20, note_off(60)}}));
}

}  // namespace

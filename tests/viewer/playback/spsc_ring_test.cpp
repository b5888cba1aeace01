// The queue between the user-interface thread and the stream's thread: order, capacity, and one
// producer and one consumer at once on their own threads.
#include "viewer/playback/spsc_ring.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <thread>
#include <vector>

namespace {

using sonarod::viewer::SpscRing;

TEST(SpscRingTest, KeepsOrderUpToItsCapacityAndAcrossTheWrap) {
  SpscRing<int, 4> ring;
  EXPECT_EQ(ring.front(), nullptr) << "empty";
  int next_in = 0, next_out = 0;
  // Rounds of filling and emptying by different amounts, so the indexes pass the wrap at every
  // offset.
  for (const int fill : {4, 3, 1, 4, 2, 4, 3}) {
    for (int i = 0; i < fill; ++i) ASSERT_TRUE(ring.push(next_in++));
    EXPECT_EQ(ring.full(), fill == 4);
    if (fill == 4) {
      EXPECT_FALSE(ring.push(-1)) << "a full ring refuses";
    }
    for (int i = 0; i < fill; ++i) {
      const int* oldest = ring.front();
      ASSERT_NE(oldest, nullptr);
      EXPECT_EQ(*oldest, next_out++);
      EXPECT_EQ(*ring.front(), *oldest) << "front() does not take it";
      ring.pop();
    }
    EXPECT_EQ(ring.front(), nullptr);
    EXPECT_FALSE(ring.full());
  }
  ring.push(7);
  ring.reset();
  EXPECT_EQ(ring.front(), nullptr) << "reset empties it";
}

TEST(SpscRingTest, OneProducerAndOneConsumerOnTheirOwnThreadsLoseNothing) {
  struct Item {
    std::uint64_t number;
    std::uint64_t check;  // written with the number: a torn slot shows as a mismatch
  };
  SpscRing<Item, 64> ring;
  constexpr std::uint64_t Count = 200000;
  std::vector<std::uint64_t> wrong;
  std::thread consumer([&] {
    std::uint64_t expected = 0;
    while (expected < Count) {
      const Item* item = ring.front();
      if (item == nullptr) {
        std::this_thread::yield();  // nothing yet: the producer is behind, as the UI may be
        continue;
      }
      if (item->number != expected || item->check != ~item->number) wrong.push_back(expected);
      ring.pop();
      ++expected;
    }
  });
  for (std::uint64_t n = 0; n < Count;) {
    if (ring.push(Item{n, ~n})) {
      ++n;
    } else {
      std::this_thread::yield();  // full: the consumer is behind
    }
  }
  consumer.join();
  EXPECT_TRUE(wrong.empty()) << wrong.size() << " items out of order or torn, the first " << wrong.front();
}

}  // namespace

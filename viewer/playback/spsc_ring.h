// A fixed-capacity queue between exactly one producing thread and one consuming thread, without
// locks: neither side ever waits for the other, and nothing is allocated after construction.
//
// The consumer looks at the oldest element with front() and lets it go with pop(); the producer
// sees the slot free only after pop(), so whatever the consumer publishes before pop() (with
// release order) is visible to a producer that found room.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>

namespace sonarod::viewer {

template <typename T, std::size_t Capacity>
class SpscRing {
  static_assert(Capacity >= 2 && (Capacity & (Capacity - 1)) == 0, "a power of two");

 public:
  // Producer: false (nothing stored) when the ring is full.
  bool push(const T& value) {
    const std::size_t tail = tail_.load(std::memory_order_relaxed);
    if (tail - head_.load(std::memory_order_acquire) == Capacity) return false;
    slots_[tail & (Capacity - 1)] = value;
    tail_.store(tail + 1, std::memory_order_release);
    return true;
  }
  // Producer: true when push() would fail.
  bool full() const { return tail_.load(std::memory_order_relaxed) - head_.load(std::memory_order_acquire) == Capacity; }

  // Consumer: the oldest element, or nullptr when the ring is empty.
  const T* front() const {
    const std::size_t head = head_.load(std::memory_order_relaxed);
    if (head == tail_.load(std::memory_order_acquire)) return nullptr;
    return &slots_[head & (Capacity - 1)];
  }
  // Consumer: lets the element front() returned go.
  void pop() { head_.store(head_.load(std::memory_order_relaxed) + 1, std::memory_order_release); }

  // Either side, while the other does not run (no stream pulls): empties the ring.
  void reset() {
    head_.store(0, std::memory_order_relaxed);
    tail_.store(0, std::memory_order_relaxed);
  }

 private:
  std::array<T, Capacity> slots_{};
  // Apart, so that the two threads do not share a cache line for the counters they write.
  alignas(64) std::atomic<std::size_t> head_{0};
  alignas(64) std::atomic<std::size_t> tail_{0};
};

}  // namespace sonarod::viewer

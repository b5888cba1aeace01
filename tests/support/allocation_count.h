// Counts the allocations (operator new) a thread makes while it asks for it: the thread that
// renders a stream must make none, because the allocator may take a lock that a thread of
// normal priority holds. A program that links this replaces the global operator new.
#pragma once

namespace test_support {

// While one lives, the allocations of the thread that made it are counted.
class CountingAllocations {
 public:
  CountingAllocations();
  ~CountingAllocations();
  CountingAllocations(const CountingAllocations&) = delete;
  CountingAllocations& operator=(const CountingAllocations&) = delete;
};

// Allocations counted since the last reset, on every thread that counted.
int counted_allocations();
void reset_counted_allocations();

}  // namespace test_support

#include "tests/support/allocation_count.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

thread_local bool counting = false;
std::atomic<int> allocations{0};

}  // namespace

// The replacements pair malloc with free; GCC's check of mismatched pairs does not know that.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
  if (counting) allocations.fetch_add(1);
  if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
  throw std::bad_alloc();
}
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }

namespace test_support {

CountingAllocations::CountingAllocations() { counting = true; }
CountingAllocations::~CountingAllocations() { counting = false; }

int counted_allocations() { return allocations.load(); }
void reset_counted_allocations() { allocations.store(0); }

}  // namespace test_support

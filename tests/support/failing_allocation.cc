/*
 * Replaces the global operator new and delete with malloc and free, and counts allocations down to
 * the one that must fail.
 */
#include "tests/support/failing_allocation.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<std::int64_t> allocations_before_failure{0};  // 0 or less: none fails

}  // namespace

void* operator new(std::size_t size) {
  // With 3 set, fetch_sub returns 3, 2, then 1, and the third call throws. Threads racing past the
  // first test may push the counter below 0, which still means off.
  if (allocations_before_failure.load(std::memory_order_relaxed) > 0 && allocations_before_failure.fetch_sub(1) == 1) {
    throw std::bad_alloc();
  }
  if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
  throw std::bad_alloc();
}
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t /*size*/) noexcept { std::free(memory); }

namespace lgz::testing {

void FailAllocation(std::int64_t nth) { allocations_before_failure = nth; }

bool AllocationFailed() { return allocations_before_failure.exchange(0) <= 0; }

}  // namespace lgz::testing

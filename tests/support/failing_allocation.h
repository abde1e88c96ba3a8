#ifndef LGZ_TESTS_SUPPORT_FAILING_ALLOCATION_H_
#define LGZ_TESTS_SUPPORT_FAILING_ALLOCATION_H_

#include <cstdint>

// Memory that runs out on purpose. A test program built with
// failing_allocation.cc has every allocation pass through it, on every
// thread, so that a test can make any one of them fail.
namespace lgz::testing {

// The `nth` allocation from now fails with std::bad_alloc; 0: none does.
void FailAllocation(std::int64_t nth);
// Whether the failure set by FailAllocation() came; none comes after this.
bool AllocationFailed();

}  // namespace lgz::testing

#endif  // LGZ_TESTS_SUPPORT_FAILING_ALLOCATION_H_

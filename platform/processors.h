#ifndef LGZ_PLATFORM_PROCESSORS_H_
#define LGZ_PLATFORM_PROCESSORS_H_

namespace lgz {

// How many processors this process may run on, at least one: those of its
// CPU affinity (taskset, a container's cpuset, start /affinity), which can
// be fewer than the machine has.
unsigned UsableProcessors();

}  // namespace lgz

#endif  // LGZ_PLATFORM_PROCESSORS_H_

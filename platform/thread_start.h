#ifndef LGZ_PLATFORM_THREAD_START_H_
#define LGZ_PLATFORM_THREAD_START_H_

#include <exception>
#include <functional>
#include <thread>

namespace lgz {

// Starts a thread that runs `body`, or throws as std::jthread's constructor
// does: std::system_error, with EAGAIN when the process or its user is at a
// limit of processes (a container's pids limit) or of memory, and
// std::bad_alloc. The work that is shared out takes it as a parameter, so
// that a test can make a chosen thread fail to start.
using StartThread = std::function<std::jthread(std::function<void()> body)>;

// The standard library's own.
std::jthread StartStandardThread(std::function<void()> body);

// Whether `failure`, thrown by a StartThread, means only that no more threads
// can be had now: the work then goes on with those already started.
bool IsLackOfThreads(const std::exception_ptr& failure);

}  // namespace lgz

#endif  // LGZ_PLATFORM_THREAD_START_H_

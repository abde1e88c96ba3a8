/*
 * Starts threads through the standard library and tells a shortage of threads or memory from other
 * failures.
 */
#include "platform/thread_start.h"

#include <new>
#include <system_error>
#include <utility>

namespace lgz {

std::jthread StartStandardThread(std::function<void()> body) { return std::jthread(std::move(body)); }

bool IsLackOfThreads(const std::exception_ptr& failure) {
  try {
    // Only a catch clause can tell the exception's type; `failure` must not be null.
    std::rethrow_exception(failure);
  } catch (const std::system_error& error) {
    return error.code() == std::errc::resource_unavailable_try_again;
  } catch (const std::bad_alloc&) {
    return true;
  } catch (...) {
    return false;
  }
}

}  // namespace lgz

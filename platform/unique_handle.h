#ifndef LGZ_PLATFORM_UNIQUE_HANDLE_H_
#define LGZ_PLATFORM_UNIQUE_HANDLE_H_

#include <utility>

namespace lgz {

// Owns one operating-system handle (a POSIX file descriptor, a Windows
// HANDLE) and closes it when dropped. `Traits` gives the handle's type as
// Value, its empty value as Invalid() and its closing as Close().
template <typename Traits>
class UniqueHandle {
 public:
  using Value = typename Traits::Value;

  explicit UniqueHandle(Value value) : value_(value) {}
  // Movable, so that a handle passes from the call that opened it to the
  // object that keeps it without a moment unowned.
  UniqueHandle(UniqueHandle&& other) noexcept : value_(other.release()) {}
  UniqueHandle& operator=(UniqueHandle&&) = delete;
  UniqueHandle(const UniqueHandle&) = delete;
  UniqueHandle& operator=(const UniqueHandle&) = delete;
  ~UniqueHandle() {
    if (valid()) Traits::Close(value_);
  }

  bool valid() const { return value_ != Traits::Invalid(); }
  Value get() const { return value_; }
  // The handle, no longer owned: the caller closes it.
  Value release() { return std::exchange(value_, Traits::Invalid()); }

 private:
  Value value_;
};

}  // namespace lgz

#endif  // LGZ_PLATFORM_UNIQUE_HANDLE_H_

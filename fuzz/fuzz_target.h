#ifndef LGZ_FUZZ_FUZZ_TARGET_H_
#define LGZ_FUZZ_FUZZ_TARGET_H_

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

// The entry point that libFuzzer, or the replay main() of ordinary builds,
// calls with each input.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace lgz::fuzz {

// A broken promise of the code under test: reported and aborted, so that
// libFuzzer keeps the input and the replay test fails.
[[noreturn]] inline void Violated(const char* what, const char* file, int line) {
  (void)std::fprintf(stderr, "%s:%d: check failed: %s\n", file, line, what);
  std::abort();
}

}  // namespace lgz::fuzz

#define LGZ_FUZZ_CHECK(condition) \
  ((condition) ? static_cast<void>(0) : ::lgz::fuzz::Violated(#condition, __FILE__, __LINE__))

#endif  // LGZ_FUZZ_FUZZ_TARGET_H_

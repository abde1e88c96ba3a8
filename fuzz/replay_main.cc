// Runs a fuzz target over files and folders of inputs, each input once, for
// builds without libFuzzer.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/fuzz_target.h"

namespace {

std::vector<std::filesystem::path> InputsIn(const std::filesystem::path& argument) {
  std::vector<std::filesystem::path> inputs;
  if (std::filesystem::is_directory(argument)) {
    for (const auto& entry : std::filesystem::directory_iterator(argument)) {
      // Subfolders are not entered.
      if (entry.is_regular_file()) inputs.push_back(entry.path());
    }
    // Directory order is unspecified; sorting makes repeated runs replay in the same order.
    std::sort(inputs.begin(), inputs.end());
  } else {
    // A missing path lands here too, and main reports it when it cannot be opened.
    inputs.push_back(argument);
  }
  return inputs;
}

}  // namespace

int main(int argc, char** argv) {
  std::size_t replayed = 0;
  for (int i = 1; i < argc; ++i) {
    for (const std::filesystem::path& input : InputsIn(argv[i])) {
      // Binary, so that no system translates CR LF before the target sees it.
      std::ifstream in(input, std::ios::binary);
      if (!in) {
        (void)std::fprintf(stderr, "cannot read %s\n", input.string().c_str());
        return 1;
      }
      const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
      // The result is not needed: a failed check aborts the process instead of returning.
      LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
      ++replayed;
    }
  }
  // Without this, an empty folder or no arguments would count as success.
  if (replayed == 0) {
    (void)std::fprintf(stderr, "no inputs to replay\n");
    return 1;
  }
  (void)std::printf("replayed %zu inputs\n", replayed);
  return 0;
}

#ifndef LGZ_CLI_STANDARD_INPUT_H_
#define LGZ_CLI_STANDARD_INPUT_H_

#include <filesystem>
#include <istream>
#include <memory>

#include "conversion/forwarding_file_system.h"

namespace lgz::cli {

// The operating system's file system, in which the source "-" is standard
// input: read as a stream, in binary, whatever it is (a pipe, a terminal).
class StandardInputFileSystem final : public ForwardingFileSystem {
 public:
  explicit StandardInputFileSystem(std::istream& in, FileSystem& base = FileSystem::Default())
      : ForwardingFileSystem(base), in_(in) {}

  std::unique_ptr<SequentialFile> OpenForReading(const std::filesystem::path& path) override;

 private:
  std::istream& in_;
};

}  // namespace lgz::cli

#endif  // LGZ_CLI_STANDARD_INPUT_H_

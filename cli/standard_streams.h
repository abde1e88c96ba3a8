#ifndef LGZ_CLI_STANDARD_STREAMS_H_
#define LGZ_CLI_STANDARD_STREAMS_H_

#include <filesystem>
#include <istream>
#include <memory>
#include <optional>

#include "platform/file_system.h"
#include "platform/forwarding_file_system.h"

namespace lgz::cli {

// The regular files behind standard input and standard output, when they
// are redirected from or to files (StandardStreamFile).
struct StandardStreamFiles {
  std::optional<FileIdentity> input;
  std::optional<FileIdentity> output;
};

// The operating system's file system, in which the source "-" is standard
// input: read as a stream, in binary, whatever it is (a pipe, a terminal).
// No file that is read may be the file that standard output goes into, as
// `cat X >> X` refuses: whatever lgz writes there, a scrambled file or a
// report line, would change what it reads.
class StandardStreamsFileSystem final : public ForwardingFileSystem {
 public:
  StandardStreamsFileSystem(std::istream& in, const StandardStreamFiles& files,
                            FileSystem& base = FileSystem::Default())
      : ForwardingFileSystem(base), in_(in), files_(files) {}

  std::unique_ptr<SequentialFile> OpenForReading(const std::filesystem::path& path) override;

 private:
  std::istream& in_;
  StandardStreamFiles files_;
};

}  // namespace lgz::cli

#endif  // LGZ_CLI_STANDARD_STREAMS_H_

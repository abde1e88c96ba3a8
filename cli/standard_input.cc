#include "cli/standard_input.h"

#include "cli/command_line.h"
#include "conversion/error.h"

namespace lgz::cli {
namespace {

class StreamFile final : public SequentialFile {
 public:
  explicit StreamFile(std::istream& in) : in_(in) {}

  std::size_t Read(char* buffer, std::size_t size) override {
    in_.read(buffer, static_cast<std::streamsize>(size));
    const auto got = static_cast<std::size_t>(in_.gcount());
    if (in_.bad()) throw Error(kStandardStream, "cannot read standard input");
    return got;
  }
  // A stream is no file on disk, so no target can be the same file.
  FileIdentity Identity() const override { return {}; }

 private:
  std::istream& in_;
};

}  // namespace

std::unique_ptr<SequentialFile> StandardInputFileSystem::OpenForReading(const std::filesystem::path& path) {
  if (path == kStandardStream) return std::make_unique<StreamFile>(in_);
  return base().OpenForReading(path);
}

}  // namespace lgz::cli

#include "cli/standard_streams.h"

#include "cli/command_line.h"
#include "format/error.h"

namespace lgz::cli {
namespace {

class StreamFile final : public SequentialFile {
 public:
  // `identity` is that of the file that the stream reads, if it reads one,
  // so that no target can be that file; otherwise no file has it.
  StreamFile(std::istream& in, FileIdentity identity) : in_(in), identity_(identity) {}

  std::size_t Read(char* buffer, std::size_t size) override {
    in_.read(buffer, static_cast<std::streamsize>(size));
    const auto got = static_cast<std::size_t>(in_.gcount());
    if (in_.bad()) throw Error(kStandardStream, "cannot read standard input");
    return got;
  }
  FileIdentity Identity() const override { return identity_; }

 private:
  std::istream& in_;
  FileIdentity identity_;
};

}  // namespace

std::unique_ptr<SequentialFile> StandardStreamsFileSystem::OpenForReading(const std::filesystem::path& path) {
  const bool standard_input = path == kStandardStream;
  std::unique_ptr<SequentialFile> file =
      standard_input ? std::make_unique<StreamFile>(in_, files_.input.value_or(FileIdentity{}))
                     : base().OpenForReading(path);
  if (files_.output && file->Identity() == *files_.output) {
    throw Error(path, std::string("standard output goes into ") +
                          (standard_input ? "the file that standard input reads" : "this very file") +
                          ", so what lgz writes there would change it; nothing was written");
  }
  return file;
}

}  // namespace lgz::cli

#include "conversion/scrambled_file_writer.h"

#include <stdexcept>

#include "conversion/coding.h"
#include "conversion/record_limits.h"

namespace lgz {
namespace {

// Records are gathered into writes of this size: few system calls, and a
// small, fixed amount of memory whatever the size of the file.
constexpr std::size_t kWriteBufferSize = 1 << 20;

}  // namespace

ScrambledFileWriter::ScrambledFileWriter(ScrambleSettings settings, FileSystem& file_system)
    : settings_(settings), file_system_(file_system) {}

ScrambledFileWriter::~ScrambledFileWriter() = default;

void ScrambledFileWriter::Open(const std::filesystem::path& path) {
  file_ = std::make_unique<AtomicFile>(file_system_, path);
  sink_ = nullptr;
  buffer_.clear();
  buffer_.reserve(kWriteBufferSize);
}

void ScrambledFileWriter::Open(TextSink sink) {
  file_.reset();
  sink_ = std::move(sink);
  buffer_.clear();
  buffer_.reserve(kWriteBufferSize);
}

void ScrambledFileWriter::WriteCount(std::int32_t count) { AppendFixed32(buffer_, count); }

void ScrambledFileWriter::WriteRecord(std::string_view converted) {
  if (!LengthFits(converted.size(), settings_.bias)) {
    throw std::length_error("a record longer than its length field can hold");
  }
  AppendFixed16(buffer_, static_cast<std::int16_t>(static_cast<std::int32_t>(converted.size()) + settings_.bias));
  if (buffer_.size() + converted.size() > kWriteBufferSize) Flush();
  buffer_.append(converted);
}

std::optional<std::string> ScrambledFileWriter::Close() {
  Flush();
  if (!file_) return std::nullopt;
  std::optional<std::string> warning = file_->Commit();
  file_.reset();
  return warning;
}

void ScrambledFileWriter::Flush() {
  if (file_) {
    file_->Append(buffer_);
  } else {
    sink_(buffer_);
  }
  buffer_.clear();
}

}  // namespace lgz

/*
 * Gathers the count and the records in one large buffer and passes it on in big pieces, either to
 * an AtomicFile or to a caller's sink. Either Open() picks the destination and empties the buffer;
 * the writes then fill it, flushing first when the next field or record would not fit. Close() or
 * Finish() must come last, as only they send the final partial buffer.
 */
#include "conversion/scrambled_file_writer.h"

#include <algorithm>
#include <stdexcept>

#include "conversion/coding.h"
#include "conversion/record_limits.h"

namespace lgz {
namespace {

constexpr std::size_t kCountFieldSize = 4;
constexpr std::size_t kLengthFieldSize = 2;

}  // namespace

ScrambledFileWriter::ScrambledFileWriter(ScrambleSettings settings, FileSystem& file_system)
    : settings_(settings), file_system_(file_system) {}

// Does not flush: bytes still in the buffer are dropped, for a sink as well as for a file.
ScrambledFileWriter::~ScrambledFileWriter() = default;

void ScrambledFileWriter::Open(const std::filesystem::path& path, const std::optional<ProtectedInput>& input) {
  // A file left unfinished by a failure is removed before the next is made.
  file_.reset();
  file_ = std::make_unique<AtomicFile>(file_system_, path, input);
  sink_ = nullptr;
  Prepare();
}

void ScrambledFileWriter::Open(TextSink sink) {
  // Flush() prefers a file over the sink, so one left from an earlier use must go.
  file_.reset();
  sink_ = std::move(sink);
  Prepare();
}

void ScrambledFileWriter::Prepare() {
  // The buffer is allocated once, without being zeroed, and kept for later files. Bytes left from
  // an abandoned file are dropped by resetting the fill level.
  if (!buffer_) buffer_ = std::make_unique_for_overwrite<WriteBuffer>();
  used_ = 0;
}

void ScrambledFileWriter::WriteCount(std::int32_t count) {
  if (used_ + kCountFieldSize > sizeof buffer_->bytes) Flush();
  EncodeFixed32(buffer_->bytes + used_, count);
  used_ += kCountFieldSize;
}

void ScrambledFileWriter::WriteRecord(std::string_view converted) {
  WriteRecord(converted.size(), [converted](std::span<char> record) {
    std::copy(converted.begin(), converted.end(), record.begin());
  });
}

std::span<char> ScrambledFileWriter::RecordSpace(std::size_t length) {
  if (!LengthFits(length, settings_.bias)) throw std::length_error("a record longer than its length field can hold");
  // A record that fits its length field is far smaller than the buffer.
  if (used_ + kLengthFieldSize + length > sizeof buffer_->bytes) Flush();
  // With a bias of 10, say, a string of 5 characters gets the length field 15.
  EncodeFixed16(buffer_->bytes + used_,
                static_cast<std::int16_t>(static_cast<std::int32_t>(length) + settings_.bias));
  const std::span<char> record(buffer_->bytes + used_ + kLengthFieldSize, length);
  // The record counts as written before its characters are there, so the caller must fill the span
  // before any further call on the writer, which could flush or reuse the space.
  used_ += kLengthFieldSize + length;
  return record;
}

std::optional<std::string> ScrambledFileWriter::Close() {
  const std::unique_ptr<AtomicFile> file = Finish();
  // A stream has nothing to put in place.
  if (!file) return std::nullopt;
  return file->Commit();
}

std::unique_ptr<AtomicFile> ScrambledFileWriter::Finish() {
  // If this throws, the writer still holds the file, and the next Open() or the destructor drops
  // it.
  Flush();
  return std::move(file_);
}

void ScrambledFileWriter::Flush() {
  const std::string_view buffered(buffer_->bytes, used_);
  if (file_) {
    file_->Append(buffered);
  } else {
    sink_(buffered);
  }
  used_ = 0;
}

}  // namespace lgz

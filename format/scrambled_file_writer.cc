/*
 * Gathers the count and the records in one buffer, which goes to the sink when the next piece
 * would not fit and again on Close. Room for a whole record is made before its length field is
 * written, so no record is split between two calls of the sink.
 */
#include "format/scrambled_file_writer.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "format/coding.h"
#include "format/record_limits.h"

namespace lgz {

ScrambledFileWriter::ScrambledFileWriter(ScrambleSettings settings) : settings_(settings) {}

// Passes nothing on: what is still in the buffer is lost unless Close ran.
ScrambledFileWriter::~ScrambledFileWriter() = default;

void ScrambledFileWriter::Open(TextSink sink) {
  sink_ = std::move(sink);
  Prepare();
}

void ScrambledFileWriter::Prepare() {
  if (!buffer_) buffer_ = std::make_unique_for_overwrite<WriteBuffer>();
  used_ = 0;
}

void ScrambledFileWriter::WriteCount(std::int32_t count) {
  if (used_ + kCountFieldSize > sizeof buffer_->bytes) Flush();
  EncodeFixed32(buffer_->bytes + used_, count);
  used_ += kCountFieldSize;
}

void ScrambledFileWriter::WriteRecord(std::string_view scrambled) {
  WriteRecord(scrambled.size(), [scrambled](std::span<char> record) {
    std::copy(scrambled.begin(), scrambled.end(), record.begin());
  });
}

std::span<char> ScrambledFileWriter::RecordSpace(std::size_t length) {
  if (!LengthFits(length, settings_.bias)) throw std::length_error("a record longer than its length field can hold");
  // A record that fits its length field is far smaller than the buffer.
  if (used_ + kLengthFieldSize + length > sizeof buffer_->bytes) Flush();
  // Length 5 with a bias of 100 is stored as 105. The check above keeps the sum within 16 bits.
  EncodeFixed16(buffer_->bytes + used_,
                static_cast<std::int16_t>(static_cast<std::int32_t>(length) + settings_.bias));
  const std::span<char> record(buffer_->bytes + used_ + kLengthFieldSize, length);
  // Counted before the caller fills the span, which must happen before the next write or Close.
  used_ += kLengthFieldSize + length;
  return record;
}

void ScrambledFileWriter::Close() { Flush(); }

void ScrambledFileWriter::Flush() {
  sink_(std::string_view(buffer_->bytes, used_));
  used_ = 0;
}

}  // namespace lgz

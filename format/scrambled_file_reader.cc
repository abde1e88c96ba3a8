/*
 * Turns a scrambled language file back into its strings, with one buffer between the file and the
 * fields decoded from it. Open comes first, then ReadCount, then ReadRecord for one record after
 * another: nothing seeks, so each call starts where the last one stopped. Both take their bytes
 * through ReadUpTo, whose short result is how a file that ends too early is noticed.
 */
#include "format/scrambled_file_reader.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

#include "format/coding.h"
#include "format/convert.h"
#include "format/error.h"
#include "format/record_limits.h"

namespace lgz {
namespace {

constexpr std::size_t kReadBufferSize = 1 << 17;

Error Damaged(const std::filesystem::path& path, std::string message) {
  return Error(path, std::move(message), 0, ErrorKind::kDamagedFile);
}

}  // namespace

ScrambledFileReader::ScrambledFileReader(ScrambleSettings settings, ReadableFiles& files)
    : settings_(settings), files_(files) {}

void ScrambledFileReader::Open(const std::filesystem::path& path) {
  path_ = path;
  file_ = files_.OpenForReading(path);
  buffer_.resize(kReadBufferSize);
  // An empty range, so that bytes left over from a file opened before are not taken for this
  // one's.
  begin_ = end_ = 0;
  offset_ = 0;
}

std::int32_t ScrambledFileReader::ReadCount() {
  char field[kCountFieldSize];
  const std::size_t got = ReadUpTo(field, sizeof field);
  if (got != sizeof field) {
    throw Damaged(path_, "the file ends inside its 4-byte count field, after " + std::to_string(got) + " bytes");
  }
  return DecodeFixed32(field);
}

std::string ScrambledFileReader::ReadRecord(std::int64_t number) {
  // Taken before the length field is read, since ReadUpTo moves offset_ on and messages name the
  // record's first byte.
  const std::uint64_t record_offset = offset_;
  // Made only for a message: every record would pay for it otherwise.
  const auto where = [number, record_offset] {
    return "record " + std::to_string(number) + " at byte " + std::to_string(record_offset);
  };
  char field[kLengthFieldSize];
  const std::size_t got = ReadUpTo(field, sizeof field);
  if (got != sizeof field) {
    throw Damaged(path_, where() + ": the file ends inside its 2-byte length field");
  }
  // With a bias of 100, a field of 105 gives 5 bytes; a field of 90 gives -10, refused before the
  // cast below could make it a huge size.
  const std::int32_t length = DecodeFixed16(field) - settings_.bias;
  if (length < 0) {
    throw Damaged(path_, where() + ": its length field " + std::to_string(DecodeFixed16(field)) +
                           " is below the length bias " + std::to_string(settings_.bias));
  }
  std::string scrambled(static_cast<std::size_t>(length), '\0');
  const std::size_t read = ReadUpTo(scrambled.data(), scrambled.size());
  if (read != scrambled.size()) {
    throw Damaged(path_, where() + ": the file ends after " + std::to_string(read) + " of its " +
                           std::to_string(length) + " bytes");
  }
  // In place: each word is read before it is written at the same address.
  Convert(scrambled, scrambled, settings_.key);
  return scrambled;
}

void ScrambledFileReader::Close() { file_.reset(); }

std::size_t ScrambledFileReader::ReadUpTo(char* destination, std::size_t size) {
  std::size_t copied = 0;
  // A request may span refills: with 3 bytes left and 10 wanted, the first pass copies 3 and the
  // next refills and copies 7.
  while (copied < size) {
    if (begin_ == end_) {
      begin_ = 0;
      end_ = file_->Read(buffer_.data(), buffer_.size());
      if (end_ == 0) break;
    }
    const std::size_t count = std::min(size - copied, end_ - begin_);
    std::memcpy(destination + copied, buffer_.data() + begin_, count);
    begin_ += count;
    copied += count;
  }
  offset_ += copied;
  return copied;
}

}  // namespace lgz

// The least any scrambler of this format must do, for a source of quoted
// strings one per line without doubled quotes (as lgz_make_source writes
// them without QUOTE_EVERY): read the source in 128 KiB blocks, find each
// string's closing quote, and put its length field and its bytes combined
// with the key into a 1 MiB buffer, written out when full. No checks beyond
// the shape, no messages, nothing made durable, one string at a time as the
// format has them: what lgz takes beyond this is the cost of its checks and
// its structure, where what it takes beyond lgz_floor (every byte combined
// in place, in whole blocks) is also the cost of the format itself.
//
//   lgz_record_floor SOURCE
//
// writes SOURCE with its last three bytes replaced by "lgz", the same bytes
// as `lgz scramble SOURCE` with the build's settings. A source of any other
// shape is refused (exit 2).
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "format/settings.h"

namespace {

constexpr std::size_t kReadSize = std::size_t{1} << 17;
constexpr std::size_t kWriteSize = std::size_t{1} << 20;

[[noreturn]] void Die(const std::string& what) {
  std::fprintf(stderr, "lgz_record_floor: %s: %s\n", what.c_str(), std::strerror(errno));
  std::exit(1);
}

[[noreturn]] void Refuse(const std::string& why) {
  std::fprintf(stderr, "lgz_record_floor: %s\n", why.c_str());
  std::exit(2);
}

template <std::size_t kSize>
struct alignas(4096) Block {
  char bytes[kSize];
};

class Source {
 public:
  explicit Source(const std::string& path) : path_(path), fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {
    if (fd_ < 0) Die(path);
  }
  ~Source() { ::close(fd_); }
  Source(const Source&) = delete;
  Source& operator=(const Source&) = delete;

  const char* begin() const { return block_->bytes + begin_; }
  const char* end() const { return block_->bytes + end_; }
  bool at_end() const { return at_end_of_file_; }
  void Consume(const char* to) { begin_ = static_cast<std::size_t>(to - block_->bytes); }

  // Moves what is unread to the front and reads more after it.
  void Refill() {
    if (end_ - begin_ == kReadSize) Refuse("a string longer than the read buffer");
    std::memmove(block_->bytes, block_->bytes + begin_, end_ - begin_);
    end_ -= begin_;
    begin_ = 0;
    const ssize_t got = ::read(fd_, block_->bytes + end_, kReadSize - end_);
    if (got < 0) Die(path_);
    if (got == 0) at_end_of_file_ = true;
    end_ += static_cast<std::size_t>(got);
  }

 private:
  std::string path_;
  int fd_;
  std::unique_ptr<Block<kReadSize>> block_ = std::make_unique<Block<kReadSize>>();
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
  bool at_end_of_file_ = false;
};

class Target {
 public:
  explicit Target(const std::string& path)
      : path_(path), fd_(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666)) {
    if (fd_ < 0) Die(path);
  }
  ~Target() {
    Flush();
    if (::close(fd_) != 0) Die(path_);
  }
  Target(const Target&) = delete;
  Target& operator=(const Target&) = delete;

  void Count(std::int32_t count) {
    const auto bits = static_cast<std::uint32_t>(count);
    for (int shift = 0; shift < 32; shift += 8) block_->bytes[used_++] = static_cast<char>(bits >> shift);
  }

  void Record(const char* text, std::size_t length) {
    if (used_ + 2 + length > kWriteSize) Flush();
    const auto field = static_cast<std::uint16_t>(static_cast<std::int32_t>(length) + lgz::LengthBias);
    block_->bytes[used_] = static_cast<char>(field & 0xFFU);
    block_->bytes[used_ + 1] = static_cast<char>(field >> 8U);
    char* to = block_->bytes + used_ + 2;
    for (std::size_t i = 0; i < length; ++i) to[i] = static_cast<char>(text[i] ^ lgz::ScrambleKey);
    used_ += 2 + length;
  }

 private:
  void Flush() {
    for (std::size_t written = 0; written < used_;) {
      const ssize_t put = ::write(fd_, block_->bytes + written, used_ - written);
      if (put < 0) Die(path_);
      written += static_cast<std::size_t>(put);
    }
    used_ = 0;
  }

  std::string path_;
  int fd_;
  std::unique_ptr<Block<kWriteSize>> block_ = std::make_unique<Block<kWriteSize>>();
  std::size_t used_ = 0;
};

// Where the line that starts at `from` ends (its LF), or nullptr when the
// buffer does not hold all of it.
const char* LineFeed(const Source& source, const char* from) {
  return static_cast<const char*>(std::memchr(from, '\n', static_cast<std::size_t>(source.end() - from)));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 || std::strlen(argv[1]) < 3) {
    std::fprintf(stderr, "usage: lgz_record_floor SOURCE\n");
    return 2;
  }
  const std::string path = argv[1];
  Source source(path);
  Target target(path.substr(0, path.size() - 3) + "lgz");

  const char* line_end = nullptr;
  while ((line_end = LineFeed(source, source.begin())) == nullptr) {
    if (source.at_end()) Refuse("no count line");
    source.Refill();
  }
  std::int32_t count = 0;
  const auto [digits_end, error] = std::from_chars(source.begin(), line_end, count);
  if (error != std::errc() || (digits_end != line_end && !(*digits_end == '\r' && digits_end + 1 == line_end))) {
    Refuse("the count line is not a whole number");
  }
  target.Count(count);
  source.Consume(line_end + 1);

  for (;;) {
    if (source.begin() == source.end()) {
      if (source.at_end()) break;
      source.Refill();
      continue;
    }
    if (*source.begin() != '"') Refuse("an item that is not a quoted string");
    const char* text = source.begin() + 1;
    const auto* quote = static_cast<const char*>(std::memchr(text, '"', static_cast<std::size_t>(source.end() - text)));
    // The closing quote and the line end after it must be in the buffer.
    if (quote == nullptr || (line_end = LineFeed(source, quote)) == nullptr) {
      if (source.at_end()) Refuse("a string or its line that does not end");
      source.Refill();
      continue;
    }
    if (line_end != quote + 1 && !(quote[1] == '\r' && line_end == quote + 2)) {
      Refuse("a doubled quote, or text after a closing quote");
    }
    target.Record(text, static_cast<std::size_t>(quote - text));
    source.Consume(line_end + 1);
  }
  return 0;
}

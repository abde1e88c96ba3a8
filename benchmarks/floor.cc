// The least that any scrambler of language sources must do, to measure lgz
// against on the same files in the same run:
//
//   lgz_floor [--durable] SOURCE...
//
// reads each source in 128 KiB blocks, combines every byte with a key by
// exclusive-or, and writes the result to the source's target (its name less
// the last three characters, then "lgz"), as lgz names it.
//
// Plain, the target is written in place and left to the kernel. With
// --durable each target gets lgz's promise: a new file beside it, flushed to
// disk, renamed over it, and its folder flushed; but the flushes of all files
// are batched, as a scrambler of many files may: every new file is written,
// then they are flushed from several threads at once, renamed, and each
// distinct folder is flushed once. As lgz does, each mebibyte written is
// handed to the disk at once (sync_file_range), so that the disk works while
// the rest is made and the flush waits only for the tail.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

constexpr std::size_t kBlockSize = std::size_t{1} << 17;
constexpr unsigned char kKey = 0xA5;
// As many as lgz flushes at once.
constexpr unsigned kFlushThreads = 8;
// As much as lgz writes at a time, and starts writing back.
constexpr std::size_t kWriteBackEvery = std::size_t{1} << 20;

[[noreturn]] void Die(const std::string& what) {
  std::fprintf(stderr, "lgz_floor: %s: %s\n", what.c_str(), std::strerror(errno));
  std::exit(1);
}

std::string TargetOf(const std::string& source) { return source.substr(0, source.size() - 3) + "lgz"; }

std::string TemporaryOf(const std::string& target) {
  const std::filesystem::path path(target);
  // Appended, not joined with operator+, for GCC 12's false -Wrestrict.
  std::string name = ".";
  name += path.filename().string();
  name += ".floor";
  return (path.parent_path() / name).string();
}

struct alignas(4096) Block {
  char bytes[kBlockSize];
};

// Reads `source`, scrambles it and writes it to `fd`; with `write_back`,
// starts writing each mebibyte back to the disk.
void Scramble(const std::string& source, int fd, Block& block, bool write_back) {
  const int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) Die(source);
  off_t written_back = 0;
  off_t size_written = 0;
  for (;;) {
    const ssize_t got = ::read(in, block.bytes, sizeof block.bytes);
    if (got < 0) Die(source);
    if (got == 0) break;
    const auto size = static_cast<std::size_t>(got);
    for (std::size_t i = 0; i < size; ++i) block.bytes[i] = static_cast<char>(block.bytes[i] ^ kKey);
    for (std::size_t written = 0; written < size;) {
      const ssize_t put = ::write(fd, block.bytes + written, size - written);
      if (put < 0) Die("write");
      written += static_cast<std::size_t>(put);
    }
    size_written += got;
    if (write_back && size_written - written_back >= static_cast<off_t>(kWriteBackEvery)) {
      ::sync_file_range(fd, written_back, size_written - written_back, SYNC_FILE_RANGE_WRITE);
      written_back = size_written;
    }
  }
  if (write_back && size_written > written_back) {
    ::sync_file_range(fd, written_back, size_written - written_back, SYNC_FILE_RANGE_WRITE);
  }
  ::close(in);
}

void Plain(const std::vector<std::string>& sources, Block& block) {
  for (const std::string& source : sources) {
    const std::string target = TargetOf(source);
    const int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) Die(target);
    Scramble(source, fd, block, false);
    if (::close(fd) != 0) Die(target);
  }
}

void Durable(const std::vector<std::string>& sources, Block& block) {
  std::vector<int> fds;
  for (const std::string& source : sources) {
    const std::string temporary = TemporaryOf(TargetOf(source));
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) Die(temporary);
    Scramble(source, fd, block, true);
    fds.push_back(fd);
  }
  std::atomic<std::size_t> next{0};
  std::vector<std::thread> flushers;
  for (unsigned t = 0; t < std::min<std::size_t>(kFlushThreads, fds.size()); ++t) {
    flushers.emplace_back([&] {
      for (std::size_t i = next++; i < fds.size(); i = next++) {
        if (::fdatasync(fds[i]) != 0 || ::close(fds[i]) != 0) Die("flush");
      }
    });
  }
  for (std::thread& flusher : flushers) flusher.join();
  std::set<std::string> folders;
  for (const std::string& source : sources) {
    const std::string target = TargetOf(source);
    if (::rename(TemporaryOf(target).c_str(), target.c_str()) != 0) Die(target);
    folders.insert(std::filesystem::path(target).parent_path().string());
  }
  for (const std::string& folder : folders) {
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0 || ::fsync(fd) != 0) Die(folder);
    ::close(fd);
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> sources(argv + 1, argv + argc);
  const bool durable = !sources.empty() && sources.front() == "--durable";
  if (durable) sources.erase(sources.begin());
  if (sources.empty() || std::any_of(sources.begin(), sources.end(), [](const std::string& s) { return s.size() < 3; })) {
    std::fprintf(stderr, "usage: lgz_floor [--durable] SOURCE...\n");
    return 2;
  }
  const auto block = std::make_unique<Block>();
  if (durable) {
    Durable(sources, *block);
  } else {
    Plain(sources, *block);
  }
  return 0;
}

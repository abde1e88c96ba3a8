#include "platform/temporary_name.h"

#include <algorithm>
#include <random>
#include <string>

#include "format/path_text.h"

namespace lgz {
namespace {

// How much of the target's name a temporary name repeats: enough to tell
// whose it is, short enough that a target whose name is as long as a folder
// allows (255 bytes, or 255 UTF-16 units on Windows) still has room for a
// temporary.
constexpr std::size_t kMaxNameInTemporary = 200;
// The most continuation bytes of UTF-8 that one character has.
constexpr std::size_t kMaxContinuationBytes = 3;

std::string RandomSuffix() {
  static constexpr char kAlphabet[] = "0123456789abcdefghijklmnopqrstuvwxyz";
  thread_local std::mt19937 generator{std::random_device{}()};
  std::uniform_int_distribution<std::size_t> pick(0, sizeof kAlphabet - 2);
  std::string suffix(6, '0');
  std::generate(suffix.begin(), suffix.end(), [&pick] { return kAlphabet[pick(generator)]; });
  return suffix;
}

bool IsContinuationByte(char byte) { return (static_cast<unsigned char>(byte) & 0xC0U) == 0x80U; }

// The start of `name`, cut before a character rather than inside one: on
// Windows the name must stay valid UTF-8 to become a path again.
std::string_view Shortened(std::string_view name) {
  if (name.size() <= kMaxNameInTemporary) return name;
  std::size_t end = kMaxNameInTemporary;
  for (std::size_t backed = 0; backed < kMaxContinuationBytes && IsContinuationByte(name[end]); ++backed) --end;
  return name.substr(0, end);
}

}  // namespace

// A dot first keeps the unfinished file out of ordinary folder listings on
// POSIX; on Windows it at least sorts the name apart.
std::filesystem::path TemporaryName(const std::filesystem::path& folder, std::string_view name_hint) {
  std::string name = ".";
  name += Shortened(name_hint);
  name += '.';
  name += RandomSuffix();
  return folder / PathFromText(name);
}

}  // namespace lgz

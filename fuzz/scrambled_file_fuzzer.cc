// Scrambled language file bytes through UnscrambleLanguageFile, as
// `lgz unscramble` reads them. A damaged file must give an error that names
// it, never a read past the end; a file that reads back must, once written
// as a language source and scrambled again, give back exactly the bytes that
// were read.
#include <algorithm>
#include <numeric>
#include <string>
#include <string_view>
#include <vector>

#include "format/error.h"
#include "format/record_limits.h"
#include "format/source_item_reader.h"
#include "fuzz/fuzz_target.h"
#include "jobs/scramble_language_file.h"
#include "jobs/unscramble_language_file.h"
#include "platform/testing/memory_file_system.h"

namespace {

constexpr char kFolder[] = "program";
constexpr char kSourceName[] = "FR.TXT";
constexpr char kScrambled[] = "program/FR.lgz";
constexpr char kSource[] = "program/FR.TXT";

// The reading rule walked over the bytes by index, apart from the reader, so
// that the two can be compared.
struct Walk {
  bool complete = false;
  std::int32_t count = 0;
  std::vector<std::string> strings;
  std::size_t consumed = 0;
};

std::uint32_t LittleEndian(std::string_view field) {
  return std::accumulate(field.rbegin(), field.rend(), std::uint32_t{0}, [](std::uint32_t value, char byte) {
    return value * 256 + static_cast<unsigned char>(byte);
  });
}

Walk WalkRecords(const std::string& bytes) {
  Walk walk;
  if (bytes.size() < 4) return walk;
  walk.count = static_cast<std::int32_t>(LittleEndian(std::string_view(bytes).substr(0, 4)));
  std::size_t at = 4;
  for (std::int32_t number = 1; number <= walk.count; ++number) {
    if (bytes.size() - at < 2) return walk;
    const auto field = static_cast<std::int16_t>(LittleEndian(std::string_view(bytes).substr(at, 2)));
    const int length = field - lgz::LengthBias;
    if (length < 0 || bytes.size() - at - 2 < static_cast<std::size_t>(length)) return walk;
    std::string text = bytes.substr(at + 2, static_cast<std::size_t>(length));
    std::transform(text.begin(), text.end(), text.begin(),
                   [](char c) { return static_cast<char>(static_cast<unsigned char>(c) ^ lgz::ScrambleKey); });
    walk.strings.push_back(std::move(text));
    at += 2 + static_cast<std::size_t>(length);
  }
  walk.complete = true;
  walk.consumed = at;
  return walk;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  lgz::MemoryFileSystem file_system;
  file_system.AddFolder(kFolder);
  file_system.SetFile(kScrambled, bytes);

  const Walk walk = WalkRecords(bytes);
  std::string source;
  std::int64_t count = 0;
  try {
    count = lgz::UnscrambleLanguageFile(
        kScrambled, [&source](std::string_view text) { source.append(text); }, {}, file_system);
  } catch (const lgz::Error& error) {
    LGZ_FUZZ_CHECK(!walk.complete);
    LGZ_FUZZ_CHECK(error.path() == std::filesystem::path(kScrambled));
    LGZ_FUZZ_CHECK(error.line() == 0);
    return 0;
  }
  LGZ_FUZZ_CHECK(walk.complete && static_cast<std::size_t>(count) == walk.strings.size());
  file_system.SetFile(kSource, source);

  // The source reads back to exactly the strings of the file.
  lgz::SourceItemReader reader(file_system);
  reader.Open(kSource);
  LGZ_FUZZ_CHECK(reader.ReadCount() == walk.count);
  for (const std::string& text : walk.strings) LGZ_FUZZ_CHECK(reader.ReadString() == text);
  LGZ_FUZZ_CHECK(!reader.ReadString());
  reader.Close();

  bool fits = lgz::CountFits(walk.count);
  for (const std::string& text : walk.strings) fits = fits && lgz::LengthFits(text.size(), lgz::LengthBias);
  try {
    lgz::ConvertLanguageFile(kFolder, kSourceName, {}, file_system);
    LGZ_FUZZ_CHECK(fits);
    LGZ_FUZZ_CHECK(file_system.File(kScrambled) == bytes.substr(0, walk.consumed));
  } catch (const lgz::Error& error) {
    LGZ_FUZZ_CHECK(!fits);
    LGZ_FUZZ_CHECK(error.path() == std::filesystem::path(kSource));
    LGZ_FUZZ_CHECK(file_system.File(kScrambled) == bytes);
    LGZ_FUZZ_CHECK(file_system.Files().size() == 2);
  }
  return 0;
}

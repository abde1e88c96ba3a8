// Language source bytes through SourceItemReader and through the whole
// scrambling job, in memory. Beyond not crashing, the job must agree with the
// reader: it succeeds exactly when the reader yields the count and every
// string it announces, writes exactly those strings, and on failure leaves
// the old target as it was and no other file behind.
#include <algorithm>
#include <numeric>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "format/error.h"
#include "format/record_limits.h"
#include "format/scrambled_file_reader.h"
#include "format/source_item_reader.h"
#include "fuzz/fuzz_target.h"
#include "jobs/scramble_language_file.h"
#include "jobs/unscramble_language_file.h"
#include "platform/testing/memory_file_system.h"

namespace {

constexpr char kFolder[] = "program";
constexpr char kSourceName[] = "FR.TXT";
constexpr char kSource[] = "program/FR.TXT";
constexpr char kTarget[] = "program/FR.lgz";
constexpr char kOldTarget[] = "the target before the conversion";

// Lines of a source, counted apart from the reader: one more than its line
// ends, CR LF, LF and CR each counting once.
std::int64_t Lines(std::string_view bytes) {
  std::int64_t lines = 1;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\n' || (bytes[i] == '\r' && (i + 1 == bytes.size() || bytes[i + 1] != '\n'))) ++lines;
  }
  return lines;
}

// What the reader makes of a source, asked as the job asks it.
struct Reading {
  std::optional<std::string> error;  // what() of the reader's own error
  std::int32_t count = 0;
  std::vector<std::string> strings;  // as many as were there, up to the count
};

Reading Read(lgz::FileSystem& file_system, std::int64_t lines) {
  Reading reading;
  lgz::SourceItemReader reader(file_system);
  // Named as the conversion names it, with the system's separator, so that
  // the two give the same messages.
  reader.Open(std::filesystem::path(kFolder) / kSourceName);
  try {
    reading.count = reader.ReadCount();
    LGZ_FUZZ_CHECK(reader.item_line() >= 1 && reader.item_line() <= lines);
    if (!lgz::CountFits(reading.count)) return reading;
    std::int64_t previous_line = reader.item_line();
    for (std::int32_t number = 1; number <= reading.count; ++number) {
      const std::optional<std::string_view> text = reader.ReadString();
      if (!text) {
        LGZ_FUZZ_CHECK(reader.end_line() >= previous_line && reader.end_line() <= lines);
        break;
      }
      LGZ_FUZZ_CHECK(reader.item_line() >= previous_line && reader.item_line() <= lines);
      previous_line = reader.item_line();
      reading.strings.emplace_back(*text);
    }
  } catch (const lgz::Error& error) {
    LGZ_FUZZ_CHECK(error.path() == std::filesystem::path(kSource));
    LGZ_FUZZ_CHECK(error.line() >= 1 && error.line() <= lines);
    reading.error = error.what();
  }
  return reading;
}

bool Scrambles(const Reading& reading) {
  if (reading.error || !lgz::CountFits(reading.count)) return false;
  if (reading.count > 0 && reading.strings.size() != static_cast<std::size_t>(reading.count)) return false;
  return std::all_of(reading.strings.begin(), reading.strings.end(),
                     [](const std::string& text) { return lgz::LengthFits(text.size(), lgz::LengthBias); });
}

std::vector<std::string> ReadBack(lgz::FileSystem& file_system, std::int32_t count) {
  lgz::ScrambledFileReader reader({}, file_system);
  reader.Open(kTarget);
  LGZ_FUZZ_CHECK(reader.ReadCount() == count);
  std::vector<std::string> strings;
  for (std::int32_t number = 1; number <= count; ++number) strings.push_back(reader.ReadRecord(number));
  return strings;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const std::int64_t lines = Lines(bytes);
  lgz::MemoryFileSystem file_system;
  file_system.AddFolder(kFolder);
  file_system.SetFile(kSource, bytes);
  file_system.SetFile(kTarget, kOldTarget);

  const Reading reading = Read(file_system, lines);
  const bool scrambles = Scrambles(reading);
  try {
    const lgz::ScrambleSummary summary = lgz::ConvertLanguageFile(kFolder, kSourceName, {}, file_system);
    LGZ_FUZZ_CHECK(scrambles);
    LGZ_FUZZ_CHECK(summary.strings == static_cast<std::int32_t>(reading.strings.size()));
    LGZ_FUZZ_CHECK(ReadBack(file_system, reading.count) == reading.strings);

    const std::size_t expected_size =
        std::accumulate(reading.strings.begin(), reading.strings.end(), std::size_t{4},
                        [](std::size_t total, const std::string& text) { return total + 2 + text.size(); });
    LGZ_FUZZ_CHECK(file_system.File(kTarget)->size() == expected_size);

    // The source as `lgz unscramble` writes it reads back to the same strings.
    std::string rewritten;
    lgz::UnscrambleLanguageFile(
        kTarget, [&rewritten](std::string_view text) { rewritten.append(text); }, {}, file_system);
    file_system.SetFile(kSource, rewritten);
    const Reading again = Read(file_system, Lines(rewritten));
    LGZ_FUZZ_CHECK(!again.error && again.count == reading.count && again.strings == reading.strings);
  } catch (const lgz::Error& error) {
    LGZ_FUZZ_CHECK(!scrambles);
    LGZ_FUZZ_CHECK(error.path() == std::filesystem::path(kSource));
    LGZ_FUZZ_CHECK(error.line() >= 1 && error.line() <= lines);
    LGZ_FUZZ_CHECK(!reading.error || *reading.error == error.what());
    LGZ_FUZZ_CHECK(file_system.File(kTarget) == kOldTarget);
    LGZ_FUZZ_CHECK(file_system.Files().size() == 2);
  }
  return 0;
}

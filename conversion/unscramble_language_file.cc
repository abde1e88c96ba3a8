/*
 * Turns a scrambled language file back into source text, handed to a sink or written to an output
 * file. Both overloads open a reader and leave the work to Unscramble. The one with an output
 * commits its AtomicFile only after every record was read and the reader closed, so an exception
 * on the way skips the commit.
 */
#include "conversion/unscramble_language_file.h"

#include <string>

#include "conversion/atomic_file.h"
#include "conversion/scrambled_file_reader.h"
#include "conversion/source_writer.h"

namespace lgz {
namespace {

// The text is passed on in pieces of about this size.
constexpr std::size_t kOutputChunk = 1 << 20;

// Reads an opened file to its end into `sink`.
std::int64_t Unscramble(ScrambledFileReader& reader, const TextSink& sink) {
  std::string text;
  const std::int32_t count = reader.ReadCount();
  AppendCountLine(text, count);
  // 64 bits, so that counting past the largest count cannot overflow.
  std::int64_t number = 1;
  for (; number <= count; ++number) {
    AppendStringLine(text, reader.ReadRecord(number));
    // Tested after a whole line was added, so a piece can exceed kOutputChunk by up to that line.
    if (text.size() >= kOutputChunk) {
      sink(text);
      text.clear();
    }
  }
  // Sends the remainder; with a count of 0 this is the count line alone.
  sink(text);
  reader.Close();
  // The loop leaves `number` one past the last record: 4 after three records.
  return number - 1;
}

}  // namespace

std::int64_t UnscrambleLanguageFile(const std::filesystem::path& input, const TextSink& sink,
                                    ScrambleSettings settings, FileSystem& file_system) {
  ScrambledFileReader reader(settings, file_system);
  reader.Open(input);
  return Unscramble(reader, sink);
}

UnscrambleSummary UnscrambleLanguageFile(const std::filesystem::path& input, const std::filesystem::path& output,
                                         ScrambleSettings settings, FileSystem& file_system) {
  ScrambledFileReader reader(settings, file_system);
  reader.Open(input);
  // Needs the identity of the opened input, and must come before anything is done to the output.
  RefuseToReplaceInput(file_system, input, reader.identity(), output, "the output");
  AtomicFile file(file_system, output);
  UnscrambleSummary summary;
  summary.strings = Unscramble(reader, [&file](std::string_view text) { file.Append(text); });
  if (std::optional<std::string> warning = file.Commit()) summary.warnings.push_back({output, 0, std::move(*warning)});
  return summary;
}

}  // namespace lgz

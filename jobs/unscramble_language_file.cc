#include "jobs/unscramble_language_file.h"

#include <optional>
#include <string>

#include "format/scrambled_file_reader.h"
#include "format/source_writer.h"
#include "platform/atomic_file.h"

namespace lgz {
namespace {

// The text is passed on in pieces of about this size, so that memory stays
// the same whatever the size of the file.
constexpr std::size_t kOutputChunk = 1 << 20;

// Reads an opened file to its end into `sink`, each string recoded from
// `code_pages.to` back to `code_pages.from` when they are given.
std::int64_t Unscramble(const std::filesystem::path& input, ScrambledFileReader& reader, const TextSink& sink,
                        const CodePages& code_pages) {
  std::optional<CodePageRecoder> recoder;
  if (!code_pages.empty()) recoder.emplace(code_pages.to, code_pages.from);
  std::string text;
  const std::int32_t count = reader.ReadCount();
  AppendCountLine(text, count);
  // 64 bits, so that counting past the largest count cannot overflow.
  std::int64_t number = 1;
  for (; number <= count; ++number) {
    std::string record = reader.ReadRecord(number);
    if (recoder) {
      try {
        record = recoder->Recode(record);
      } catch (const Error& error) {
        throw Error(input, "string " + std::to_string(number) + ": " + error.message(), 0, error.kind());
      }
    }
    AppendStringLine(text, record);
    if (text.size() >= kOutputChunk) {
      sink(text);
      text.clear();
    }
  }
  sink(text);
  reader.Close();
  return number - 1;
}

}  // namespace

std::int64_t UnscrambleLanguageFile(const std::filesystem::path& input, const TextSink& sink,
                                    ScrambleSettings settings, FileSystem& file_system) {
  return UnscrambleLanguageFile(input, sink, settings, CodePages{}, file_system);
}

std::int64_t UnscrambleLanguageFile(const std::filesystem::path& input, const TextSink& sink,
                                    ScrambleSettings settings, const CodePages& code_pages, FileSystem& file_system) {
  ScrambledFileReader reader(settings, file_system);
  reader.Open(input);
  return Unscramble(input, reader, sink, code_pages);
}

UnscrambleSummary UnscrambleLanguageFile(const std::filesystem::path& input, const std::filesystem::path& output,
                                         ScrambleSettings settings, FileSystem& file_system) {
  return UnscrambleLanguageFile(input, output, settings, CodePages{}, file_system);
}

UnscrambleSummary UnscrambleLanguageFile(const std::filesystem::path& input, const std::filesystem::path& output,
                                         ScrambleSettings settings, const CodePages& code_pages,
                                         FileSystem& file_system) {
  ScrambledFileReader reader(settings, file_system);
  reader.Open(input);
  AtomicFile file(file_system, output, ProtectedInput{input, reader.identity(), "the output"});
  UnscrambleSummary summary;
  summary.strings =
      Unscramble(input, reader, [&file](std::string_view text) { file.Append(text); }, code_pages);
  if (std::optional<Warning> warning = file.Commit()) summary.warnings.push_back(std::move(*warning));
  return summary;
}

}  // namespace lgz

/*
 * Turns a language source into a scrambled file: the count first, then one record for each string.
 * ScrambleRecords does this for both kinds of output, a new file and a caller's sink. The calls
 * that take a target path go through ScrambleLanguageSources, even for a single file, and its
 * workers come back to ScrambleIntoNewFile here. The summary's `written` decides at the end
 * whether the writer is closed and the new file handed on.
 */
#include "jobs/scramble_language_file.h"

#include "format/convert.h"
#include "format/error.h"
#include "format/line_ends.h"
#include "format/path_text.h"
#include "format/printable.h"
#include "format/record_limits.h"
#include "format/scrambled_file_writer.h"
#include "format/source_item_reader.h"
#include "jobs/content_warnings.h"
#include "jobs/scramble_into_new_file.h"
#include "jobs/scramble_language_files.h"
#include "platform/atomic_file.h"

namespace lgz {
namespace {

// Counted in bytes of the name's text. The dot is not cut, which is why the extension below has
// none: "english.txt" gives "english.lgz".
constexpr std::size_t kCutFromName = 3;
constexpr char kTargetExtension[] = "lgz";

// Otherwise a string shortened by the reader could pass for one that fits.
static_assert(SourceItemReader::kMaxKeptLength > static_cast<std::size_t>(MaxStringLength(0)),
              "a string that the reader cuts must be one that no record can hold");

// The job's steps between opening both files and closing them: the count,
// then each string read, checked, recoded and written. Closes the source.
ScrambleSummary ScrambleRecords(const std::filesystem::path& path, SourceItemReader& source,
                               ScrambledFileWriter& target, const ScrambleOptions& options) {
  ScrambleSummary summary;
  summary.source = path;
  std::optional<CodePageRecoder> recoder;
  if (!options.code_pages.empty()) recoder.emplace(options.code_pages.from, options.code_pages.to);
  ContentWarnings warnings;

  const std::int32_t count = source.ReadCount();
  // Checked before the first write, so a count out of range leaves nothing in the target.
  if (!CountFits(count)) throw Error(path, CountOutOfRange(std::to_string(count)), source.item_line());
  summary.count = count;
  target.WriteCount(count);

  for (std::int32_t number = 1; number <= count; ++number) {
    const auto text = source.ReadString();
    if (!text) {
      // With a count of 5 and three strings, the fourth read finds nothing and the message is
      // given 3 and 5.
      throw Error(path, EndsBeforeCount(number - 1, count), source.end_line());
    }
    std::string_view string = *text;
    // The item's own length, not that of `string`, which is shorter when the reader has cut the
    // item.
    std::size_t length = source.item_length();
    // Declared outside the block below because `string` may view it until the record is written.
    std::string recoded;
    // A cut item is too long whatever recoding makes of it.
    if (recoder && length <= SourceItemReader::kMaxKeptLength) {
      try {
        recoded = recoder->Recode(string);
      } catch (const Error& error) {
        // The recoder knows only an offset into the string, so the error is made again with the
        // file, the string's number and the line of that offset; its kind is kept.
        throw Error(path, "string " + std::to_string(number) + ": " + error.message(),
                    LineWithin(source.item_line(), string, error.offset()), error.kind());
      }
      string = recoded;
      length = string.size();
    }
    // After recoding, this is the length in the new code page, since those are the bytes the
    // record holds.
    if (!LengthFits(length, options.settings.bias)) {
      throw Error(path,
                  "string " + std::to_string(number) + " has " + std::to_string(length) +
                      " characters; at most " + std::to_string(MaxStringLength(options.settings.bias)) + " fit",
                  source.item_line());
    }
    if (options.warn_about_content && !recoder) warnings.AddString(string, source);
    // Counts the item as read, even when the recoded string has another length.
    summary.bytes += source.item_length();
    // Scrambled straight into the record's place in the writer's buffer: no
    // copy of the string is made.
    target.WriteRecord(string.size(), [&](std::span<char> record) { Convert(string, record, options.settings.key); });
    ++summary.strings;
  }

  if (options.warn_about_content) {
    // Has to come after the last counted string and before Close, as it reads on in the same
    // source.
    warnings.ReadRest(source, count);
    summary.warnings = warnings.Take(path);
  }
  source.Close();
  // Warnings are collected only with warn_about_content, so warnings_are_errors has no effect
  // without it.
  summary.written = !options.warnings_are_errors || summary.warnings.empty();
  return summary;
}

}  // namespace

// A name of exactly three bytes is long enough: "txt" becomes "lgz".
std::filesystem::path TargetPath(const std::filesystem::path& folder, const std::string& file_name) {
  if (file_name.size() < kCutFromName) {
    throw Error(folder / PathFromText(file_name), "the file name \"" + Printable(file_name) +
                                        "\" is too short: it needs at least three characters to be replaced by \"" +
                                        kTargetExtension + "\"");
  }
  const std::string target_name = file_name.substr(0, file_name.size() - kCutFromName) + kTargetExtension;
  try {
    return folder / PathFromText(target_name);
  } catch (const Error&) {
    // Where names are UTF-16 (Windows), their text must be whole UTF-8; the
    // cut splits a character only of a name that does not end in ".txt".
    throw Error(folder / PathFromText(file_name), "the name does not end in \".txt\", and cutting its last three "
                                                  "bytes splits a character: \"" + Printable(target_name) +
                                                  "\" is no name on this system");
  }
}

std::optional<Warning> TargetNameWarning(const std::filesystem::path& source) {
  const std::string file_name = PathText(source.filename());
  // Too short a name has no target at all, which is an error of its own.
  if (file_name.size() < kCutFromName) return std::nullopt;
  if (EndsInExtension(file_name, ".txt")) return std::nullopt;
  return Warning{source, 0,
                 "the name does not end in \".txt\", and its last three bytes are cut whatever they are: the "
                 "target is \"" +
                     Printable(PathText(TargetPath("", file_name))) + "\""};
}

ScrambleSummary ConvertLanguageFile(const std::filesystem::path& folder, const std::string& file_name,
                                      ScrambleSettings settings, FileSystem& file_system) {
  const std::filesystem::path source = folder / PathFromText(file_name);
  const std::filesystem::path target = TargetPath(folder, file_name);
  // Happens for a name such as "a.lgz", whose last three bytes are replaced by the same ones. This
  // compares only the paths as written; the same file under another name is found later through
  // the reader's identity.
  if (target == source) {
    throw Error(source, "the name ends in \"" + std::string(kTargetExtension) +
                            "\", so its scrambled file would replace the file itself");
  }
  // No recoding and no content warnings; `sync` keeps its default of true, so the file is flushed
  // to disk.
  return ScrambleLanguageSource(source, target, ScrambleOptions{settings, {}, false, false}, file_system);
}

ScrambleSummary ConvertLanguageFile(const std::filesystem::path& source, ScrambleSettings settings,
                                      FileSystem& file_system) {
  return ConvertLanguageFile(source.parent_path(), PathText(source.filename()), settings, file_system);
}

NewLanguageFile ScrambleIntoNewFile(const std::filesystem::path& source, const std::filesystem::path& target,
                                  const ScrambleOptions& options, FileSystem& file_system,
                                  SourceItemReader& reader, ScrambledFileWriter& writer) {
  // Opened before the new file is made: a source that cannot be opened leaves nothing behind, and
  // the new file needs the source's identity to protect it.
  reader.Open(source);
  auto file = std::make_unique<AtomicFile>(file_system, target,
                                           ProtectedInput{source, reader.identity(), "its scrambled file"});
  // Captures the AtomicFile itself, not the unique_ptr, so the reference still holds after `file`
  // is moved below. It ends with the file, so a kept writer must be opened again before its next
  // use.
  writer.Open([&file = *file](std::string_view bytes) { file.Append(bytes); });
  NewLanguageFile written{ScrambleRecords(source, reader, writer, options), nullptr};
  written.summary.target = target;
  // A new file that is not to be written is dropped, and so removed.
  if (written.summary.written) {
    // Closed before the file is handed on, because the caller counts on receiving it whole.
    writer.Close();
    written.file = std::move(file);
  }
  return written;
}

// A batch of one: one way of putting new files in place for all.
ScrambleSummary ScrambleLanguageSource(const std::filesystem::path& source, const std::filesystem::path& target,
                                         const ScrambleOptions& options, FileSystem& file_system) {
  FileOutcome outcome;
  ScrambleLanguageSources({{source, target}}, options, [&outcome](const FileOutcome& done) { outcome = done; },
                          file_system);
  // The batch reports a failure instead of throwing it, so it is thrown here for callers that
  // expect an exception.
  if (outcome.error) throw Error(*outcome.error);
  return outcome.summary;
}

ScrambleSummary ScrambleLanguageSource(const std::filesystem::path& source, const TextSink& sink,
                                         const ScrambleOptions& options, FileSystem& file_system) {
  SourceItemReader reader(file_system);
  reader.Open(source);
  ScrambledFileWriter writer(options.settings);
  writer.Open(sink);
  ScrambleSummary summary = ScrambleRecords(source, reader, writer, options);
  // When warnings count as errors the writer is left unclosed, but what the sink has already
  // received cannot be taken back.
  if (summary.written) writer.Close();
  return summary;
}

}  // namespace lgz

/*
 * Reads the reference and, if given, its translation, pairs their strings by index, and has the
 * writer of the chosen format turn the pairs into one text. Both public functions share that path
 * and differ in where the text goes: a sink, or a file that is replaced at the commit. The text is
 * finished before either receives any of it, so a fault in a source stops the run first.
 */
#include "jobs/exchange/export_strings.h"

#include "format/path_text.h"
#include "format/printable.h"
#include "jobs/exchange/csv_writer.h"
#include "jobs/exchange/language_strings.h"
#include "jobs/exchange/po_writer.h"
#include "jobs/exchange/xliff_writer.h"
#include "platform/atomic_file.h"

namespace lgz::exchange {
namespace {

std::string ExportText(const ExportOptions& options, FileSystem& file_system, std::int32_t& count) {
  const LanguageStrings reference = ReadLanguageStrings(options.reference, options.encoding, file_system);
  std::optional<LanguageStrings> translation;
  if (options.translation) {
    translation = ReadLanguageStrings(*options.translation, options.encoding, file_system);
    // Strings are paired by index alone, so with another count a pair could be wrong, and a
    // shorter translation would be read past its end below.
    if (translation->strings.size() != reference.strings.size()) {
      throw Error(*options.translation,
                  "it has " + std::to_string(translation->strings.size()) + " strings, but its reference " +
                      Printable(PathText(options.reference), kMaxPrintablePath) + " has " +
                      std::to_string(reference.strings.size()));
    }
  }
  std::vector<OutgoingEntry> entries(reference.strings.size());
  for (std::size_t i = 0; i < entries.size(); ++i) {
    OutgoingEntry& entry = entries[i];
    entry.position = static_cast<std::int32_t>(i + 1);
    entry.source = reference.strings[i];
    entry.source_line = reference.lines[i];
    if (translation) {
      entry.target = translation->strings[i];
      entry.target_line = translation->lines[i];
    }
  }
  count = static_cast<std::int32_t>(entries.size());
  // A reference "lang/EN.TXT" names the project "EN".
  std::filesystem::path stem = options.reference.filename();
  stem.replace_extension();
  const OutgoingHeader header{options.reference, options.translation.value_or(std::filesystem::path()),
                              PathText(stem),    options.source_language,
                              options.language,  options.revision_date,
                              options.generator};
  switch (options.format) {
    case Format::kPo: return WritePo(header, entries);
    case Format::kXliff: return WriteXliff(header, entries);
    // CSV leaves the switch, so that the function ends in a return whatever the value; its writer
    // takes no header.
    case Format::kCsv: break;
  }
  return WriteCsv(entries);
}

// The source that `output` must not replace: the translation where there is
// one, since that is where a mistaken -o points most often; the reference
// is looked at here.
void RefuseOutputThatIsTheReference(const ExportOptions& options, const std::filesystem::path& output,
                                    FileSystem& file_system) {
  const FileStatus target = file_system.Status(output);
  // Identities are compared rather than paths, since two paths may spell one file. An output that
  // does not exist yet has nothing to lose.
  if (target.exists() && target.identity == file_system.Status(options.reference).identity) {
    throw Error(options.reference, "the output " + Printable(PathText(output), kMaxPrintablePath) +
                                       " is this file, so writing it would destroy it; nothing was written");
  }
}

}  // namespace

std::int32_t ExportStrings(const ExportOptions& options, const TextSink& sink, FileSystem& file_system) {
  std::int32_t count = 0;
  sink(ExportText(options, file_system, count));
  return count;
}

std::int32_t ExportStrings(const ExportOptions& options, const std::filesystem::path& output,
                           std::vector<Warning>& warnings, FileSystem& file_system) {
  RefuseOutputThatIsTheReference(options, output, file_system);
  // value_or gives a copy here, which the const reference keeps alive to the end of the function.
  const std::filesystem::path& protected_source = options.translation.value_or(options.reference);
  const FileStatus source = file_system.Status(protected_source);
  AtomicFile file(file_system, output, ProtectedInput{protected_source, source.identity, "the output"});
  std::int32_t count = 0;
  // A throw while the text is built leaves before Append and Commit, so half a text is never
  // committed.
  file.Append(ExportText(options, file_system, count));
  if (std::optional<Warning> warning = file.Commit()) warnings.push_back(std::move(*warning));
  return count;
}

}  // namespace lgz::exchange

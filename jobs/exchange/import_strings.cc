/*
 * Reads a translators' file whole, parses it into entries, places them by string number, and
 * recodes their texts into a language source. Faults come back in two ways: broken syntax and
 * texts that the code page cannot hold are thrown, while placement errors and warnings are
 * gathered in the summary, so that one run can show several. The source is built in memory and
 * passed on only when there is no error.
 */
#include "jobs/exchange/import_strings.h"

#include <limits>

#include "format/record_limits.h"
#include "format/source_writer.h"
#include "jobs/exchange/csv_reader.h"
#include "jobs/exchange/formats.h"
#include "jobs/exchange/language_strings.h"
#include "jobs/exchange/po_reader.h"
#include "jobs/exchange/positions.h"
#include "jobs/exchange/xliff_reader.h"
#include "platform/atomic_file.h"
#include "platform/code_page.h"

namespace lgz::exchange {
namespace {

std::string ReadWhole(const std::filesystem::path& path, ReadableFiles& files) {
  const std::unique_ptr<SequentialFile> file = files.OpenForReading(path);
  std::string text;
  std::string block(std::size_t{1} << 16, '\0');
  while (const std::size_t read = file->Read(block.data(), block.size())) text.append(block, 0, read);
  return text;
}

std::vector<IncomingEntry> ReadEntries(const ImportOptions& options, std::string_view text) {
  // The caller's choice wins over the extension, and the extension over the content.
  std::optional<Format> format = options.format;
  if (!format) format = FormatOfName(options.input);
  if (!format) format = FormatOfContent(text);
  if (!format) {
    throw Error(options.input, "neither its name nor its content says whether it is PO, XLIFF or CSV; say which");
  }
  switch (*format) {
    case Format::kPo: return ReadPo(text, options.input);
    case Format::kXliff: return ReadXliff(text, options.input);
    case Format::kCsv: break;
  }
  return ReadCsv(text, options.input);
}

// The language source's text, or nothing when there are errors.
std::optional<std::string> ImportText(const ImportOptions& options, FileSystem& file_system, ImportSummary& summary) {
  const std::vector<IncomingEntry> entries = ReadEntries(options, ReadWhole(options.input, file_system));
  std::optional<LanguageStrings> reference;
  if (options.reference) reference = ReadLanguageStrings(*options.reference, options.reference_encoding, file_system);
  // Slot i of placement.entries stands for string i + 1 and holds an index into `entries`, or
  // nothing where no entry belongs.
  Placement placement = PlaceEntries(entries, options.input, reference);
  // Checked before the size is narrowed to 32 bits and written as the count; the error joins the
  // placement's own, to be reported together.
  if (placement.entries.size() > static_cast<std::size_t>(kMaxCount)) {
    placement.errors.emplace_back(options.input, "it places strings up to " +
                                                     std::to_string(placement.entries.size()) +
                                                     ", more than a language source can count: " + CountRange());
  }
  if (!placement.errors.empty()) {
    summary.errors = std::move(placement.errors);
    return std::nullopt;
  }
  CodePageRecoder recoder("UTF-8", options.encoding);
  std::string text;
  const auto count = static_cast<std::int32_t>(placement.entries.size());
  AppendCountLine(text, count);
  for (std::size_t i = 0; i < placement.entries.size(); ++i) {
    std::string string;
    // Stays 0 for a string without an entry, so an error about it names no line.
    std::int64_t line = 0;
    if (const std::optional<std::size_t> index = placement.entries[i]) {
      const IncomingEntry& entry = entries[*index];
      line = entry.line;
      if (entry.fuzzy) {
        summary.warnings.push_back({options.input, line,
                                    std::string("the entry is marked for review (fuzzy); ") +
                                        (options.leave_out_fuzzy ? "left out" : "imported as it is")});
      }
      if (!entry.fuzzy || !options.leave_out_fuzzy) string = entry.target;
    }
    // Three cases arrive here empty and are filled alike: no entry, an entry with an empty target,
    // and a fuzzy one left out.
    if (string.empty() && options.fill && reference) string = reference->strings[i];
    try {
      AppendStringLine(text, recoder.Recode(string));
    } catch (const Error& error) {
      // The recoder is given only the text, so its error is thrown again with the file, the string
      // number and the entry's line; the kind is kept.
      throw Error(options.input, "string " + std::to_string(i + 1) + ": " + error.message(), line, error.kind());
    }
  }
  // Asked after the loop, so that the summary holds the warnings of every placed entry; the
  // finished text is dropped.
  if (options.warnings_are_errors && !summary.warnings.empty()) {
    summary.errors.emplace_back(options.input, "its warnings are to be errors");
    return std::nullopt;
  }
  // Set only on success, so it stays 0 when errors are returned.
  summary.strings = count;
  return text;
}

}  // namespace

ImportSummary ImportStrings(const ImportOptions& options, const TextSink& sink, FileSystem& file_system) {
  ImportSummary summary;
  if (const std::optional<std::string> text = ImportText(options, file_system, summary)) sink(*text);
  return summary;
}

ImportSummary ImportStrings(const ImportOptions& options, const std::filesystem::path& output,
                            FileSystem& file_system) {
  const FileStatus input = file_system.Status(options.input);
  AtomicFile file(file_system, output, ProtectedInput{options.input, input.identity, "the output"});
  ImportSummary summary;
  const std::optional<std::string> text = ImportText(options, file_system, summary);
  // Leaves before Append and Commit, so the output is not replaced.
  if (!text) return summary;
  file.Append(*text);
  if (std::optional<Warning> warning = file.Commit()) summary.warnings.push_back(std::move(*warning));
  return summary;
}

}  // namespace lgz::exchange

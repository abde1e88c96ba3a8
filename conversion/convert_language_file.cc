/*
 * Turns a text file of counted strings into a scrambled file in the same folder. The names are
 * settled first, then the source is opened and compared with the target, and only then is the
 * target opened. The count and the strings are read, checked and written one at a time, so bad
 * input throws before target.Close() is reached.
 */
#include "conversion/convert_language_file.h"

#include "conversion/atomic_file.h"
#include "conversion/convert.h"
#include "conversion/error.h"
#include "conversion/path_text.h"
#include "conversion/printable.h"
#include "conversion/record_limits.h"
#include "conversion/scrambled_file_writer.h"
#include "conversion/source_item_reader.h"

namespace lgz {
namespace {

constexpr std::size_t kCutFromName = 3;
constexpr char kTargetExtension[] = "lgz";

static_assert(SourceItemReader::kMaxKeptLength > static_cast<std::size_t>(MaxStringLength(0)),
              "a string that the reader cuts must be one that no record can hold");

}  // namespace

std::filesystem::path TargetPath(const std::filesystem::path& folder, const std::string& file_name) {
  if (file_name.size() < kCutFromName) {
    throw Error(folder / PathFromText(file_name), "the file name \"" + Printable(file_name) +
                                        "\" is too short: it needs at least three characters to be replaced by \"" +
                                        kTargetExtension + "\"");
  }
  // The last three characters go, whatever they are: "MENU.TXT" gives "MENU.lgz", but "README"
  // gives "REAlgz".
  return folder / PathFromText(file_name.substr(0, file_name.size() - kCutFromName) + kTargetExtension);
}

ConversionSummary ConvertLanguageFile(const std::filesystem::path& folder, const std::string& file_name,
                                      ScrambleSettings settings, FileSystem& file_system) {
  ConversionSummary summary;
  summary.source = folder / PathFromText(file_name);
  summary.target = TargetPath(folder, file_name);
  if (summary.target == summary.source) {
    throw Error(summary.source, "the name ends in \"" + std::string(kTargetExtension) +
                                    "\", so its scrambled file would replace the file itself");
  }

  SourceItemReader source(file_system);
  source.Open(summary.source);
  // Comparing paths, as above, misses links and, where letter case is ignored, pairs such as A.LGZ
  // and A.lgz; the identity catches them. It comes from the opened source, and the check must
  // precede target.Open().
  RefuseToReplaceInput(file_system, summary.source, source.identity(), summary.target, "its scrambled file");
  ScrambledFileWriter target(settings, file_system);
  target.Open(summary.target);

  const std::int32_t count = source.ReadCount();
  if (!CountFits(count)) {
    throw Error(summary.source,
                "the count " + std::to_string(count) + " is out of range; it must be from " +
                    std::to_string(kMinCount) + " to " + std::to_string(kMaxCount),
                source.item_line());
  }
  target.WriteCount(count);

  for (std::int32_t number = 1; number <= count; ++number) {
    const std::optional<std::string> text = source.ReadString();
    if (!text) {
      // With a count of 5 and three strings present, `number` is 4 here and the message says 3 of
      // the 5.
      throw Error(summary.source,
                  "the file ends after " + std::to_string(number - 1) + " of the " + std::to_string(count) +
                      " strings that its count announces",
                  source.end_line());
    }
    // The length comes from the reader, not from text->size(), because the reader cuts very long
    // strings and the cut text would look shorter than the string is.
    if (!LengthFits(source.item_length(), settings.bias)) {
      throw Error(summary.source,
                  "string " + std::to_string(number) + " has " + std::to_string(source.item_length()) +
                      " characters; at most " + std::to_string(MaxStringLength(settings.bias)) + " fit",
                  source.item_line());
    }
    // Convert() keeps the length, so the check above holds for the scrambled text too.
    target.WriteRecord(Convert(*text, settings.key));
    ++summary.strings;
  }

  // Closed first, so that an error thrown here leaves target.Close() uncalled.
  source.Close();
  if (std::optional<std::string> warning = target.Close()) {
    summary.warnings.push_back({summary.target, 0, std::move(*warning)});
  }
  return summary;
}

ConversionSummary ConvertLanguageFile(const std::filesystem::path& source, ScrambleSettings settings,
                                      FileSystem& file_system) {
  // A bare name such as "MENU.TXT" has an empty parent path, and joining that with the name gives
  // the bare name again.
  return ConvertLanguageFile(source.parent_path(), PathText(source.filename()), settings, file_system);
}

}  // namespace lgz

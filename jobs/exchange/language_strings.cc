/*
 * Reads a count and then that many strings, checking and recoding each before the next is read;
 * the first fault throws, so a caller gets the whole list or nothing.
 */
#include "jobs/exchange/language_strings.h"

#include "format/error.h"
#include "format/line_ends.h"
#include "format/record_limits.h"
#include "format/source_item_reader.h"
#include "platform/code_page.h"

namespace lgz::exchange {

LanguageStrings ReadLanguageStrings(const std::filesystem::path& path, const std::string& encoding,
                                    ReadableFiles& files) {
  LanguageStrings result{path, {}, {}};
  CodePageRecoder recoder(encoding, "UTF-8");
  SourceItemReader reader(files);
  reader.Open(path);
  const std::int32_t count = reader.ReadCount();
  if (!CountFits(count)) throw Error(path, CountOutOfRange(std::to_string(count)), reader.item_line());
  for (std::int32_t number = 1; number <= count; ++number) {
    const auto text = reader.ReadString();
    // With a count of 5 and a source that ends after three strings, number is 4 here, and 3 is
    // given as the number read.
    if (!text) throw Error(path, EndsBeforeCount(number - 1, count), reader.end_line());
    const std::int64_t line = reader.item_line();
    if (reader.item_length() > SourceItemReader::kMaxKeptLength) {
      throw Error(path, "string " + std::to_string(number) + " is longer than any record can hold", line);
    }
    try {
      result.strings.push_back(recoder.Recode(*text));
    } catch (const Error& error) {
      // A string may span several lines, so the offset of the bad bytes is needed to name the
      // right one.
      throw Error(path, "string " + std::to_string(number) + ": " + error.message(),
                  LineWithin(line, *text, error.offset()), error.kind());
    }
    // Both lists grow together: lines[i] belongs to strings[i].
    result.lines.push_back(line);
  }
  reader.Close();
  return result;
}

}  // namespace lgz::exchange

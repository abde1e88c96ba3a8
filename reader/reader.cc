/*
 * Reads a scrambled file front to back, the count first and then the records it announces; without
 * settings the default-constructed ones apply.
 */
#include "lgz/reader.h"

#include "format/scrambled_file_reader.h"
#include "reader/standard_files.h"

namespace lgz {

LanguageFile ReadLanguageFile(const std::filesystem::path& file) { return ReadLanguageFile(file, ScrambleSettings{}); }

LanguageFile ReadLanguageFile(const std::filesystem::path& file, ScrambleSettings settings) {
  // Declared before the reader, which is handed it, so that it outlives the reader.
  StandardFiles files;
  ScrambledFileReader reader(settings, files);
  reader.Open(file);
  LanguageFile language_file;
  language_file.count = reader.ReadCount();
  // Grown record by record: a damaged count reserves nothing.
  for (std::int64_t number = 1; number <= language_file.count; ++number) {
    language_file.strings.push_back(reader.ReadRecord(number));
  }
  reader.Close();
  return language_file;
}

}  // namespace lgz

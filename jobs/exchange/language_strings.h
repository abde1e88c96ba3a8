#ifndef LGZ_JOBS_EXCHANGE_LANGUAGE_STRINGS_H_
#define LGZ_JOBS_EXCHANGE_LANGUAGE_STRINGS_H_

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "format/sequential_file.h"

namespace lgz::exchange {

// The strings of a language source, in UTF-8, with the line each starts on.
struct LanguageStrings {
  std::filesystem::path path;
  std::vector<std::string> strings;
  std::vector<std::int64_t> lines;
};

// Reads the language source `path` whole, each string recoded from
// `encoding` to UTF-8 (UTF-8 itself is checked). Throws lgz::Error naming
// the file and line of a count out of range, a source that ends before its
// count's strings, a string too long for any record, and bytes that are no
// character of `encoding`.
LanguageStrings ReadLanguageStrings(const std::filesystem::path& path, const std::string& encoding,
                                    ReadableFiles& files);

}  // namespace lgz::exchange

#endif  // LGZ_JOBS_EXCHANGE_LANGUAGE_STRINGS_H_

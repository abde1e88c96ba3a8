#ifndef LGZ_READER_H_
#define LGZ_READER_H_

// Reads the scrambled language files (.lgz) that lgz writes, for programs
// that ship them: link lgz::reader, include <lgz/reader.h>.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "format/error.h"     // lgz::Error, what every failure throws
#include "format/settings.h"  // lgz::ScrambleSettings and the values built in

namespace lgz {

// A scrambled language file read back: its count as stored, and its strings
// as they were before they were scrambled, in order; one for each record
// that the count announces (none for a count of zero or less).
struct LanguageFile {
  std::int32_t count = 0;
  std::vector<std::string> strings;
};

// Reads `file`, written with the settings built into this installation of
// lgz (ScrambleKey and LengthBias). Throws lgz::Error, whose what() names the
// file and, for a damaged one, the record and its byte offset.
LanguageFile ReadLanguageFile(const std::filesystem::path& file);

// Reads `file`, written with `settings` (those of another installation).
LanguageFile ReadLanguageFile(const std::filesystem::path& file, ScrambleSettings settings);

}  // namespace lgz

#endif  // LGZ_READER_H_

#ifndef LGZ_CONVERSION_CONVERT_LANGUAGE_FILE_H_
#define LGZ_CONVERSION_CONVERT_LANGUAGE_FILE_H_

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "conversion/error.h"
#include "conversion/file_system.h"
#include "conversion/settings.h"

namespace lgz {

// What a conversion did, for callers that report it.
struct ConversionSummary {
  std::filesystem::path source;
  std::filesystem::path target;
  std::int32_t strings = 0;  // records written
  std::vector<Warning> warnings;
};

// File names here are text as PathText() gives it.
//
// The scrambled language file for `file_name`: the name less its last three
// characters, then "lgz", in `folder`. Throws lgz::Error when the name has
// fewer than three characters.
std::filesystem::path TargetPath(const std::filesystem::path& folder, const std::string& file_name);

// Converts the language source `file_name` in `folder` into its scrambled
// language file beside it. Throws lgz::Error naming the file and, for a fault
// in the source's content, its line. The target is replaced only by a whole
// new file: after a failure an existing target is unchanged and no other file
// is left behind. A source that is not a regular file, and a target that is
// the source itself under another name, are refused before anything is made.
ConversionSummary ConvertLanguageFile(const std::filesystem::path& folder, const std::string& file_name,
                                      ScrambleSettings settings = {}, FileSystem& file_system = FileSystem::Default());

// The same for a caller that has the source's path.
ConversionSummary ConvertLanguageFile(const std::filesystem::path& source, ScrambleSettings settings = {},
                                      FileSystem& file_system = FileSystem::Default());

}  // namespace lgz

#endif  // LGZ_CONVERSION_CONVERT_LANGUAGE_FILE_H_

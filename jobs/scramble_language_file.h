#ifndef LGZ_JOBS_SCRAMBLE_LANGUAGE_FILE_H_
#define LGZ_JOBS_SCRAMBLE_LANGUAGE_FILE_H_

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "format/error.h"
#include "format/settings.h"
#include "format/text_sink.h"
#include "platform/code_page.h"
#include "platform/file_system.h"

namespace lgz {

// What a scrambling did, for callers that report it.
struct ScrambleSummary {
  std::int32_t count = 0;    // as the source gives it
  std::int32_t strings = 0;  // records written
  std::uint64_t bytes = 0;   // of the strings, as read
  std::filesystem::path source;
  std::filesystem::path target;
  std::vector<Warning> warnings;
  // False when warnings were to be errors and there were some: no target
  // was written.
  bool written = true;
};

// How ScrambleLanguageSource reads and what it watches for.
struct ScrambleOptions {
  ScrambleSettings settings;
  // Each string is recoded from `code_pages.from` to `code_pages.to`
  // before Convert; a character that cannot be is an error naming its line.
  CodePages code_pages;
  // Reports the signs of a source that scrambles but not as meant (see
  // ContentWarnings); reading past the count's strings to find more items.
  bool warn_about_content = false;
  bool warnings_are_errors = false;
  // Each new file and then its folder are flushed to disk before the file
  // is reported, so that it survives a power cut. Without, the target is
  // still replaced whole, never a part of it, but left to the kernel to
  // write, as compilers write their outputs: a build that makes the file
  // again need not wait for the disk.
  bool sync = true;
};

// File names here are text as PathText() gives it.
//
// The scrambled language file for `file_name`: the name less its last three
// characters, then "lgz", in `folder`. Throws lgz::Error when the name has
// fewer than three characters, or, on Windows, when the cut splits one.
std::filesystem::path TargetPath(const std::filesystem::path& folder, const std::string& file_name);

// A warning about `source` when its name does not end in ".txt" in any
// letter case, so that cutting its last three characters gives a target name
// that is probably not the one meant ("notes.md" gives "noteslgz"). Nothing
// for a name too short to have a target.
std::optional<Warning> TargetNameWarning(const std::filesystem::path& source);

// Scrambles the language source `file_name` in `folder` into its scrambled
// language file beside it. Throws lgz::Error naming the file and, for a fault
// in the source's content, its line. The target is replaced only by a whole
// new file: after a failure an existing target is unchanged and no other file
// is left behind. A source that is not a regular file, and a target that is
// the source itself under another name, are refused before anything is made.
ScrambleSummary ConvertLanguageFile(const std::filesystem::path& folder, const std::string& file_name,
                                      ScrambleSettings settings = {}, FileSystem& file_system = FileSystem::Default());

// The same for a caller that has the source's path.
ScrambleSummary ConvertLanguageFile(const std::filesystem::path& source, ScrambleSettings settings = {},
                                      FileSystem& file_system = FileSystem::Default());

// Scrambles the language source `source` into `target`, which is replaced only
// by a whole new file, as above.
ScrambleSummary ScrambleLanguageSource(const std::filesystem::path& source, const std::filesystem::path& target,
                                         const ScrambleOptions& options,
                                         FileSystem& file_system = FileSystem::Default());

// As above, writing the scrambled file into `sink` (a stream); after a
// failure it may have received a part. The summary's target is empty.
ScrambleSummary ScrambleLanguageSource(const std::filesystem::path& source, const TextSink& sink,
                                         const ScrambleOptions& options,
                                         FileSystem& file_system = FileSystem::Default());

}  // namespace lgz

#endif  // LGZ_JOBS_SCRAMBLE_LANGUAGE_FILE_H_

#ifndef LGZ_JOBS_EXCHANGE_EXPORT_STRINGS_H_
#define LGZ_JOBS_EXCHANGE_EXPORT_STRINGS_H_

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "format/error.h"
#include "format/text_sink.h"
#include "jobs/exchange/entry.h"
#include "platform/file_system.h"

namespace lgz::exchange {

struct ExportOptions {
  std::filesystem::path reference;
  // None: a template, every string of the reference and no translation.
  std::optional<std::filesystem::path> translation;
  Format format = Format::kPo;
  // The sources' code page, as iconv names it; the file is UTF-8.
  std::string encoding = "UTF-8";
  std::string source_language = "en";
  std::string language;       // empty when not known
  std::string revision_date;  // "YYYY-MM-DD HH:MM+0000"
  std::string generator;      // "lgz 1.0.0"
};

// Writes the file for translators of the reference and its translation into
// `sink`. Throws lgz::Error naming the file and line of a fault in either
// source, of a translation with another number of strings than the
// reference, and of a text that the format cannot hold; nothing reaches
// `sink` then. Returns the number of strings.
std::int32_t ExportStrings(const ExportOptions& options, const TextSink& sink,
                           FileSystem& file_system = FileSystem::Default());
// The same into the file `output`, replaced only by the whole new text, and
// never when it is one of the sources. Returns a warning when its folder
// could not be synced.
std::int32_t ExportStrings(const ExportOptions& options, const std::filesystem::path& output,
                           std::vector<Warning>& warnings, FileSystem& file_system = FileSystem::Default());

}  // namespace lgz::exchange

#endif  // LGZ_JOBS_EXCHANGE_EXPORT_STRINGS_H_

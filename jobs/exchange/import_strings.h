#ifndef LGZ_JOBS_EXCHANGE_IMPORT_STRINGS_H_
#define LGZ_JOBS_EXCHANGE_IMPORT_STRINGS_H_

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "format/error.h"
#include "format/text_sink.h"
#include "jobs/exchange/entry.h"
#include "platform/file_system.h"

namespace lgz::exchange {

struct ImportOptions {
  std::filesystem::path input;
  // None: from the input's extension, else from its content.
  std::optional<Format> format;
  // Checks the entries' source texts, places the entries that tools moved,
  // and gives the count; none: the entries' own positions, up to the highest.
  std::optional<std::filesystem::path> reference;
  std::string reference_encoding = "UTF-8";
  // The code page of the language source written, as iconv names it.
  std::string encoding = "UTF-8";
  // An untranslated string takes the reference's text.
  bool fill = false;
  // Entries marked for review are left out (untranslated) rather than
  // taken with a warning.
  bool leave_out_fuzzy = false;
  // Any warning is an error too: nothing is written.
  bool warnings_are_errors = false;
};

struct ImportSummary {
  std::int32_t strings = 0;
  std::vector<Warning> warnings;
  // Every fault of the input's content against the reference; nothing was
  // written when there is one.
  std::vector<Error> errors;
};

// Turns a translators' file back into a language source: the count, then
// each string quoted, CR LF line ends, into `sink`, which receives nothing
// when there are errors. Throws lgz::Error naming the file and line for
// broken syntax, and for a string that the code page cannot hold.
ImportSummary ImportStrings(const ImportOptions& options, const TextSink& sink,
                            FileSystem& file_system = FileSystem::Default());
// The same into the file `output`, replaced only by the whole new source.
ImportSummary ImportStrings(const ImportOptions& options, const std::filesystem::path& output,
                            FileSystem& file_system = FileSystem::Default());

}  // namespace lgz::exchange

#endif  // LGZ_JOBS_EXCHANGE_IMPORT_STRINGS_H_

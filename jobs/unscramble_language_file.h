#ifndef LGZ_JOBS_UNSCRAMBLE_LANGUAGE_FILE_H_
#define LGZ_JOBS_UNSCRAMBLE_LANGUAGE_FILE_H_

#include <cstdint>
#include <filesystem>
#include <vector>

#include "format/error.h"
#include "format/settings.h"
#include "format/text_sink.h"
#include "platform/code_page.h"
#include "platform/file_system.h"

namespace lgz {

// Turns the scrambled language file `input` back into a language source: the
// count on the first line, then every string quoted with inner quotes
// doubled, CR LF line ends. Scrambling that source gives back `input`'s
// bytes. The text reaches `sink` in pieces of about a mebibyte, so memory
// stays small whatever the size of the file. Returns the number of strings.
// Throws lgz::Error naming `input` when it is damaged; `sink` may by then
// have received the text of the strings before the damage.
std::int64_t UnscrambleLanguageFile(const std::filesystem::path& input, const TextSink& sink,
                                    ScrambleSettings settings = {}, FileSystem& file_system = FileSystem::Default());
// As above, each string recoded from `code_pages.to` back to
// `code_pages.from`: the reverse of what scrambling with them does. A string
// that cannot be recoded is an error naming its record.
std::int64_t UnscrambleLanguageFile(const std::filesystem::path& input, const TextSink& sink,
                                    ScrambleSettings settings, const CodePages& code_pages,
                                    FileSystem& file_system = FileSystem::Default());

struct UnscrambleSummary {
  std::int64_t strings = 0;
  std::vector<Warning> warnings;
};

// As above, into the file `output`, which is replaced only by the complete
// text: a damaged input leaves an existing `output` as it was.
UnscrambleSummary UnscrambleLanguageFile(const std::filesystem::path& input, const std::filesystem::path& output,
                                         ScrambleSettings settings = {}, FileSystem& file_system = FileSystem::Default());
UnscrambleSummary UnscrambleLanguageFile(const std::filesystem::path& input, const std::filesystem::path& output,
                                         ScrambleSettings settings, const CodePages& code_pages,
                                         FileSystem& file_system = FileSystem::Default());

}  // namespace lgz

#endif  // LGZ_JOBS_UNSCRAMBLE_LANGUAGE_FILE_H_

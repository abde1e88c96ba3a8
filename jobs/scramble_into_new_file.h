#ifndef LGZ_JOBS_SCRAMBLE_INTO_NEW_FILE_H_
#define LGZ_JOBS_SCRAMBLE_INTO_NEW_FILE_H_

#include <filesystem>
#include <memory>

#include "format/scrambled_file_writer.h"
#include "format/source_item_reader.h"
#include "jobs/scramble_language_file.h"
#include "platform/atomic_file.h"
#include "platform/file_system.h"

namespace lgz {

// A source scrambled into the new file that is to take its target's place.
struct NewLanguageFile {
  ScrambleSummary summary;
  // Whole, but neither flushed nor in place; none when the summary says that
  // nothing is to be written.
  std::unique_ptr<AtomicFile> file;
};

// The first step of scrambling a source into its target: opens the source,
// makes the new file beside the target, writes the count and every record,
// and closes the source, through a reader and a writer that the caller
// keeps, so that their buffers serve many files. Defined beside
// ScrambleLanguageSource.
NewLanguageFile ScrambleIntoNewFile(const std::filesystem::path& source, const std::filesystem::path& target,
                                  const ScrambleOptions& options, FileSystem& file_system,
                                  SourceItemReader& reader, ScrambledFileWriter& writer);

}  // namespace lgz

#endif  // LGZ_JOBS_SCRAMBLE_INTO_NEW_FILE_H_

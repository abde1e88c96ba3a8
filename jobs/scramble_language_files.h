#ifndef LGZ_JOBS_SCRAMBLE_LANGUAGE_FILES_H_
#define LGZ_JOBS_SCRAMBLE_LANGUAGE_FILES_H_

#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

#include "jobs/scramble_language_file.h"
#include "platform/file_system.h"
#include "platform/thread_start.h"

namespace lgz {

// One source of many and the file that its scrambled file replaces.
struct ScrambleJob {
  std::filesystem::path source;
  std::filesystem::path target;
};

// How the scrambling of one source of many ended.
struct FileOutcome {
  std::filesystem::path source;  // as the job gave it
  ScrambleSummary summary;     // when there is no error
  // When the source was not scrambled. A failure that was no lgz::Error of
  // its own (std::bad_alloc) is one that names the source.
  std::optional<Error> error;
};

// ScrambleLanguageSource for each of `jobs`, with the same promise for every
// target: it is replaced by a whole new file, durably, before it is reported,
// and a failure leaves it unchanged. The work of many files is shared: they
// are scrambled on several threads, each new file is written first, then they
// are flushed to disk from several threads at once, so that the file system
// can commit them together, then put in their targets' places, and then each
// distinct folder is flushed once. `report` is called once for each job, in
// the order of `jobs`, on the calling thread, each only once its target's
// folder is flushed or the job has failed. One failure leaves every other
// target scrambled or untouched. Memory stays bounded by a small amount for
// each thread and for each file of a batch of files, whatever the number and
// the size of the sources.
//
// The threads come from `start_thread`. One that cannot be started for want
// of resources (a limit of processes or of memory) leaves the work to those
// that did start, down to the calling thread alone. Any other failure to
// start one fails every job of its batch that has not failed already, with
// an lgz::Error naming its source, and leaves their targets untouched.
//
// `file_system` is used from several threads at once.
void ScrambleLanguageSources(const std::vector<ScrambleJob>& jobs, const ScrambleOptions& options,
                             const std::function<void(const FileOutcome&)>& report,
                             FileSystem& file_system = FileSystem::Default(),
                             const StartThread& start_thread = StartStandardThread);

}  // namespace lgz

#endif  // LGZ_JOBS_SCRAMBLE_LANGUAGE_FILES_H_

#include "jobs/scramble_language_files.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <exception>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "format/error.h"
#include "format/scrambled_file_writer.h"
#include "format/source_item_reader.h"
#include "jobs/scramble_into_new_file.h"
#include "platform/atomic_file.h"
#include "platform/processors.h"

namespace lgz {
namespace {

// New files wait, open and each holding its folder open, between being
// written and being put in place: a batch's two descriptors a file stay well
// below the usual limit of 1024 open files per process.
constexpr std::size_t kFilesPerBatch = 256;
// Scrambling is work for the processors, one thread on each that this
// process may use; flushing is mostly waiting for the disk, which commits
// the flushes of several files together.
constexpr unsigned kFlushingThreads = 8;

// Calls `work(worker, item)` for every item below `items`, on up to `threads`
// threads, the calling one among them; `worker` tells the threads apart.
// `work` must not throw. Threads that cannot be had leave their share to the
// others; any other failure to start one is thrown once the started ones
// have stopped, before any item is worked on: the threads wait until all
// have been asked for.
template <typename Work>
void ForEachItem(std::size_t items, unsigned threads, const StartThread& start_thread, Work work) {
  const auto count = static_cast<unsigned>(std::min<std::size_t>(threads, items));
  std::atomic<std::size_t> next{0};
  std::atomic<bool> all_asked_for{false};
  const auto run = [&](unsigned worker) {
    all_asked_for.wait(false);
    for (std::size_t item = next++; item < items; item = next++) work(worker, item);
  };
  const auto go = [&all_asked_for] {
    all_asked_for = true;
    all_asked_for.notify_all();
  };
  std::vector<std::jthread> helpers;
  try {
    // Room for every thread first: a thread that started but found no room
    // would be joined while it waits for the others to be asked for.
    helpers.reserve(count);
    for (unsigned worker = 1; worker < count; ++worker) helpers.push_back(start_thread([&run, worker] { run(worker); }));
  } catch (...) {
    if (!IsLackOfThreads(std::current_exception())) {
      next = items;
      go();
      throw;
    }
  }
  go();
  run(0);
  for (std::jthread& helper : helpers) helper.join();
}

// One source on its way: its outcome, how it failed, if it did, and its new
// file until it is in place. The failure becomes the outcome's error on the
// calling thread: a worker cannot report that it had no memory to make one.
struct Pending {
  FileOutcome outcome;
  std::exception_ptr failure;
  std::unique_ptr<AtomicFile> file;
};

// What one scrambling thread keeps from file to file: its buffers.
struct Scrambler {
  Scrambler(ScrambleSettings settings, FileSystem& file_system) : source(file_system), target(settings) {}
  SourceItemReader source;
  ScrambledFileWriter target;
};

void Fail(Pending& pending) {
  pending.failure = std::current_exception();
  pending.file.reset();
}

// `scramblers` holds one for each thread, made when first needed and kept
// from batch to batch.
void ScrambleBatch(std::vector<Pending>& batch, std::span<const ScrambleJob> jobs, const ScrambleOptions& options,
                   FileSystem& file_system, std::vector<std::unique_ptr<Scrambler>>& scramblers,
                   const StartThread& start_thread) {
  const auto threads = static_cast<unsigned>(scramblers.size());
  ForEachItem(batch.size(), threads, start_thread, [&](unsigned worker, std::size_t item) {
    Pending& pending = batch[item];
    try {
      if (!scramblers[worker]) scramblers[worker] = std::make_unique<Scrambler>(options.settings, file_system);
      Scrambler& scrambler = *scramblers[worker];
      NewLanguageFile written = ScrambleIntoNewFile(jobs[item].source, jobs[item].target, options, file_system,
                                                  scrambler.source, scrambler.target);
      pending.outcome.summary = std::move(written.summary);
      pending.file = std::move(written.file);
    } catch (...) {
      Fail(pending);
    }
  });
}

// Without `sync`, only the target's metadata is copied, which takes no
// waiting: on the calling thread alone.
void FlushBatch(std::vector<Pending>& batch, bool sync, const StartThread& start_thread) {
  ForEachItem(batch.size(), sync ? kFlushingThreads : 1, start_thread, [&](unsigned /*worker*/, std::size_t item) {
    Pending& pending = batch[item];
    if (!pending.file) return;
    try {
      pending.file->Flush(sync);
    } catch (...) {
      Fail(pending);
    }
  });
}

// A thread for the batch could not be started, and not for want of
// resources: the jobs that have not failed already fail, their new files
// dropped, and so removed.
void GiveUp(std::vector<Pending>& batch, const std::exception& failure) {
  for (Pending& pending : batch) {
    if (pending.failure) continue;
    pending.failure = std::make_exception_ptr(
        Error(pending.outcome.source, "cannot start a thread for the work: " + std::string(failure.what()) +
                                          "; nothing was written"));
    pending.file.reset();
  }
}

// Puts every flushed file in place, in the order of the sources, then, with
// `sync`, flushes each folder that changed once.
void PublishBatch(std::vector<Pending>& batch, bool sync, FileSystem& file_system) {
  std::vector<std::filesystem::path> folders;
  for (Pending& pending : batch) {
    if (!pending.file) continue;
    try {
      pending.file->Publish();
      if (std::find(folders.begin(), folders.end(), pending.file->folder()) == folders.end()) {
        folders.push_back(pending.file->folder());
      }
    } catch (...) {
      Fail(pending);
    }
  }
  if (!sync) return;
  for (const std::filesystem::path& folder : folders) {
    bool synced = false;
    std::optional<Error> failure;
    try {
      synced = SyncFolderAfterPublish(file_system, folder);
    } catch (const Error& error) {
      failure = error;
    }
    for (Pending& pending : batch) {
      if (!pending.file || pending.file->folder() != folder) continue;
      const std::filesystem::path& target = pending.outcome.summary.target;
      if (failure) {
        pending.failure = std::make_exception_ptr(PublishedButNotDurable(target, *failure));
      } else if (!synced) {
        pending.outcome.summary.warnings.push_back(FolderNotSynced(target));
      }
    }
  }
}

}  // namespace

void ScrambleLanguageSources(const std::vector<ScrambleJob>& jobs, const ScrambleOptions& options,
                             const std::function<void(const FileOutcome&)>& report, FileSystem& file_system,
                             const StartThread& start_thread) {
  std::vector<std::unique_ptr<Scrambler>> scramblers(UsableProcessors());
  for (std::size_t first = 0; first < jobs.size(); first += kFilesPerBatch) {
    const std::span<const ScrambleJob> batch_jobs(jobs.data() + first, std::min(kFilesPerBatch, jobs.size() - first));
    std::vector<Pending> batch(batch_jobs.size());
    for (std::size_t i = 0; i < batch.size(); ++i) batch[i].outcome.source = batch_jobs[i].source;
    try {
      ScrambleBatch(batch, batch_jobs, options, file_system, scramblers, start_thread);
      FlushBatch(batch, options.sync, start_thread);
    } catch (const std::exception& failure) {
      GiveUp(batch, failure);
    }
    PublishBatch(batch, options.sync, file_system);
    for (Pending& pending : batch) {
      if (pending.failure) pending.outcome.error = ErrorOf(pending.failure, pending.outcome.source);
      report(pending.outcome);
    }
  }
}

}  // namespace lgz

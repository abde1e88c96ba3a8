#include "window/scramble_run.h"

#include <QEventLoop>
#include <QFutureWatcher>
#include <QPromise>

#include <exception>
#include <string>
#include <thread>

#include "format/error.h"
#include "window/path_bytes.h"
#include "window_rules/scramble_report.h"

namespace lgz::window {

namespace {

// The report's texts are in the locale's encoding, as the file system's names are.
ScrambleOutcome OutcomeOf(const ScrambleReport& report) {
  return {report.succeeded, QString::fromLocal8Bit(report.label), QString::fromLocal8Bit(report.detail), report.state};
}

}  // namespace

ScrambleOutcome RunScramble(const QByteArray& folder, const QByteArray& file_name,
                            const lgz::StartThread& start_thread) {
  QPromise<ScrambleOutcome> promise;
  QFutureWatcher<ScrambleOutcome> watcher;
  QEventLoop waiting;
  QObject::connect(&watcher, &QFutureWatcherBase::finished, &waiting, &QEventLoop::quit);
  watcher.setFuture(promise.future());
  // A thread of the scrambling's own: not one of Qt's global pool, on which
  // painting waits for its own work, nor of the folder readers', so that a
  // scrambling never waits behind a slow folder. Declared last, it is
  // joined before the promise it fulfils goes.
  std::jthread worker;
  try {
    worker = start_thread([&] {
      promise.start();
      promise.addResult(OutcomeOf(ScrambleInFolder(PathOf(folder), file_name.toStdString())));
      promise.finish();
    });
  } catch (const std::exception& error) {
    // Nothing was written; the user may try again once the system has
    // threads or memory to spare.
    const std::string cause = "cannot start the conversion: " + std::string(error.what());
    return OutcomeOf(FailureReport(lgz::Error(PathOf(folder) / PathOf(file_name), cause)));
  }
  if (!watcher.isFinished()) waiting.exec(QEventLoop::ExcludeUserInputEvents);
  // The loop also ends when the application is told to quit.
  watcher.waitForFinished();
  return watcher.result();
}

}  // namespace lgz::window

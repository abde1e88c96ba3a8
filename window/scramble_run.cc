#include "window/scramble_run.h"

#include <QEventLoop>
#include <QFutureWatcher>
#include <QPromise>

#include <exception>
#include <filesystem>
#include <string>
#include <thread>

#include "jobs/scramble_language_file.h"
#include "format/error.h"
#include "window/entry_name.h"
#include "window/source_state.h"

namespace lgz::window {

namespace {

QString StringCount(std::int64_t count) {
  return count == 1 ? QStringLiteral("1 string") : QStringLiteral("%1 strings").arg(count);
}

ScrambleOutcome Failed(const lgz::Error& error) {
  // The list shows the folder already; the label names the file alone so
  // that the cause has room, and the tooltip gives the whole path.
  return {false, QString::fromLocal8Bit(lgz::DiagnosticText(error.path().filename(), error.line(), error.message())),
          QString::fromLocal8Bit(error.what())};
}

std::filesystem::path SourcePath(const QByteArray& folder, const QByteArray& file_name) {
  return std::filesystem::path(folder.toStdString()) / file_name.toStdString();
}

ScrambleOutcome Attempt(const QByteArray& folder, const QByteArray& file_name) {
  try {
    const lgz::ScrambleSummary summary =
        lgz::ConvertLanguageFile(std::filesystem::path(folder.toStdString()), file_name.toStdString());
    QString detail = QStringLiteral("%1 \u2192 %2: %3")
                         .arg(DisplayName(file_name), DisplayName(QByteArray::fromStdString(summary.target.string())),
                              StringCount(summary.strings));
    for (const lgz::Warning& warning : summary.warnings) {
      detail +=
          '\n' + QString::fromLocal8Bit(lgz::DiagnosticText(warning.path, warning.line, "warning: " + warning.message));
    }
    return {true, QString(), detail};
  } catch (const lgz::Error& error) {
    return Failed(error);
  } catch (const std::exception& error) {
    const QString text = DisplayName(error.what());
    return {false, text, text};
  }
}

ScrambleOutcome Scramble(const QByteArray& folder, const QByteArray& file_name) {
  ScrambleOutcome outcome = Attempt(folder, file_name);
  // Looked at here, off the window's thread, for the list to show at once: a
  // folder that no watch follows is not read again for a while.
  outcome.state = SourceStateOf(folder, file_name);
  return outcome;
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
      promise.addResult(Scramble(folder, file_name));
      promise.finish();
    });
  } catch (const std::exception& error) {
    // Nothing was written; the user may try again once the system has
    // threads or memory to spare.
    return Failed(lgz::Error(SourcePath(folder, file_name), "cannot start the conversion: " + std::string(error.what())));
  }
  if (!watcher.isFinished()) waiting.exec(QEventLoop::ExcludeUserInputEvents);
  // The loop also ends when the application is told to quit.
  watcher.waitForFinished();
  return watcher.result();
}

}  // namespace lgz::window

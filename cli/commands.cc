#include "cli/commands.h"

#include <algorithm>
#include <cerrno>
#include <exception>
#include <filesystem>
#include <fstream>
#include <map>
#include <string_view>

#include "cli/exchange_commands.h"
#include "cli/response_files.h"
#include "cli/standard_streams.h"
#include "cli/stream_close.h"
#include "format/error.h"
#include "format/path_text.h"
#include "format/printable.h"
#include "format/scrambled_file_reader.h"
#include "format/source_item_reader.h"
#include "jobs/scramble_language_file.h"
#include "jobs/scramble_language_files.h"
#include "jobs/unscramble_language_file.h"

namespace lgz::cli {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kDamagedFileHint =
    "; is it a scrambled language file, and were it written with these settings (--key, --bias)?";

// Where a file that lgz writes goes.
struct Target {
  enum class Kind {
    kReplacedFile,    // a new file put in the place of `path`
    kStream,          // an existing FIFO or character device, written into
    kStandardOutput,
    kNowhere,         // check: everything is done but the writing
  };
  Kind kind = Kind::kReplacedFile;
  fs::path path;
};

// A target that the user named: "-" and /dev/stdout are standard output, and
// a FIFO or a device such as /dev/null cannot be replaced but only written
// into. Everything else is a file, replaced whole (a folder or any other
// kind of file is refused when it is opened).
Target NamedTarget(const std::string& name) {
  if (name == kStandardStream || name == "/dev/stdout" || name == "/dev/fd/1") {
    return {Target::Kind::kStandardOutput, kStandardOutputName};
  }
  const fs::path path = PathFromText(name);
  std::error_code error;
  const fs::file_type type = fs::status(path, error).type();
  if (type == fs::file_type::fifo || type == fs::file_type::character) return {Target::Kind::kStream, path};
  return {Target::Kind::kReplacedFile, path};
}

std::string SystemReason() {
  const int error = errno;
  return error == 0 ? std::string() : ": " + SystemMessage(error);
}

// Writes into `stream`, which `name` names in messages; a failed write is an
// error there and then, so that no later success is reported.
TextSink StreamSink(std::ostream& stream, const fs::path& name) {
  return [&stream, name](std::string_view text) {
    errno = 0;
    if (!stream.write(text.data(), static_cast<std::streamsize>(text.size()))) {
      throw Error(name, "cannot write" + SystemReason());
    }
  };
}

void FlushStream(std::ostream& stream, const fs::path& name) {
  errno = 0;
  if (!stream.flush()) throw Error(name, "cannot write" + SystemReason());
}

// Opens the FIFO or device `path` as it is and hands it to `write`; failing
// to open, write or close it is an error that names it.
template <typename Write>
auto IntoStream(const fs::path& path, const Write& write) {
  std::ofstream stream(path, std::ios::binary);
  if (!stream) throw Error(path, "cannot open for writing" + SystemReason());
  auto result = write(stream);
  stream.close();
  if (!stream) throw Error(path, "cannot write" + SystemReason());
  return result;
}

std::string Plural(std::int64_t count, const std::string& word) {
  return std::to_string(count) + " " + word + (count == 1 ? "" : "s");
}

std::string Shown(const fs::path& path) { return Printable(PathText(path), kMaxPrintablePath); }

// A source as given, its folder and name joined again, so that a report
// shows the system's own separator between them, as it does in the target.
fs::path SourcePath(const std::string& name) {
  const fs::path given = PathFromText(name);
  return given.has_parent_path() ? given.parent_path() / given.filename() : given;
}

class Session {
 public:
  Session(const CommandLine& command_line, std::istream& in, std::ostream& out, std::ostream& err,
          const StandardStreamFiles& files, FileSystem& file_system)
      : command_line_(command_line),
        file_system_(in, files, file_system),
        input_file_(files.input),
        out_(out),
        err_(err) {}

  // Whether a failure to write standard output was reported with the file
  // that went there.
  bool output_failure_reported() const { return output_failure_reported_; }

  int Run() {
    // A check replaces nothing, so it has no target to compare with them.
    if (command_line_.action != Action::kCheck) {
      for (const std::string& name : command_line_.files) NoteSource(name);
    }
    if (command_line_.action == Action::kUnscramble) {
      Unscramble();
    } else {
      for (const std::string& source : command_line_.files) ScrambleOne(source);
      ScrambleQueued();
    }
    if (command_line_.statistics) {
      err_ << Plural(files_, "file") << ", " << Plural(strings_, "string") << ", " << failed_ << " failed\n";
    }
    return failed_ == 0 ? kExitSuccess : kExitFailure;
  }

 private:
  // Works out where the scrambled file of `name` goes, then scrambles it.
  void ScrambleOne(const std::string& name) {
    ++files_;
    const fs::path source = SourcePath(name);
    if (name != kStandardStream && IsScrambledFile(source)) {
      Fail(Shown(source) + " looks like a scrambled language file; to read it: lgz unscramble " + Shown(source));
      return;
    }
    try {
      Target target;
      std::vector<Warning> warnings;
      if (name != kStandardStream && !command_line_.output) {
        // Worked out for check too, which validates the name as scramble.
        const std::string file_name = PathText(source.filename());
        target.path = TargetPath(
            command_line_.output_directory ? PathFromText(*command_line_.output_directory) : source.parent_path(),
            file_name);
        if (std::optional<Warning> warning = TargetNameWarning(source)) warnings.push_back(std::move(*warning));
      }
      if (command_line_.action == Action::kCheck) {
        target.kind = Target::Kind::kNowhere;
      } else if (command_line_.output) {
        target = NamedTarget(*command_line_.output);
      } else if (name == kStandardStream) {
        target = {Target::Kind::kStandardOutput, kStandardOutputName};
      }
      // With --werror a warning already known means that nothing is
      // written; the source is still read for the rest.
      if (command_line_.warnings_are_errors && !warnings.empty()) target.kind = Target::Kind::kNowhere;
      // Files to replace wait to be scrambled together; anything else is
      // reported after them, in the order of the arguments.
      if (target.kind == Target::Kind::kReplacedFile) {
        RefuseTargetThatIsASource(source, target.path, "its scrambled file");
        RefuseTargetGivenBefore(source, target.path);
        queued_.push_back({source, std::move(target), std::move(warnings)});
        return;
      }
      ScrambleQueued();
      Report(Scramble(source, target), target, std::move(warnings));
    } catch (const std::exception&) {
      const std::exception_ptr error = std::current_exception();
      // The files queued before this one are reported before it.
      ScrambleQueued();
      Fail(error, source);
    }
  }

  // A file named as scrambled files are that starts as they do: given to
  // scramble or check by mistake for unscramble.
  bool IsScrambledFile(const fs::path& source) {
    if (!EndsInExtension(PathText(source.filename()), ".lgz")) return false;
    try {
      const std::unique_ptr<SequentialFile> file = file_system_.OpenForReading(source);
      char head[4];
      return LooksLikeScrambledCount(std::string_view(head, file->Read(head, sizeof head)));
    } catch (const Error&) {
      return false;  // reported when the source is read
    }
  }

  // Remembers which file the source `name` is, if it is one: standard
  // input's when it is redirected from a file.
  void NoteSource(const std::string& name) {
    const fs::path source = SourcePath(name);
    std::optional<FileIdentity> identity = input_file_;
    if (name != kStandardStream) {
      try {
        const FileStatus status = file_system_.Status(source);
        identity.reset();
        if (status.kind == FileKind::kRegular) identity = status.identity;
      } catch (const Error&) {
        return;  // reported when the source is read
      }
    }
    if (identity) sources_.emplace(*identity, source);
  }

  // A target that is a source of this call, also through a link, would
  // destroy it: refused before anything is written, as `scramble X.TXT -o
  // X.TXT` is. For a target that is its own source in a file, the core's
  // own refusal, which holds whatever the names do meanwhile, says so; one
  // that is standard input's file is said here, since the core only sees
  // the file.
  void RefuseTargetThatIsASource(const fs::path& source, const fs::path& target, std::string_view target_role) {
    const FileStatus status = file_system_.Status(target);
    if (!status.exists()) return;
    const auto [first, last] = sources_.equal_range(status.identity);
    for (auto found = first; found != last; ++found) {
      const fs::path& path = found->second;
      if (path == source && path != kStandardStream) continue;
      const std::string what =
          path == kStandardStream ? "the file that standard input reads" : "the source " + Shown(path) + " of this call";
      throw Error(source, std::string(target_role) + " " + Shown(target) + " is " + what +
                              ", so writing it would destroy it; nothing was written");
    }
  }

  // Two sources that name one target (FR.TXT and FR.txt, or two folders'
  // FR.TXT into one --output-dir, or fr.txt and FR.TXT there on Windows)
  // would both be reported done while the later replaced the earlier: the
  // later is refused instead. A link counts as the file it leads to, also
  // one that does not exist yet.
  void RefuseTargetGivenBefore(const fs::path& source, const fs::path& target) {
    const auto [earlier, first] = targets_.emplace(file_system_.ComparableName(target), source);
    if (first) return;
    throw Error(source, "its target " + Printable(PathText(target), kMaxPrintablePath) + " is also that of " +
                            Printable(PathText(earlier->second), kMaxPrintablePath) +
                            ", given before it; nothing was written");
  }

  // A file to replace, waiting for ScrambleQueued().
  struct Queued {
    fs::path source;
    Target target;
    std::vector<Warning> warnings;  // known before it is read
  };

  // Scrambles the files waiting to be replaced, all in one call, each
  // reported as it would be alone.
  void ScrambleQueued() {
    if (queued_.empty()) return;
    std::vector<Queued> queued = std::move(queued_);
    queued_.clear();
    std::vector<ScrambleJob> jobs(queued.size());
    std::transform(queued.begin(), queued.end(), jobs.begin(),
                   [](const Queued& file) { return ScrambleJob{file.source, file.target.path}; });
    std::size_t next = 0;
    ScrambleLanguageSources(jobs, Options(), [&](const FileOutcome& outcome) {
      Queued& file = queued[next++];
      if (outcome.error) {
        Fail(*outcome.error);
        return;
      }
      try {
        Report(outcome.summary, file.target, std::move(file.warnings));
      } catch (const std::exception&) {
        Fail(std::current_exception(), file.source);
      }
    }, file_system_);
  }

  // The warnings known before, then the summary's; --werror makes any of
  // them an error.
  void Report(ScrambleSummary summary, const Target& target, std::vector<Warning> warnings) {
    warnings.insert(warnings.end(), summary.warnings.begin(), summary.warnings.end());
    summary.warnings = std::move(warnings);
    if (command_line_.warnings_are_errors && !summary.warnings.empty()) summary.written = false;
    ReportScramble(summary, target);
  }

  ScrambleOptions Options() const {
    return ScrambleOptions{command_line_.settings, command_line_.code_pages, true, command_line_.warnings_are_errors,
                           command_line_.sync};
  }

  ScrambleSummary Scramble(const fs::path& source, const Target& target) {
    const ScrambleOptions options = Options();
    switch (target.kind) {
      case Target::Kind::kReplacedFile:
        return ScrambleLanguageSource(source, target.path, options, file_system_);
      case Target::Kind::kNowhere:
        return ScrambleLanguageSource(source, [](std::string_view) {}, options, file_system_);
      case Target::Kind::kStream:
        return IntoStream(target.path, [&](std::ostream& stream) {
          return ScrambleToStream(source, stream, target.path, options);
        });
      case Target::Kind::kStandardOutput:
        break;
    }
    return ScrambleToStream(source, out_, target.path, options);
  }

  // A stream cannot be replaced whole; with --werror the file is held back
  // until it is known to have no warning.
  ScrambleSummary ScrambleToStream(const fs::path& source, std::ostream& stream, const fs::path& name,
                                     const ScrambleOptions& options) {
    if (!options.warnings_are_errors) {
      ScrambleSummary summary = ScrambleLanguageSource(source, StreamSink(stream, name), options, file_system_);
      FlushStream(stream, name);
      return summary;
    }
    std::string held;
    ScrambleSummary summary = ScrambleLanguageSource(
        source, [&held](std::string_view text) { held.append(text); }, options, file_system_);
    if (summary.written) {
      StreamSink(stream, name)(held);
      FlushStream(stream, name);
    }
    return summary;
  }

  // The per-file report: warnings, then the outcome.
  void ReportScramble(const ScrambleSummary& summary, const Target& target) {
    PrintWarnings(summary.warnings);
    if (!summary.written) {
      Fail(DiagnosticText(summary.source, 0,
                          target.kind == Target::Kind::kNowhere && command_line_.action == Action::kCheck
                              ? "--werror makes its warnings errors"
                              : "nothing written: --werror makes its warnings errors"));
      return;
    }
    strings_ += summary.strings;
    std::string line = Shown(summary.source);
    if (target.kind != Target::Kind::kNowhere) line += " -> " + Shown(target.path);
    line += ": " + Plural(summary.strings, "string");
    if (command_line_.verbosity == Verbosity::kVerbose) {
      line += " (count " + std::to_string(summary.count) + ", " + Plural(static_cast<std::int64_t>(summary.bytes), "byte") +
              " of text read)";
    }
    const bool check = target.kind == Target::Kind::kNowhere;
    PrintResult(line, check, target.kind == Target::Kind::kStandardOutput);
  }

  // A success line: on standard output, unless that carries a file; then,
  // like a check's, only when verbose, and a file's on standard error.
  void PrintResult(const std::string& line, bool only_when_verbose, bool output_carries_file) {
    if (command_line_.verbosity == Verbosity::kQuiet) return;
    if ((only_when_verbose || output_carries_file) && command_line_.verbosity != Verbosity::kVerbose) return;
    (output_carries_file ? err_ : out_) << line << '\n';
  }

  void Unscramble() {
    ++files_;
    const fs::path input = SourcePath(command_line_.files.front());
    const Target target = command_line_.output ? NamedTarget(*command_line_.output)
                                               : Target{Target::Kind::kStandardOutput, kStandardOutputName};
    try {
      UnscrambleSummary summary;
      if (target.kind == Target::Kind::kReplacedFile) {
        RefuseTargetThatIsASource(input, target.path, "the output");
        summary = UnscrambleLanguageFile(input, target.path, command_line_.settings, command_line_.code_pages,
                                         file_system_);
      } else if (target.kind == Target::Kind::kStream) {
        summary.strings = IntoStream(target.path, [&](std::ostream& stream) {
          return UnscrambleLanguageFile(input, StreamSink(stream, target.path), command_line_.settings,
                                        command_line_.code_pages, file_system_);
        });
      } else {
        summary.strings = UnscrambleLanguageFile(input, StreamSink(out_, target.path), command_line_.settings,
                                                 command_line_.code_pages, file_system_);
        FlushStream(out_, target.path);
      }
      PrintWarnings(summary.warnings);
      strings_ += summary.strings;
      PrintResult(Shown(input) + " -> " + Shown(target.path) + ": " + Plural(summary.strings, "string"), true,
                  target.kind == Target::Kind::kStandardOutput);
    } catch (const Error& error) {
      if (error.kind() == ErrorKind::kDamagedFile) {
        Fail(error.what() + std::string(kDamagedFileHint));
      } else {
        Fail(error);
      }
    } catch (const std::exception&) {
      Fail(std::current_exception(), input);
    }
  }

  void PrintWarnings(const std::vector<Warning>& warnings) {
    for (const Warning& warning : warnings) {
      err_ << DiagnosticText(warning.path, warning.line, "warning: " + warning.message) << '\n';
    }
  }

  void Fail(const std::string& message) {
    ++failed_;
    err_ << message << '\n';
  }

  void Fail(const Error& error) {
    if (error.path() == kStandardOutputName) output_failure_reported_ = true;
    Fail(std::string(error.what()));
  }

  void Fail(const std::exception_ptr& failure, const fs::path& file) { Fail(ErrorOf(failure, file)); }

  const CommandLine& command_line_;
  StandardStreamsFileSystem file_system_;
  std::optional<FileIdentity> input_file_;
  // The files that the sources of this call are, found by identity: a
  // call may have thousands.
  std::multimap<FileIdentity, fs::path> sources_;
  std::ostream& out_;
  std::ostream& err_;
  std::int64_t files_ = 0;
  std::int64_t strings_ = 0;
  std::int64_t failed_ = 0;
  bool output_failure_reported_ = false;
  std::vector<Queued> queued_;
  // The targets to be replaced so far, each with its source.
  std::map<fs::path, fs::path> targets_;
};

int Dispatch(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err, std::istream& in,
             const StandardStreamFiles& files, FileSystem& file_system, bool& output_failure_reported) {
  CommandLine command_line;
  try {
    command_line = ParseCommandLine(ExpandResponseFiles(arguments, FileSystem::Default()));
  } catch (const UsageError& error) {
    return ReportUsageError(err, error);
  }
  switch (command_line.action) {
    case Action::kHelp:
      out << HelpText();
      return kExitSuccess;
    case Action::kVersion:
      out << VersionText();
      return kExitSuccess;
    case Action::kExport:
    case Action::kImport:
      return RunExchange(command_line, in, out, err, files);
    case Action::kScramble:
    case Action::kCheck:
    case Action::kUnscramble:
    {
      Session session(command_line, in, out, err, files, file_system);
      const int status = session.Run();
      output_failure_reported = session.output_failure_reported();
      return status;
    }
  }
  return kExitUsage;
}

}  // namespace

int ReportUsageError(std::ostream& err, const UsageError& error) {
  err << "lgz: " << error.what() << "\nTry 'lgz --help' for more information.\n";
  return kExitUsage;
}

int Run(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err, std::istream& in,
        const StandardStreamFiles& files, FileSystem& file_system) {
  bool output_failure_reported = false;
  int status = kExitFailure;
  try {
    status = Dispatch(arguments, out, err, in, files, file_system, output_failure_reported);
  } catch (const std::exception& error) {
    // Memory that ran out where no file is concerned: while the arguments
    // were parsed, or a report was made. The run ends there, as a failure.
    err << "lgz: " << error.what() << '\n';
  }
  // Every line that lgz meant to print must have reached its stream, as with
  // GNU tools: a full disk or a closed standard output is a failure. When a
  // write has already failed (a long text is written at once), errno still
  // tells why.
  if (out) errno = 0;
  if (!out.flush() && !output_failure_reported) {
    ReportOutputFailure(err, errno);
    status = FailedAtTheEnd(status);
  }
  if (!err.flush()) status = FailedAtTheEnd(status);
  return status;
}

}  // namespace lgz::cli

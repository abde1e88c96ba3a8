/*
 * Carries out export and import: a check of the operands first, then a session that turns the
 * command line into the options of the exchange functions and reports what came of them.
 * CheckExchangeOperands has to pass before RunExchange, since the session dereferences the
 * reference, the output and the first file without looking. The strings go to a path or, for "-",
 * through a sink into the output stream. Failures, thrown or listed in the import summary, meet in
 * one flag, which decides the exit status.
 */
#include "cli/exchange_commands.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <iomanip>
#include <sstream>

#include "format/error.h"
#include "format/path_text.h"
#include "format/printable.h"
#include "jobs/exchange/export_strings.h"
#include "jobs/exchange/formats.h"
#include "jobs/exchange/import_strings.h"

namespace lgz::cli {
namespace {

namespace fs = std::filesystem;
using exchange::Format;

// No --format gives nullopt and leaves the choice to the caller: export goes by the output's name,
// import passes the absence on. A name that is no format throws.
std::optional<Format> NamedFormat(const CommandLine& command_line) {
  if (!command_line.format) return std::nullopt;
  const std::optional<Format> format = exchange::FormatNamed(*command_line.format);
  if (!format) throw UsageError("--format takes po, xliff or csv, not '" + Printable(*command_line.format) + "'");
  return format;
}

// The time of the PO header: SOURCE_DATE_EPOCH's where it is set, so that a
// build that makes a template makes the same bytes each time.
std::string RevisionDate() {
  using namespace std::chrono;
  sys_seconds now = floor<seconds>(system_clock::now());
  // NOLINTNEXTLINE(concurrency-mt-unsafe): read once, before any thread starts
  if (const char* epoch = std::getenv("SOURCE_DATE_EPOCH"); epoch != nullptr && *epoch != '\0') {
    char* end = nullptr;
    const long long seconds_since = std::strtoll(epoch, &end, 10);
    // The value counts when digits are all there is up to its end: "86400" gives 1970-01-02
    // 00:00+0000, while "86400x" leaves the current time in place.
    if (*end == '\0') now = sys_seconds(seconds(seconds_since));
  }
  // Rounding down rather than towards zero keeps the time of day positive before 1970 too: -1
  // second becomes 1969-12-31 23:59.
  const sys_days day = floor<days>(now);
  const year_month_day date(day);
  const hh_mm_ss time(now - day);
  std::ostringstream text;
  // The fill character stays set, but a width holds for one output, so it is given again before
  // every field. The casts are needed because the calendar types print in their own way, a month
  // as its name.
  text << std::setfill('0') << static_cast<int>(date.year()) << '-' << std::setw(2)
       << static_cast<unsigned>(date.month()) << '-' << std::setw(2) << static_cast<unsigned>(date.day()) << ' '
       << std::setw(2) << time.hours().count() << ':' << std::setw(2) << time.minutes().count() << "+0000";
  return text.str();
}

std::string Shown(const fs::path& path) { return Printable(PathText(path), kMaxPrintablePath); }

// One run of one command. It keeps references to the command line and the streams, so these must
// outlive it, and the failure flag is never reset, so a second run would start as failed.
class ExchangeSession {
 public:
  ExchangeSession(const CommandLine& command_line, std::istream& in, std::ostream& out, std::ostream& err,
                  const StandardStreamFiles& files)
      : command_line_(command_line), file_system_(in, files), out_(out), err_(err) {}

  int Run() {
    // The file named in the verbose line and handed to ErrorOf: for export the reference, as the
    // translation may be absent there, for import its one file.
    const fs::path input = command_line_.action == Action::kExport
                               ? PathFromText(*command_line_.reference)
                               : PathFromText(command_line_.files.front());
    try {
      const std::int32_t strings = command_line_.action == Action::kExport ? Export() : Import();
      // Import records its errors without throwing, so the flag must be looked at before the
      // result line, which would otherwise report a success.
      if (failed_) return kFailure;
      if (command_line_.verbosity == Verbosity::kVerbose) {
        err_ << Shown(input) << " -> " << Shown(Output()) << ": " << strings << (strings == 1 ? " string" : " strings")
             << '\n';
      }
    } catch (const std::exception&) {
      Fail(ErrorOf(std::current_exception(), input));
    }
    return failed_ ? kFailure : kSuccess;
  }

 private:
  static constexpr int kSuccess = 0;
  static constexpr int kFailure = 1;

  bool ToStandardOutput() const { return *command_line_.output == kStandardStream; }
  fs::path Output() const { return ToStandardOutput() ? fs::path("standard output") : PathFromText(*command_line_.output); }

  std::int32_t Export() {
    exchange::ExportOptions options;
    options.reference = PathFromText(*command_line_.reference);
    if (!command_line_.files.empty()) options.translation = PathFromText(command_line_.files.front());
    // --format wins, then the ending of the output's name, then PO. After CheckExchangeOperands
    // one of the first two has an answer.
    options.format = NamedFormat(command_line_).value_or(exchange::FormatOfName(Output()).value_or(Format::kPo));
    if (!command_line_.code_pages.from.empty()) options.encoding = command_line_.code_pages.from;
    options.source_language = command_line_.source_language;
    options.language = command_line_.language;
    options.revision_date = RevisionDate();
    options.generator = "lgz " LGZ_VERSION;
    if (ToStandardOutput()) return exchange::ExportStrings(options, Sink(), file_system_);
    std::vector<Warning> warnings;
    const std::int32_t strings = exchange::ExportStrings(options, Output(), warnings, file_system_);
    PrintWarnings(warnings);
    return strings;
  }

  std::int32_t Import() {
    exchange::ImportOptions options;
    options.input = PathFromText(command_line_.files.front());
    // Unlike in export, the format may stay unset here; CheckExchangeOperands lets that pass for
    // import.
    options.format = NamedFormat(command_line_);
    if (command_line_.reference) options.reference = PathFromText(*command_line_.reference);
    if (!command_line_.code_pages.from.empty()) options.reference_encoding = command_line_.code_pages.from;
    if (!command_line_.code_pages.to.empty()) options.encoding = command_line_.code_pages.to;
    options.fill = command_line_.fill;
    options.leave_out_fuzzy = command_line_.no_fuzzy;
    options.warnings_are_errors = command_line_.warnings_are_errors;
    const exchange::ImportSummary summary = ToStandardOutput()
                                                ? exchange::ImportStrings(options, Sink(), file_system_)
                                                : exchange::ImportStrings(options, Output(), file_system_);
    PrintWarnings(summary.warnings);
    // The errors follow the warnings, and one closing line says that no output was made. The count
    // returned below is then ignored, because Fail has set the flag.
    for (const Error& error : summary.errors) Fail(error);
    if (!summary.errors.empty()) err_ << Shown(options.input) << ": nothing written\n";
    return summary.strings;
  }

  // The function returned holds `this`, so it must not be kept beyond the session. It throws on
  // failure, which Run turns into a message and status 1.
  TextSink Sink() {
    return [this](std::string_view text) {
      // Cleared so that an errno left by an earlier call is not given as the reason. If it is
      // still 0 after a failed write, the message goes without one. Flushing every piece brings a
      // failure out here instead of at some later write.
      errno = 0;
      if (!out_.write(text.data(), static_cast<std::streamsize>(text.size())) || !out_.flush()) {
        throw Error(Output(), "cannot write" + (errno == 0 ? std::string() : ": " + SystemMessage(errno)));
      }
    };
  }

  void PrintWarnings(const std::vector<Warning>& warnings) {
    for (const Warning& warning : warnings) {
      err_ << DiagnosticText(warning.path, warning.line, "warning: " + warning.message) << '\n';
    }
  }

  void Fail(const Error& error) {
    failed_ = true;
    err_ << error.what() << '\n';
  }

  const CommandLine& command_line_;
  StandardStreamsFileSystem file_system_;
  std::ostream& out_;
  std::ostream& err_;
  bool failed_ = false;
};

}  // namespace

// Order matters: the output is dereferenced in the later checks, after the one that makes sure it
// is there.
void CheckExchangeOperands(const CommandLine& command_line) {
  const bool exporting = command_line.action == Action::kExport;
  const std::string command = exporting ? "'export'" : "'import'";
  if (exporting && !command_line.reference) throw UsageError("'export' needs --reference, the source translated from");
  if (exporting && command_line.files.size() > 1) {
    throw UsageError("'export' takes at most one translation; without one it writes a template");
  }
  if (!exporting && command_line.files.size() != 1) throw UsageError("'import' takes exactly one file");
  if (!command_line.output) throw UsageError(command + " needs -o: the file to write, or '-' for standard output");
  if (command_line.output_directory) throw UsageError(command + " takes -o, not --output-dir");
  // Called for its exception alone, so that a wrong format name is a usage error before any file
  // is opened.
  NamedFormat(command_line);
  if (exporting && !command_line.format && *command_line.output == kStandardStream) {
    throw UsageError("'export -o -' needs --format: po, xliff or csv");
  }
  if (exporting && !command_line.format && !exchange::FormatOfName(PathFromText(*command_line.output))) {
    throw UsageError("the name of -o does not say the format (.po, .pot, .xlf, .xliff, .csv); give --format");
  }
  if (exporting && !command_line.code_pages.to.empty()) {
    throw UsageError("'export' writes UTF-8: it takes --from-code, the sources' code page, not --to-code");
  }
  if (exporting && (command_line.fill || command_line.no_fuzzy)) {
    throw UsageError("--fill and --no-fuzzy are for 'import'");
  }
  if (!exporting && command_line.fill && !command_line.reference) {
    throw UsageError("--fill takes the reference's strings: give --reference");
  }
}

int RunExchange(const CommandLine& command_line, std::istream& in, std::ostream& out, std::ostream& err,
                const StandardStreamFiles& files) {
  return ExchangeSession(command_line, in, out, err, files).Run();
}

}  // namespace lgz::cli

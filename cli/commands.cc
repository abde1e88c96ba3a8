#include "cli/commands.h"

#include <exception>
#include <functional>
#include <string_view>

#include "conversion/atomic_file.h"
#include "conversion/convert_language_file.h"
#include "conversion/error.h"
#include "conversion/scrambled_file_reader.h"
#include "conversion/source_writer.h"

namespace lgz::cli {
namespace {

// Output is passed on in pieces of about this size, so that unscrambling a
// large file needs little memory.
constexpr std::size_t kOutputChunk = 1 << 20;

std::string Strings(std::int32_t count) { return std::to_string(count) + (count == 1 ? " string" : " strings"); }

int Scramble(const CommandLine& command_line, std::ostream& out, std::ostream& err) {
  int status = kExitSuccess;
  for (const std::string& source : command_line.files) {
    const std::filesystem::path path(source);
    try {
      const ConversionSummary summary =
          ConvertLanguageFile(path.parent_path(), path.filename().string(), command_line.settings);
      out << summary.source.string() << " -> " << summary.target.string() << ": " << Strings(summary.strings)
          << '\n';
    } catch (const Error& error) {
      err << error.what() << '\n';
      status = kExitFailure;
    } catch (const std::exception& error) {
      err << source << ": " << error.what() << '\n';
      status = kExitFailure;
    }
  }
  return status;
}

void WriteSource(ScrambledFileReader& reader, const std::function<void(std::string_view)>& write) {
  std::string text;
  const std::int32_t count = reader.ReadCount();
  AppendCountLine(text, count);
  // 64 bits, so that counting past the largest count cannot overflow.
  for (std::int64_t number = 1; number <= count; ++number) {
    AppendStringLine(text, reader.ReadRecord(number));
    if (text.size() >= kOutputChunk) {
      write(text);
      text.clear();
    }
  }
  write(text);
}

int Unscramble(const CommandLine& command_line, std::ostream& out, std::ostream& err) {
  const std::filesystem::path input(command_line.files.front());
  try {
    ScrambledFileReader reader(command_line.settings);
    reader.Open(input);
    if (command_line.output) {
      // Written beside its name first, so a damaged input never costs the
      // user an existing file.
      AtomicFile file(FileSystem::Default(), *command_line.output);
      WriteSource(reader, [&file](std::string_view text) { file.Append(text); });
      file.Commit();
    } else {
      WriteSource(reader, [&out](std::string_view text) {
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
      });
      if (!out.flush()) throw Error("standard output", "cannot write the language source");
    }
    return kExitSuccess;
  } catch (const Error& error) {
    err << error.what() << '\n';
    return kExitFailure;
  } catch (const std::exception& error) {
    err << input.string() << ": " << error.what() << '\n';
    return kExitFailure;
  }
}

}  // namespace

int Run(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
  CommandLine command_line;
  try {
    command_line = ParseCommandLine(arguments);
  } catch (const UsageError& error) {
    err << "lgz: " << error.what() << "\nTry 'lgz --help' for more information.\n";
    return kExitUsage;
  }
  switch (command_line.action) {
    case Action::kHelp:
      out << HelpText();
      return kExitSuccess;
    case Action::kVersion:
      out << VersionText();
      return kExitSuccess;
    case Action::kScramble:
      return Scramble(command_line, out, err);
    case Action::kUnscramble:
      return Unscramble(command_line, out, err);
  }
  return kExitUsage;
}

}  // namespace lgz::cli

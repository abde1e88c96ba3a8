#include "cli/command_line.h"

#include <charconv>
#include <cstdint>
#include <limits>
#include <sstream>
#include <utility>

namespace lgz::cli {
namespace {

std::string Hex(unsigned value) {
  std::ostringstream text;
  text << "0x" << std::uppercase << std::hex << value;
  return text.str();
}

// Whole numbers with an optional sign, in decimal or, when `hex_allowed`,
// after "0x"; nothing else, not even spaces.
std::optional<long long> ParseNumber(std::string_view text, bool hex_allowed) {
  bool negative = false;
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  int base = 10;
  if (hex_allowed && text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    text.remove_prefix(2);
  }
  if (text.empty() || text.front() == '-' || text.front() == '+') return std::nullopt;
  long long value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return negative ? -value : value;
}

std::uint8_t ParseKey(const std::string& text) {
  const auto value = ParseNumber(text, true);
  if (!value || *value < 0 || *value > std::numeric_limits<std::uint8_t>::max()) {
    throw UsageError("the key must be a whole number from 0 to 255 (decimal, or hex after 0x), not '" + text + "'");
  }
  return static_cast<std::uint8_t>(*value);
}

std::int16_t ParseBias(const std::string& text) {
  const auto value = ParseNumber(text, false);
  if (!value || *value < std::numeric_limits<std::int16_t>::min() ||
      *value > std::numeric_limits<std::int16_t>::max()) {
    throw UsageError("the bias must be a whole number from -32768 to 32767, not '" + text + "'");
  }
  return static_cast<std::int16_t>(*value);
}

// Walks the arguments, splitting "--name=value" and "-oOUT" so that each
// option's value is taken the same way whichever form was used.
class ArgumentCursor {
 public:
  explicit ArgumentCursor(const std::vector<std::string>& arguments) : arguments_(arguments) {}

  bool Done() const { return next_ >= arguments_.size(); }
  const std::string& Take() { return arguments_[next_++]; }

  std::string TakeValue(const std::string& option, std::optional<std::string>& attached) {
    std::string value;
    if (attached) {
      value = *std::exchange(attached, std::nullopt);
    } else if (!Done()) {
      value = Take();
    }
    if (value.empty()) throw UsageError("option '" + option + "' needs a value");
    return value;
  }

 private:
  const std::vector<std::string>& arguments_;
  std::size_t next_ = 0;
};

Action ParseAction(const std::string& word) {
  if (word == "scramble") return Action::kScramble;
  if (word == "unscramble") return Action::kUnscramble;
  throw UsageError("unknown command '" + word + "'; the commands are 'scramble' and 'unscramble'");
}

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
  CommandLine command_line;
  bool help = false;
  bool version = false;
  std::vector<std::string> positional;
  ArgumentCursor cursor(arguments);
  bool options_ended = false;
  while (!cursor.Done()) {
    const std::string& argument = cursor.Take();
    if (options_ended || argument == "-" || argument.empty() || argument.front() != '-') {
      positional.push_back(argument);
      continue;
    }
    if (argument == "--") {
      options_ended = true;
      continue;
    }
    std::string name = argument;
    std::optional<std::string> attached;
    if (argument.rfind("--", 0) == 0) {
      if (const auto equals = argument.find('='); equals != std::string::npos) {
        name = argument.substr(0, equals);
        attached = argument.substr(equals + 1);
      }
    } else if (argument.size() > 2) {
      name = argument.substr(0, 2);
      attached = argument.substr(2);
    }
    if (name == "-h" || name == "--help") {
      help = true;
    } else if (name == "-V" || name == "--version") {
      version = true;
    } else if (name == "--key") {
      command_line.settings.key = ParseKey(cursor.TakeValue(name, attached));
    } else if (name == "--bias") {
      command_line.settings.bias = ParseBias(cursor.TakeValue(name, attached));
    } else if (name == "-o" || name == "--output") {
      command_line.output = cursor.TakeValue(name, attached);
    } else {
      throw UsageError("unknown option '" + name + "'");
    }
    if (attached) throw UsageError("option '" + name + "' takes no value");
  }

  if (help) return CommandLine{Action::kHelp, command_line.settings, {}, std::nullopt};
  if (version) return CommandLine{Action::kVersion, command_line.settings, {}, std::nullopt};
  if (positional.empty()) throw UsageError("no command given");
  command_line.action = ParseAction(positional.front());
  command_line.files.assign(positional.begin() + 1, positional.end());

  if (command_line.action == Action::kScramble) {
    if (command_line.files.empty()) throw UsageError("'scramble' needs at least one language source");
    if (command_line.output) throw UsageError("'scramble' writes each file beside its source and takes no -o");
  } else if (command_line.files.size() != 1) {
    throw UsageError("'unscramble' takes exactly one scrambled language file");
  }
  return command_line;
}

std::string HelpText() {
  return "Usage: lgz [OPTION]... scramble SOURCE...\n"
         "       lgz [OPTION]... unscramble FILE [-o OUT]\n"
         "\n"
         "Turns language sources (text files of strings) into scrambled language files,\n"
         "and back.\n"
         "\n"
         "Commands:\n"
         "  scramble SOURCE...   scramble each language source into the file beside\n"
         "                       it: the name less its last three bytes,\n"
         "                       then \"lgz\" (FR.TXT gives FR.lgz)\n"
         "  unscramble FILE      write a language source holding FILE's count and\n"
         "                       strings, which scrambles back to the same bytes\n"
         "\n"
         "Options:\n"
         "  -o, --output OUT     unscramble into OUT instead of standard output\n"
         "      --key K          scramble key, 0 to 255, decimal or 0x hex\n"
         "                       (built in: " +
         Hex(ScrambleKey) +
         ")\n"
         "      --bias B         length bias, -32768 to 32767 (built in: " +
         std::to_string(LengthBias) +
         ")\n"
         "  -h, --help           show this help and exit\n"
         "  -V, --version        show the version and built-in settings and exit\n"
         "      --               end the options; later arguments are files\n"
         "\n"
         "Exit status: 0 when every file was done, 1 when any failed,\n"
         "2 when the command line was wrong.\n";
}

std::string VersionText() {
  return "lgz " LGZ_VERSION "\n"
         "ScrambleKey " +
         Hex(ScrambleKey) + " (" + std::to_string(ScrambleKey) + "), LengthBias " + std::to_string(LengthBias) +
         "\n";
}

}  // namespace lgz::cli

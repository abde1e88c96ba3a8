/*
 * Turns the argument list into one checked CommandLine and builds the help and version texts.
 * Option handlers write straight into the result while ParseOptions walks the arguments; the words
 * left over give the command and its files. Those are then checked against the command, operands
 * first and code pages last, so that the commands themselves can rely on the combinations allowed
 * here. A mistake of the user is thrown as UsageError, with a text meant to be printed as it is.
 */
#include "cli/command_line.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <sstream>
#include <system_error>
#include <utility>

#include "cli/exchange_commands.h"
#include "cli/options.h"
#include "format/path_text.h"
#include "format/printable.h"
#include "platform/program_folder.h"

namespace lgz::cli {
namespace {

// The parameter is unsigned because a stream would print an 8-bit key as a character. The prefix
// is written as plain text since std::uppercase would turn one made by std::showbase into "0X".
// Digits are not padded: 171 gives "0xAB" and 5 gives "0x5".
std::string Hex(unsigned value) {
  std::ostringstream text;
  text << "0x" << std::uppercase << std::hex << value;
  return text.str();
}

// Whole numbers with an optional sign, in decimal or, when `hex_allowed`,
// after "0x"; nothing else, not even spaces.
std::optional<long long> ParseNumber(std::string_view text, bool hex_allowed) {
  bool negative = false;
  // The sign is taken off by hand because std::from_chars accepts a minus but no plus, and because
  // it stands before the prefix: "-0x10" is read as -16.
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  int base = 10;
  // At least one character must follow the prefix. A bare "0x" therefore stays decimal, where
  // parsing stops at the 'x' and the test of `end` refuses it.
  if (hex_allowed && text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    text.remove_prefix(2);
  }
  // One sign is already gone, and std::from_chars would accept another minus: without this test
  // "--5" would come out as 5, and "0x-5" as -5.
  if (text.empty() || text.front() == '-' || text.front() == '+') return std::nullopt;
  long long value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  // A number too large for long long sets `error`; trailing characters, as in "12a", leave `end`
  // short of the end of the text. Both are refused rather than cut to what could be read.
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  // `value` is zero or positive here, so negating it cannot overflow.
  return negative ? -value : value;
}

// The range is tested on the long long, before the cast, which would otherwise wrap 256 to 0.
// "0xFF" and "255" both give 255, and "-1" is refused.
std::uint8_t ParseKey(const std::string& text) {
  const auto value = ParseNumber(text, true);
  if (!value || *value < 0 || *value > std::numeric_limits<std::uint8_t>::max()) {
    throw UsageError("the key must be a whole number from 0 to 255 (decimal, or hex after 0x), not '" +
                     Printable(text) + "'");
  }
  return static_cast<std::uint8_t>(*value);
}

// Hexadecimal is not accepted, so "0x10" fails at its 'x'. "-32768" passes because 32768 is read
// as a long long and negated before the range is tested.
std::int16_t ParseBias(const std::string& text) {
  const auto value = ParseNumber(text, false);
  if (!value || *value < std::numeric_limits<std::int16_t>::min() ||
      *value > std::numeric_limits<std::int16_t>::max()) {
    throw UsageError("the bias must be a whole number from -32768 to 32767, not '" + Printable(text) + "'");
  }
  return static_cast<std::int16_t>(*value);
}

// Commands must match exactly, in lower case and in full, unlike long options, which may be
// shortened. Help and version have no word here: they are reached through their options alone.
Action ParseAction(const std::string& word) {
  if (word == "scramble") return Action::kScramble;
  if (word == "check") return Action::kCheck;
  if (word == "unscramble") return Action::kUnscramble;
  if (word == "export") return Action::kExport;
  if (word == "import") return Action::kImport;
  throw UsageError("unknown command '" + Printable(word) +
                   "'; the commands are 'scramble', 'check', 'unscramble', 'export' and 'import'");
}

// Returns the error instead of throwing it, so that the `throw` stays visible where the check
// fails.
UsageError UnreadableSourceEncoding(const std::string& encoding, const std::string& why) {
  return UsageError("--from-code " + Printable(encoding) + ": " + why +
                    "; convert the file first, e.g. with iconv -t UTF-8");
}

// iconv is asked here, so that an unknown name is a mistake of the command
// line rather than a failure of every file.
void CheckCodePages(const CodePages& code_pages, Action action) {
  if (code_pages.empty()) return;
  if (code_pages.from.empty() || code_pages.to.empty()) {
    throw UsageError("--from-code and --to-code go together: give both");
  }
  // The handler below is for Error only; the UsageErrors thrown inside this block derive from
  // std::runtime_error and pass it by.
  try {
    // The recoder is a temporary, made only to see whether its constructor throws. The pair is
    // tried in the direction that the command will convert: from source to target, or back again
    // for unscramble.
    if (action == Action::kUnscramble) {
      CodePageRecoder(code_pages.to, code_pages.from);
    } else {
      CodePageRecoder(code_pages.from, code_pages.to);
    }
    // Sources are read, and unscramble writes them, byte by byte.
    if (!KeepsAsciiSeparators(code_pages.from)) {
      throw UnreadableSourceEncoding(code_pages.from,
                                     "language sources must keep commas, quotes, digits and line ends as single "
                                     "ASCII bytes (UTF-8 or a single-byte code page)");
    }
    // Plain ASCII text can look harmless in such an encoding and still not be readable bytewise.
    // ISO-2022-JP, for one, writes two-byte characters with bytes 0x21 to 0x7E after an escape
    // sequence, and the quote (0x22) and comma (0x2C) lie in that range.
    if (HasShiftStates(code_pages.from)) {
      throw UnreadableSourceEncoding(code_pages.from,
                                     "it has shift states, in which the bytes of a character can be quotes, commas "
                                     "or line ends, and language sources are read byte by byte");
    }
  } catch (const Error& error) {
    // Other kinds of error are no mistake in the command line. They go on unchanged to Run(),
    // which reports them and ends with the failure status instead of the usage one.
    if (error.kind() != ErrorKind::kUnknownCodePage) throw;
    throw UsageError(Printable(error.message()));
  }
}

// Holds the rules for scramble, check and unscramble; export and import have
// CheckExchangeOperands. The first rule broken is the one reported. Each command's branch returns
// early, so the tests after the one for check concern scramble alone.
void CheckOperands(const CommandLine& command_line) {
  const auto& files = command_line.files;
  const std::string command = command_line.action == Action::kScramble ? "scramble"
                              : command_line.action == Action::kCheck  ? "check"
                                                                       : "unscramble";
  if (command_line.action == Action::kUnscramble) {
    // Session::Unscramble takes files.front() without looking, so this count is its precondition.
    if (files.size() != 1) throw UsageError("'unscramble' takes exactly one scrambled language file");
    if (command_line.output_directory) throw UsageError("'unscramble' takes -o, not --output-dir");
    return;
  }
  if (files.empty()) throw UsageError("'" + command + "' needs at least one language source");
  // The first read uses the stream up, and a second would have nothing left to read. The
  // comparison is by text, as the elements are std::string.
  if (std::count(files.begin(), files.end(), kStandardStream) > 1) {
    throw UsageError("standard input ('-') can be read only once");
  }
  if (command_line.action == Action::kCheck) {
    if (command_line.output || command_line.output_directory) {
      throw UsageError("'check' writes nothing and takes neither -o nor --output-dir");
    }
    return;
  }
  if (command_line.output && command_line.output_directory) {
    throw UsageError("-o and --output-dir exclude each other");
  }
  // With several sources, each would write to the same target in turn. The empty list was refused
  // above, so this means two or more.
  if (command_line.output && files.size() != 1) {
    throw UsageError("-o names the target of one source; use --output-dir for several");
  }
  // Targets in a folder are named after their source's file name, which "-" does not have.
  // `scramble - -o FR.lgz` is fine, and `scramble -` alone writes to standard output.
  if (command_line.output_directory &&
      std::find(files.begin(), files.end(), kStandardStream) != files.end()) {
    throw UsageError("standard input has no name to give its target in --output-dir; use -o");
  }
}

// The home page known when lgz was built, else its README where the
// program's install put it. A program run where it was built finds a copy
// in the same place, so that no path of the build machine is compiled in.
std::string HomePage() {
  if (*LGZ_HOME_PAGE != '\0') return LGZ_HOME_PAGE;
  // The path is normalized by its text alone, without touching the disk, so the README need not
  // exist: "/usr/bin" joined with "../share/README" becomes "/usr/share/README".
  return PathText((ProgramFolder() / PathFromText(LGZ_README_FROM_PROGRAM)).lexically_normal());
}

}  // namespace

// Expects response files to be expanded already, as Dispatch does. The steps depend on their
// order: help and version are settled before a command is demanded, and the command must be known
// before operands and code pages can be judged.
CommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
  CommandLine command_line;
  bool help = false;
  bool version = false;
  // Makes a handler that stores a fixed value and ignores its argument, so that options without a
  // value fit the same signature. The captured reference is bound to the caller's variable, not to
  // the parameter, and so outlives this call.
  const auto flag = [](auto& field, auto value) { return [&field, value](const std::string&) { field = value; }; };
  // Storing into an optional keeps an option given with an empty value distinct from one not given
  // at all.
  const auto text = [](std::optional<std::string>& field) {
    return [&field](const std::string& value) { field = value; };
  };
  // Each entry has the short name ('\0' for none), the long name, whether a value follows, and the
  // handler. Handlers refer to the locals above, so the table must not outlive this function. Keys
  // and biases are parsed in theirs, so "--key=300" is refused even beside --help. Quiet and
  // verbose share one field, where the handler run last decides. A new option also needs its lines
  // in HelpText().
  const std::vector<OptionSpec> options = {
      {'h', "help", false, flag(help, true)},
      {'V', "version", false, flag(version, true)},
      {'\0', "key", true, [&](const std::string& value) { command_line.settings.key = ParseKey(value); }},
      {'\0', "bias", true, [&](const std::string& value) { command_line.settings.bias = ParseBias(value); }},
      {'o', "output", true, text(command_line.output)},
      {'\0', "output-dir", true, text(command_line.output_directory)},
      {'\0', "from-code", true, [&](const std::string& value) { command_line.code_pages.from = value; }},
      {'\0', "to-code", true, [&](const std::string& value) { command_line.code_pages.to = value; }},
      {'q', "quiet", false, flag(command_line.verbosity, Verbosity::kQuiet)},
      {'v', "verbose", false, flag(command_line.verbosity, Verbosity::kVerbose)},
      {'\0', "statistics", false, flag(command_line.statistics, true)},
      {'\0', "werror", false, flag(command_line.warnings_are_errors, true)},
      {'\0', "reference", true, text(command_line.reference)},
      {'\0', "format", true, text(command_line.format)},
      {'\0', "language", true, [&](const std::string& value) { command_line.language = value; }},
      {'\0', "source-language", true, [&](const std::string& value) { command_line.source_language = value; }},
      {'\0', "fill", false, flag(command_line.fill, true)},
      {'\0', "no-fuzzy", false, flag(command_line.no_fuzzy, true)},
      {'\0', "no-sync", false, flag(command_line.sync, false)},
  };
  const std::vector<std::string> positional = ParseOptions(arguments, options);

  // Help wins when both are given. Starting again from a fresh CommandLine drops whatever other
  // options had set, and neither a command nor operands are looked at.
  if (help || version) {
    command_line = CommandLine();
    command_line.action = help ? Action::kHelp : Action::kVersion;
    return command_line;
  }
  if (positional.empty()) throw UsageError("no command given");
  command_line.action = ParseAction(positional.front());
  // The list is not empty here, so begin() + 1 is valid; it may leave no files, which the operand
  // checks judge for each command.
  command_line.files.assign(positional.begin() + 1, positional.end());
  if (command_line.action == Action::kExport || command_line.action == Action::kImport) {
    CheckExchangeOperands(command_line);
    // Each code page here is that of a language source, with UTF-8 beside it.
    for (const std::string& encoding : {command_line.code_pages.from, command_line.code_pages.to}) {
      // Here one code page may be given without the other, which CheckCodePages would refuse, so
      // each is paired with UTF-8. Passing kScramble tries the conversion towards UTF-8, whichever
      // of the two commands runs.
      if (!encoding.empty()) CheckCodePages({encoding, "UTF-8"}, Action::kScramble);
    }
    return command_line;
  }
  // Operands come first, so a wrong number of files is reported before iconv is asked about any
  // name.
  CheckOperands(command_line);
  CheckCodePages(command_line.code_pages, command_line.action);
  return command_line;
}

// The built-in key and bias are taken from their constants, so the text follows a change to them.
// The LGZ_ macros stand beside literals without a plus and must therefore be string literals
// themselves; HomePage() is joined at run time, since it may depend on where the program lies.
std::string HelpText() {
  return "Usage: lgz [OPTION]... scramble SOURCE...\n"
         "  or:  lgz [OPTION]... check SOURCE...\n"
         "  or:  lgz [OPTION]... unscramble FILE\n"
         "  or:  lgz [OPTION]... export --reference=REF [SOURCE] -o FILE\n"
         "  or:  lgz [OPTION]... import [--reference=REF] FILE -o SOURCE\n"
         "Turn language sources (text files of strings, *.TXT) into scrambled language\n"
         "files (.lgz), check them, or turn scrambled files back into sources; hand\n"
         "sources to translators' tools as PO, XLIFF or CSV, and take them back.\n"
         "\n"
         "Commands:\n"
         "  scramble SOURCE...   write each source's scrambled file beside it: the name\n"
         "                         less its last three bytes, then \"lgz\"\n"
         "                         (FR.TXT gives FR.lgz); SOURCE '-' reads standard\n"
         "                         input and writes standard output\n"
         "  check SOURCE...      read and check each source as scramble does, and write\n"
         "                         nothing\n"
         "  unscramble FILE      write the language source of FILE (standard input when\n"
         "                         '-') to standard output; scrambling it gives the same\n"
         "                         bytes again\n"
         "  export [SOURCE]      write the file for translators of REF and its\n"
         "                         translation SOURCE (none: a template) to FILE, its\n"
         "                         format from its extension (.po .pot .xlf .xliff\n"
         "                         .csv) or --format; each entry keeps its position\n"
         "  import FILE          write the language source of a PO, XLIFF or CSV file\n"
         "                         to SOURCE; with REF, check the source texts against\n"
         "                         it and restore what tools dropped or moved\n"
         "\n"
         "Options may stand before, between and after the operands; short ones may be\n"
         "bundled (-qv), and long ones shortened to any prefix that names one option.\n"
         "  -o, --output=OUT       write the one target to OUT ('-': standard output)\n"
         "      --output-dir=DIR   scramble: write each target into DIR under its usual\n"
         "                           name\n"
         "      --key=K            scramble key, 0 to 255, decimal or hex after 0x\n"
         "                           (built in: " +
         Hex(ScrambleKey) +
         ")\n"
         "      --bias=B           length bias, -32768 to 32767 (built in: " +
         std::to_string(LengthBias) +
         ")\n"
         "      --from-code=ENC    the sources' encoding, as iconv names it (UTF-8)\n"
         "      --to-code=ENC      the code page of the program that reads the files\n"
         "                           (CP1252); unscramble converts back\n"
         "      --werror           treat warnings as errors: nothing is written\n"
         "      --reference=REF    export, import: the source that was translated from\n"
         "      --format=FORMAT    export, import: po, xliff or csv\n"
         "      --language=LANG    export: the translation's language (fr, pt_BR)\n"
         "      --source-language=LANG  export: the reference's language (en)\n"
         "      --fill             import: an untranslated string takes REF's text\n"
         "      --no-fuzzy         import: leave out entries marked for review, rather\n"
         "                           than take them with a warning\n"
         "      --no-sync          replace each target whole, but leave it to the\n"
         "                           system to write to disk (as compilers do)\n"
         "  -q, --quiet            print nothing on success\n"
         "  -v, --verbose          also print what was read (count, strings, bytes)\n"
         "      --statistics       end with one summary line on standard error\n"
         "  -h, --help             display this help and exit\n"
         "  -V, --version          output version information and exit\n"
         "      --                 end the options; later arguments are files\n"
         "  @FILE                  the arguments in FILE, separated by white space; a\n"
         "                           part in double quotes keeps its spaces and line\n"
         "                           ends, \"\" in it standing for one quote\n"
         "\n"
         "Errors and warnings are printed on standard error as FILE:LINE: message.\n"
         "\n"
         "Exit status:\n"
         " 0  if every file was scrambled, checked, unscrambled, exported or imported,\n"
         " 1  if any failed, or an output could not be written,\n"
         " 2  if the command line was wrong.\n"
         "\n"
         "Report bugs to: " LGZ_BUG_REPORT
         "\n"
         "lgz home page: <" +
         HomePage() + ">\n";
}

// Shows the built-in values, whatever --key or --bias say: no command line reaches this function.
// The key appears in both notations, as the option accepts either; std::to_string prints it as a
// number, not as a character.
std::string VersionText() {
  return "lgz " LGZ_VERSION "\n"
         "ScrambleKey " +
         Hex(ScrambleKey) + " (" + std::to_string(ScrambleKey) + "), LengthBias " + std::to_string(LengthBias) +
         "\n"
         "Copyright (C) " LGZ_COPYRIGHT ".\n"
         "License " LGZ_LICENSE
         ".\n"
         "This is free software: you are free to change and redistribute it.\n"
         "There is NO WARRANTY, to the extent permitted by law.\n";
}

}  // namespace lgz::cli

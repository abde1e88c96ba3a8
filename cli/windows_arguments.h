#ifndef LGZ_CLI_WINDOWS_ARGUMENTS_H_
#define LGZ_CLI_WINDOWS_ARGUMENTS_H_

#include <string>
#include <string_view>
#include <vector>

// Windows only: the arguments of lgz.exe as a Windows program takes them.
// cmd.exe and PowerShell hand a program its command line whole, wildcards
// and quotes included: the program splits it and expands the wildcards
// itself, and only it can tell a quoted "*.TXT" from an unquoted one.
namespace lgz::cli {

// One argument of a command line. `pattern` when its last part (after the
// last '\' or '/') holds a '*' or '?' outside quotes.
struct CommandLineWord {
  std::wstring text;
  bool pattern = false;
};

// The arguments after the program's name, split by the rules of Microsoft's
// C runtime: blanks separate them outside quotes; 2N backslashes and a quote
// give N backslashes and start or end a quoted part, 2N+1 give N and a
// quote; "" inside a quoted part is a quote; other backslashes are
// themselves.
std::vector<CommandLineWord> SplitCommandLine(std::wstring_view command_line);

// The names that `pattern` matches in its folder, as the shell shows them:
// the folder as written, then each matching name, sorted without regard
// to letter case. '*' is any run of characters, '?' any one, the letter case
// ignored as the file system ignores it; "." and ".." are never matches.
// Throws UsageError naming the pattern when nothing matches.
std::vector<std::wstring> ExpandPattern(const std::wstring& pattern);

// The process's own arguments, split, expanded, and as text (PathText).
// Throws UsageError for an argument that is no text or a pattern that
// matches nothing.
std::vector<std::string> ProgramArguments();

}  // namespace lgz::cli

#endif  // LGZ_CLI_WINDOWS_ARGUMENTS_H_

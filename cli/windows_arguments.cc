#include "cli/windows_arguments.h"

#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <iterator>

#include "cli/command_line.h"
#include "format/error.h"
#include "format/path_text.h"
#include "format/printable.h"
#include "platform/windows_path.h"

namespace lgz::cli {
namespace {

bool IsBlank(wchar_t character) { return character == L' ' || character == L'\t'; }
bool IsSeparator(wchar_t character) { return character == L'\\' || character == L'/'; }
bool IsWildcard(wchar_t character) { return character == L'*' || character == L'?'; }

// The program's name ends at the first blank, or in quotes at the next quote;
// its backslashes are never escapes.
std::wstring_view AfterProgramName(std::wstring_view command_line) {
  std::size_t at = 0;
  bool quoted = false;
  for (; at < command_line.size() && (quoted || !IsBlank(command_line[at])); ++at) {
    if (command_line[at] == L'"') quoted = !quoted;
  }
  return command_line.substr(at);
}

// After a quote that starts or ends a quoted part, at `at`: "" inside one
// is a quote of its own, which the part goes on after. Returns whether what
// follows is quoted.
bool AfterQuote(std::wstring_view rest, std::size_t& at, bool quoted, std::wstring& text) {
  if (quoted && at < rest.size() && rest[at] == L'"') {
    text += rest[at++];
    return true;
  }
  return !quoted;
}

// The word that begins at `at`, which is left after it.
CommandLineWord ReadWord(std::wstring_view rest, std::size_t& at) {
  CommandLineWord word;
  bool quoted = false;
  // Whether the last part so far holds a wildcard outside quotes.
  bool wildcard = false;
  while (at < rest.size() && (quoted || !IsBlank(rest[at]))) {
    const std::size_t first = at;
    while (at < rest.size() && rest[at] == L'\\') ++at;
    const std::size_t backslashes = at - first;
    const bool before_quote = at < rest.size() && rest[at] == L'"';
    const std::size_t kept = before_quote ? backslashes / 2 : backslashes;
    word.text.append(kept, L'\\');
    wildcard = wildcard && kept == 0;
    if (at == rest.size() || (!quoted && IsBlank(rest[at]))) break;
    const wchar_t character = rest[at++];
    if (before_quote && backslashes % 2 == 0) {
      quoted = AfterQuote(rest, at, quoted, word.text);
      continue;
    }
    wildcard = (wildcard && !IsSeparator(character)) || (IsWildcard(character) && !quoted);
    word.text += character;
  }
  word.pattern = wildcard;
  return word;
}

// Whether all of `name` matches all of `pattern`, both folded. A '*' that
// fails to match is tried again one character further on, from the last one
// met only: no earlier '*' could do better.
bool Matches(std::wstring_view pattern, std::wstring_view name) {
  std::size_t at = 0;
  std::size_t in = 0;
  std::size_t star = std::wstring_view::npos;
  std::size_t star_in = 0;
  while (in < name.size()) {
    if (at < pattern.size() && (pattern[at] == L'?' || pattern[at] == name[in])) {
      ++at;
      ++in;
    } else if (at < pattern.size() && pattern[at] == L'*') {
      star = at++;
      star_in = in;
    } else if (star != std::wstring_view::npos) {
      at = star + 1;
      in = ++star_in;
    } else {
      return false;
    }
  }
  while (at < pattern.size() && pattern[at] == L'*') ++at;
  return at == pattern.size();
}

std::string Shown(const std::wstring& text) { return Printable(PathText(text), kMaxPrintablePath); }

}  // namespace

std::vector<CommandLineWord> SplitCommandLine(std::wstring_view command_line) {
  std::vector<CommandLineWord> words;
  const std::wstring_view rest = AfterProgramName(command_line);
  std::size_t at = 0;
  for (;;) {
    while (at < rest.size() && IsBlank(rest[at])) ++at;
    if (at == rest.size()) return words;
    words.push_back(ReadWord(rest, at));
  }
}

std::vector<std::wstring> ExpandPattern(const std::wstring& pattern) {
  const auto last_part = std::find_if(pattern.rbegin(), pattern.rend(), [](wchar_t character) {
                           return IsSeparator(character) || character == L':';
                         }).base();
  const std::wstring folder(pattern.begin(), last_part);
  const std::wstring wanted = FoldedCase(std::wstring(last_part, pattern.end()));
  std::vector<std::wstring> names;
  WIN32_FIND_DATAW found{};
  const HANDLE search = ::FindFirstFileExW(SystemName(folder + L"*").c_str(), FindExInfoBasic, &found,
                                           FindExSearchNameMatch, nullptr, 0);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      const std::wstring name = found.cFileName;
      if (name != L"." && name != L".." && Matches(wanted, FoldedCase(name))) names.push_back(folder + name);
    } while (::FindNextFileW(search, &found) != 0);
    ::FindClose(search);
  }
  if (names.empty()) throw UsageError("no file matches '" + Shown(pattern) + "'");
  std::sort(names.begin(), names.end(), [](const std::wstring& a, const std::wstring& b) {
    const int order = ::CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(),
                                             static_cast<int>(b.size()), TRUE);
    return order == CSTR_LESS_THAN || (order == CSTR_EQUAL && a < b);
  });
  return names;
}

std::vector<std::string> ProgramArguments() {
  std::vector<std::string> arguments;
  for (const CommandLineWord& word : SplitCommandLine(::GetCommandLineW())) {
    try {
      if (!word.pattern) {
        arguments.push_back(PathText(word.text));
        continue;
      }
      const std::vector<std::wstring> names = ExpandPattern(word.text);
      std::transform(names.begin(), names.end(), std::back_inserter(arguments),
                     [](const std::wstring& name) { return PathText(name); });
    } catch (const Error& error) {
      throw UsageError(error.what());
    }
  }
  return arguments;
}

}  // namespace lgz::cli

/*
 * Puts the arguments written in a file in the place of the "@name" that names it. Each such file
 * is read whole, then split at white space with regard to quotes. What comes out is not looked at
 * again, so an "@name" or a "--" inside a file does not affect the expansion. An unclosed quote or
 * an Error while reading becomes a UsageError that names the file.
 */
#include "cli/response_files.h"

#include <iterator>
#include <memory>

#include "cli/command_line.h"
#include "format/error.h"
#include "format/path_text.h"
#include "format/printable.h"

namespace lgz::cli {
namespace {

bool IsWhiteSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

std::string ReadWhole(ReadableFiles& files, const std::string& name) {
  try {
    const std::unique_ptr<SequentialFile> file = files.OpenForReading(PathFromText(name));
    std::string text;
    char block[1 << 14];
    for (std::size_t got = file->Read(block, sizeof block); got != 0; got = file->Read(block, sizeof block)) {
      text.append(block, got);
    }
    return text;
  } catch (const Error& error) {
    throw UsageError("the response file @" + Printable(name) + ": " + Printable(error.message()));
  }
}

}  // namespace

std::vector<std::string> ResponseFileArguments(std::string_view text, std::string_view name) {
  std::vector<std::string> arguments;
  std::size_t at = 0;
  while (true) {
    while (at < text.size() && IsWhiteSpace(text[at])) ++at;
    if (at == text.size()) return arguments;
    // Added before any character is read, so that a bare pair of quotes makes an empty argument.
    std::string& argument = arguments.emplace_back();
    while (at < text.size() && !IsWhiteSpace(text[at])) {
      if (text[at] != '"') {
        argument += text[at++];
        continue;
      }
      // A quoted part, to the quote that is not doubled.
      for (++at;; ++at) {
        if (at == text.size()) {
          throw UsageError("a quote in the response file @" + Printable(name) + " is not closed");
        }
        if (text[at] == '"') {
          // A doubled quote stands for one, and the second is skipped: "a""b" yields a"b. Quotes
          // may also open inside an argument: -o"my file" yields -omy file.
          if (at + 1 == text.size() || text[at + 1] != '"') break;
          ++at;
        }
        argument += text[at];
      }
      ++at;
    }
  }
}

std::vector<std::string> ExpandResponseFiles(const std::vector<std::string>& arguments, ReadableFiles& files) {
  std::vector<std::string> expanded;
  bool options_ended = false;
  for (const std::string& argument : arguments) {
    // A lone "@" is an ordinary argument, as is anything after "--".
    if (options_ended || argument.size() < 2 || argument.front() != '@') {
      options_ended = options_ended || argument == "--";
      expanded.push_back(argument);
      continue;
    }
    const std::string name = argument.substr(1);
    std::vector<std::string> inner = ResponseFileArguments(ReadWhole(files, name), name);
    expanded.insert(expanded.end(), std::make_move_iterator(inner.begin()), std::make_move_iterator(inner.end()));
  }
  return expanded;
}

}  // namespace lgz::cli

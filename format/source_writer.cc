/*
 * Appends to the caller's string without clearing it, so the count must go in before the strings.
 */
#include "format/source_writer.h"

namespace lgz {
namespace {

constexpr std::string_view kLineEnd = "\r\n";

}  // namespace

void AppendCountLine(std::string& source, std::int32_t count) {
  source += std::to_string(count);
  source += kLineEnd;
}

void AppendStringLine(std::string& source, std::string_view text) {
  source += '"';
  for (std::size_t quote = text.find('"'); quote != std::string_view::npos; quote = text.find('"')) {
    // The piece ends with the quote itself, so a"b gives "a""b".
    source.append(text.substr(0, quote + 1));
    source += '"';
    text.remove_prefix(quote + 1);
  }
  source += text;
  source += '"';
  source += kLineEnd;
}

}  // namespace lgz

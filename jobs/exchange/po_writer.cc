/*
 * Builds the PO text in one string: the header first, then a block for each string that has a
 * reference text, all of it through the same field and escape helpers. The header is itself such a
 * field, the msgstr of an empty msgid, with one name and value on each of its lines. An error
 * throws before anything is returned, so no partial text gets out.
 */
#include "jobs/exchange/po_writer.h"

#include <string_view>

#include "format/error.h"
#include "format/path_text.h"

namespace lgz::exchange {
namespace {

void AppendEscaped(std::string& out, std::string_view text) {
  for (const char c : text) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '"': out += "\\\""; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default: {
        // Other control bytes become three octal digits, 0x1B giving \033; the fixed width keeps a
        // digit that follows from being read as part of the escape. Bytes from 0x80 up belong to
        // UTF-8 sequences and pass unchanged, which needs the cast where char is signed.
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20) {
          out += c;
          break;
        }
        out += '\\';
        out += static_cast<char>('0' + (byte >> 6));
        out += static_cast<char>('0' + ((byte >> 3) & 7));
        out += static_cast<char>('0' + (byte & 7));
      }
    }
  }
}

// `keyword` and its string as gettext writes them: a text with line ends
// inside it starts with an empty string and takes one line for each of its
// lines, so that a translator's editor shows them as lines.
void AppendField(std::string& out, std::string_view keyword, std::string_view text) {
  out += keyword;
  const std::size_t inner_line_end = text.find('\n');
  // "a\n" stays on one line, since its only LF ends it, while "a\nb" gives "", then "a\n", then
  // "b".
  if (inner_line_end == std::string_view::npos || inner_line_end + 1 == text.size()) {
    out += " \"";
    AppendEscaped(out, text);
    out += "\"\n";
    return;
  }
  out += " \"\"\n";
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    const std::size_t length = end == std::string_view::npos ? text.size() : end + 1;
    out += '"';
    AppendEscaped(out, text.substr(0, length));
    out += "\"\n";
    text.remove_prefix(length);
  }
}

void AppendHeader(std::string& out, const OutgoingHeader& header) {
  const std::string fields[][2] = {
      {"Project-Id-Version", header.project},
      {"PO-Revision-Date", header.revision_date},
      {"Last-Translator", ""},
      {"Language-Team", ""},
      {"Language", header.language},
      {"MIME-Version", "1.0"},
      {"Content-Type", "text/plain; charset=UTF-8"},
      {"Content-Transfer-Encoding", "8bit"},
      {"X-Generator", header.generator},
  };
  std::string text;
  for (const auto& [name, value] : fields) {
    text += name;
    text += ": ";
    text += value;
    text += '\n';
  }
  out += "msgid \"\"\n";
  AppendField(out, "msgstr", text);
}

}  // namespace

std::string WritePo(const OutgoingHeader& header, const std::vector<OutgoingEntry>& entries) {
  std::string out;
  AppendHeader(out, header);
  const std::string reference = PathText(header.reference.filename());
  for (const OutgoingEntry& entry : entries) {
    // Skipping does not shift the numbers of later strings, as each entry carries its own
    // position.
    if (entry.source.empty()) {
      if (entry.target.empty()) continue;
      throw Error(header.translation,
                  "string " + std::to_string(entry.position) +
                      " is translated, but its reference text is empty, which PO cannot hold: gettext takes an "
                      "empty msgid for the header",
                  entry.target_line);
    }
    out += "\n#: " + reference + ":" + std::to_string(entry.source_line) + "\n";
    // gettext tells entries apart by msgctxt and msgid together, so the number keeps two strings
    // with the same text separate.
    AppendField(out, "msgctxt", std::to_string(entry.position));
    AppendField(out, "msgid", entry.source);
    AppendField(out, "msgstr", entry.target);
  }
  return out;
}

}  // namespace lgz::exchange

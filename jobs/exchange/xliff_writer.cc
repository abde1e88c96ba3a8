/*
 * Builds an XLIFF 1.2 document in one string: a fixed frame around one trans-unit for each entry,
 * in the order given. Both texts of an entry are checked before its unit is written, and the
 * values put into the frame and the units go through the escape function. The check is a step of
 * its own because the characters it refuses have no escaped form, and its error needs the file and
 * line of the text.
 */
#include "jobs/exchange/xliff_writer.h"

#include <string_view>

#include "format/error.h"
#include "format/line_ends.h"
#include "format/path_text.h"

namespace lgz::exchange {
namespace {

// The code point that starts at `text[at]` if it is one that XML 1.0 cannot
// hold: a C0 control other than tab, LF and CR, U+FFFE or U+FFFF. The text
// is UTF-8, so no other code point is refused.
bool NotInXml(std::string_view text, std::size_t at) {
  const auto byte = static_cast<unsigned char>(text[at]);
  if (byte < 0x20) return byte != '\t' && byte != '\n' && byte != '\r';
  // Near the end compare sees fewer than three bytes, which never equal the pattern. As 0xEF can
  // only start a UTF-8 sequence, no match falls inside another character.
  return text.compare(at, 3, "\xEF\xBF\xBE") == 0 || text.compare(at, 3, "\xEF\xBF\xBF") == 0;
}

void CheckText(std::string_view text, const std::filesystem::path& path, std::int64_t line, std::int32_t position) {
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (!NotInXml(text, at)) continue;
    throw Error(path,
                "string " + std::to_string(position) +
                    " holds a control character or non-character that XML 1.0 cannot hold, not even as a reference",
                LineWithin(line, text, at));
  }
}

// Text for an element's content or an attribute value in double quotes.
void AppendEscaped(std::string& out, std::string_view text) {
  for (const char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      // An XML parser turns a literal CR or CRLF into LF; written as a reference, the CR survives.
      case '\r': out += "&#13;"; break;
      default: out += c;
    }
  }
}

void AppendAttribute(std::string& out, std::string_view name, std::string_view value) {
  out += ' ';
  out += name;
  out += "=\"";
  AppendEscaped(out, value);
  out += '"';
}

// The text stands directly between the tags, since blanks added there would become part of the
// string. The name is not escaped and must be a valid element name.
void AppendElement(std::string& out, std::string_view name, std::string_view text) {
  out += "        <";
  out += name;
  out += '>';
  AppendEscaped(out, text);
  out += "</";
  out += name;
  out += ">\n";
}

}  // namespace

std::string WriteXliff(const OutgoingHeader& header, const std::vector<OutgoingEntry>& entries) {
  std::string out =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<xliff version=\"1.2\" xmlns=\"urn:oasis:names:tc:xliff:document:1.2\">\n"
      "  <file";
  AppendAttribute(out, "original", PathText(header.reference.filename()));
  AppendAttribute(out, "datatype", "plaintext");
  AppendAttribute(out, "source-language", header.source_language);
  if (!header.language.empty()) AppendAttribute(out, "target-language", header.language);
  out += ">\n    <header>\n      <tool tool-id=\"lgz\"";
  AppendAttribute(out, "tool-name", header.generator);
  out += "/>\n    </header>\n    <body>\n";
  for (const OutgoingEntry& entry : entries) {
    // Each text is checked against its own file: the source is reported in the reference, the
    // target in the translation.
    CheckText(entry.source, header.reference, entry.source_line, entry.position);
    CheckText(entry.target, header.translation, entry.target_line, entry.position);
    const std::string position = std::to_string(entry.position);
    out += "      <trans-unit";
    AppendAttribute(out, "id", position);
    // ReadXliff takes the position from resname first and from id otherwise, so it survives if a
    // tool replaces the id.
    AppendAttribute(out, "resname", position);
    out += " xml:space=\"preserve\"";
    if (!entry.target.empty()) out += " approved=\"yes\"";
    out += ">\n";
    AppendElement(out, "source", entry.source);
    // An untranslated string has no target element, which ReadXliff reads back as an empty target.
    // Unlike in WritePo, an empty source still gets its unit.
    if (!entry.target.empty()) AppendElement(out, "target", entry.target);
    out += "      </trans-unit>\n";
  }
  out += "    </body>\n  </file>\n</xliff>\n";
  return out;
}

}  // namespace lgz::exchange

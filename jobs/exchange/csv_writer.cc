/*
 * Builds the whole CSV text in memory, a row for each entry in the order given, quoting a text
 * only where a bare one would be misread.
 */
#include "jobs/exchange/csv_writer.h"

#include <string_view>

namespace lgz::exchange {
namespace {

constexpr std::string_view kRowEnd = "\r\n";

// The text a "b" comes out as "a ""b""".
void AppendField(std::string& out, std::string_view field) {
  if (field.find_first_of(",\"\r\n") == std::string_view::npos) {
    out += field;
    return;
  }
  out += '"';
  for (const char c : field) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

}  // namespace

std::string WriteCsv(const std::vector<OutgoingEntry>& entries) {
  std::string out = "location,source,target";
  out += kRowEnd;
  for (const OutgoingEntry& entry : entries) {
    out += std::to_string(entry.position);
    out += ',';
    AppendField(out, entry.source);
    out += ',';
    AppendField(out, entry.target);
    out += kRowEnd;
  }
  return out;
}

}  // namespace lgz::exchange

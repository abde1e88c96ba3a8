/*
 * Builds language sources from lists of strings and sends them through the export and import jobs
 * on any FileSystem. Export() first writes the sources it needs, and Import() reads an exported
 * file back, with the same EN.TXT if asked, so a test calls Export() first or puts the files there
 * itself. The two share the file system and the folder; Import() also keeps its summary for the
 * test to look at.
 */
#include "tests/exchange/exchange_fixture.h"

#include <gtest/gtest.h>

#include "format/source_writer.h"
#include "platform/atomic_file.h"

namespace lgz::testing {
namespace {

void WriteThrough(FileSystem& file_system, const std::filesystem::path& path, const std::string& content) {
  AtomicFile file(file_system, path);
  file.Append(content);
  file.Commit();
}

}  // namespace

std::string SourceOf(const std::vector<std::string>& strings) {
  std::string source;
  AppendCountLine(source, static_cast<std::int32_t>(strings.size()));
  for (const std::string& text : strings) AppendStringLine(source, text);
  return source;
}

std::vector<std::string> HardStrings(bool controls) {
  std::vector<std::string> strings = {
      "plain",
      "",
      "3",  // its own position
      "\"quoted\", with commas, \"\" and a lone \"",
      "back\\slash \\n \\\" \\t \\x41 \\101 at the end\\",
      "tab\tinside\t",
      "CR LF\r\ninside\r\n",
      "LF\ninside\nand at the end\n",
      "\nat the start",
      "lone CR\rinside\r",
      "CR LF LF\r\n\n",
      "  leading and trailing spaces  ",
      " ",
      "beyond the BMP: \xF0\x9F\x98\x80 \xF0\x90\x8D\x88, and \xC3\xA9\xE2\x82\xAC",
      "%s %d %1$s %% {0} {name} ${x} %(name)s",
      "<a href=\"x\">&amp; &lt; &#13; &bogus;</a> ]]> <![CDATA[ x ]]> <!-- c --> <?pi?>",
      "msgid \"x\"\nmsgstr \"y\"\n#: 12\n#, fuzzy\nmsgctxt \"2\"",
      "#: EN.TXT:4",
      "a,\"b\",c\r\nd,e",
      "\"",
      ",",
      "\xE2\x80\xA8 line separator, \xE2\x80\xA9 paragraph, \xC2\x85 next line",
      "12",
      "1",
  };
  using namespace std::string_literals;
  // The "s" suffix keeps the NUL and the text after it; built from a plain literal, the string
  // would end at the NUL.
  if (controls) strings.push_back("controls \x01\x02\x1B\x7F and NUL\0 end"s);
  return strings;
}

std::vector<std::string> Translated(const std::vector<std::string>& strings) {
  std::vector<std::string> translated;
  for (const std::string& text : strings) {
    // The third string "3" becomes "[3] 3". Empty strings stay empty because PO export refuses a
    // translation of an empty reference text.
    translated.push_back(text.empty() ? text : "[" + text + "] " + std::to_string(translated.size() + 1));
  }
  return translated;
}

void ExchangeBench::Export(const std::string& file, exchange::Format format, const std::vector<std::string>& reference,
                           const std::optional<std::vector<std::string>>& translation) {
  exchange::ExportOptions options;
  options.reference = folder_ / "EN.TXT";
  WriteThrough(file_system_, options.reference, SourceOf(reference));
  if (translation) {
    options.translation = folder_ / "FR.TXT";
    WriteThrough(file_system_, *options.translation, SourceOf(*translation));
  }
  options.format = format;
  // Fixed values instead of the current time, so that the exported bytes are the same on each run.
  options.language = "fr";
  options.revision_date = "2024-01-02 03:04+0000";
  options.generator = "lgz test";
  std::vector<Warning> warnings;
  exchange::ExportStrings(options, folder_ / file, warnings, file_system_);
}

std::string ExchangeBench::Import(const std::string& file, bool with_reference, exchange::ImportOptions options) {
  options.input = folder_ / file;
  if (with_reference) options.reference = folder_ / "EN.TXT";
  std::string source;
  // Assigned only when the import returns: after one that throws, summary() still gives the
  // previous result.
  summary_ = exchange::ImportStrings(options, [&source](std::string_view text) { source += text; }, file_system_);
  for (const Error& error : summary_.errors) ADD_FAILURE() << error.what();
  return source;
}

}  // namespace lgz::testing

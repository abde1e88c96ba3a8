/*
 * Parses CSV text into entries in one forward pass. The parser hands out a row at a time as
 * unescaped fields and keeps two line numbers, where it is now and where the row began, since a
 * quoted field may span lines. The first row fixes each column's index, by which the later rows
 * are picked apart. The first fault throws, so the caller gets the entries of the whole text or
 * none.
 */
#include "jobs/exchange/csv_reader.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <string>

#include "format/error.h"
#include "format/printable.h"
#include "jobs/exchange/text.h"

namespace lgz::exchange {
namespace {


// Holds a view of the text and a reference to the path, so both must outlive it.
class CsvParser {
 public:
  CsvParser(std::string_view text, const std::filesystem::path& path) : text_(WithoutByteOrderMark(text)), path_(path) {}

  // The next row and the line it starts on; nothing at the end.
  std::optional<std::vector<std::string>> NextRow() {
    while (at_ < text_.size() && (text_[at_] == '\n' || text_.compare(at_, 2, "\r\n") == 0)) SkipLineEnd();
    if (at_ >= text_.size()) return std::nullopt;
    row_line_ = line_;
    std::vector<std::string> row;
    while (true) {
      // A comma promises another field, even at the end of the text: "a," gives "a" and an empty
      // field.
      row.push_back(ReadField());
      if (at_ >= text_.size()) break;
      if (text_[at_] == ',') {
        ++at_;
        continue;
      }
      SkipLineEnd();
      break;
    }
    return row;
  }

  std::int64_t row_line() const { return row_line_; }

  [[noreturn]] void Fail(const std::string& message, std::int64_t line) const { throw Error(path_, message, line); }

 private:
  std::string ReadField() {
    if (at_ < text_.size() && text_[at_] == '"') {
      std::string field;
      const std::int64_t start = line_;
      ++at_;
      while (true) {
        if (at_ >= text_.size()) Fail("the quoted field does not end", start);
        const char c = text_[at_++];
        // Line ends inside quotes belong to the field, so they are counted here and not by
        // SkipLineEnd; CR LF counts once, by its LF.
        if (c == '\n') ++line_;
        if (c != '"') {
          field += c;
        } else if (at_ < text_.size() && text_[at_] == '"') {
          field += '"';
          ++at_;
        } else {
          break;
        }
      }
      if (at_ < text_.size() && text_[at_] != ',' && !AtLineEnd()) {
        Fail("text after the closing quote of a field", line_);
      }
      return field;
    }
    const std::size_t start = at_;
    while (at_ < text_.size() && text_[at_] != ',' && !AtLineEnd()) {
      if (text_[at_] == '"') Fail("a quote inside a field that is not quoted", line_);
      ++at_;
    }
    return std::string(text_.substr(start, at_ - start));
  }

  // Needs at_ inside the text. A CR without an LF is no line end and stays in an unquoted field.
  bool AtLineEnd() const { return text_[at_] == '\n' || text_.compare(at_, 2, "\r\n") == 0; }

  void SkipLineEnd() {
    at_ += text_[at_] == '\r' ? std::size_t{2} : std::size_t{1};
    ++line_;
  }

  std::string_view text_;
  const std::filesystem::path& path_;
  std::size_t at_ = 0;
  std::int64_t line_ = 1;
  std::int64_t row_line_ = 0;
};

// The index of the first column of that name, or header.size() when there is none; `name` must be
// in lower case.
std::size_t ColumnOf(const std::vector<std::string>& header, std::string_view name) {
  const auto found = std::find_if(header.begin(), header.end(),
                                  [name](const std::string& column) { return Lowered(column) == name; });
  return static_cast<std::size_t>(found - header.begin());
}

}  // namespace

std::vector<IncomingEntry> ReadCsv(std::string_view text, const std::filesystem::path& path) {
  CsvParser parser(text, path);
  const std::optional<std::vector<std::string>> header = parser.NextRow();
  if (!header) parser.Fail("no header row", 1);
  const std::size_t location = ColumnOf(*header, "location");
  const std::size_t source = ColumnOf(*header, "source");
  const std::size_t target = ColumnOf(*header, "target");
  const std::size_t fuzzy = ColumnOf(*header, "fuzzy");
  if (std::max({location, source, target}) >= header->size()) {
    parser.Fail("the header row must name the columns location, source and target", parser.row_line());
  }
  std::vector<IncomingEntry> entries;
  while (const std::optional<std::vector<std::string>> row = parser.NextRow()) {
    // The column indexes come from the header, so equal sizes keep the lookups below in range.
    if (row->size() != header->size()) {
      parser.Fail("a row of " + std::to_string(row->size()) + " fields, but the header has " +
                      std::to_string(header->size()),
                  parser.row_line());
    }
    IncomingEntry& entry = entries.emplace_back();
    entry.line = parser.row_line();
    const std::string& place = (*row)[location];
    if (place.find_first_of(" \t:") == std::string::npos) {
      entry.position = place;
    } else {
      std::string_view rest = place;
      while (!rest.empty()) {
        // For "A.TXT:4 12" the first piece ends at 7 and 8 characters go; the second ends at
        // rest.size(), as min turns npos into that. Two blanks in a row give an empty piece, which
        // is dropped.
        const std::size_t end = std::min(rest.size(), rest.find_first_of(" \t"));
        if (end > 0) entry.references.emplace_back(rest.substr(0, end));
        rest.remove_prefix(std::min(rest.size(), end + 1));
      }
    }
    entry.source = (*row)[source];
    entry.target = (*row)[target];
    entry.fuzzy = fuzzy < header->size() && Lowered((*row)[fuzzy]) == "true";
  }
  return entries;
}

}  // namespace lgz::exchange

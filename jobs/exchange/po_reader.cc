/*
 * Parses PO text in one pass, line by line, into a list of entries. A line opens a field of the
 * pending entry, continues the open field with more quoted text, or is a comment; the field opened
 * last decides where text goes. Nothing marks the end of an entry: the next comment, msgctxt or
 * msgid after a msgstr closes the pending one, and the end of the text closes the last. The first
 * fault throws, with the number of the line being read or of the line its entry starts on.
 */
#include "jobs/exchange/po_reader.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <string>

#include "format/error.h"
#include "format/printable.h"
#include "jobs/exchange/text.h"

namespace lgz::exchange {
namespace {

// LF is not among them because lines are already split at it; CR is, so CRLF files read like LF
// ones.
constexpr std::string_view kBlanks = " \t\r\f\v";

std::string_view TrimBlanks(std::string_view text) {
  const std::size_t start = text.find_first_not_of(kBlanks);
  if (start == std::string_view::npos) return {};
  return text.substr(start, text.find_last_not_of(kBlanks) - start + 1);
}

bool IsOctal(char c) { return c >= '0' && c <= '7'; }

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  const int lower = std::tolower(static_cast<unsigned char>(c));
  return lower >= 'a' && lower <= 'f' ? lower - 'a' + 10 : -1;
}

// Holds a view of the text and a reference to the path, so both must outlive it. Run uses up the
// text and gives the entries away, so an instance serves once.
class PoParser {
 public:
  PoParser(std::string_view text, const std::filesystem::path& path) : text_(WithoutByteOrderMark(text)), path_(path) {}

  std::vector<IncomingEntry> Run() {
    while (!text_.empty()) {
      ++line_;
      const std::size_t end = text_.find('\n');
      const std::string_view line = text_.substr(0, end);
      // A last line without LF takes all that is left; a final LF opens no further line.
      text_.remove_prefix(end == std::string_view::npos ? text_.size() : end + 1);
      TakeLine(TrimBlanks(line));
    }
    FinishEntry();
    return std::move(entries_);
  }

 private:
  enum class Field { kNone, kContext, kId, kString };

  void TakeLine(std::string_view line) {
    // A blank line does not end an entry.
    if (line.empty()) return;
    if (line.front() == '#') {
      TakeComment(line);
      return;
    }
    if (line.front() == '"') {
      if (field_ == Field::kNone) Fail("a string that belongs to no msgid, msgstr or msgctxt");
      AppendStrings(line);
      return;
    }
    // The keyword may touch its string, as in msgid"Yes". If neither a blank nor a quote follows,
    // the whole line is the keyword, and a known one then fails in AppendStrings for want of a
    // string.
    const std::size_t keyword_end = std::min(line.find_first_of(kBlanks), line.find('"'));
    const std::string_view keyword = line.substr(0, keyword_end);
    const std::string_view rest = keyword_end == std::string_view::npos ? "" : line.substr(keyword_end);
    if (keyword == "msgctxt") {
      StartEntryIfDone();
      // Catches a second msgctxt as well, since the first has set field_.
      if (field_ != Field::kNone) Fail("msgctxt after the msgid of its entry");
      entry_.context.emplace();
      field_ = Field::kContext;
    } else if (keyword == "msgid") {
      StartEntryIfDone();
      if (entry_.id) Fail("a second msgid before the msgstr of the first");
      entry_.id.emplace();
      field_ = Field::kId;
    } else if (keyword == "msgstr") {
      if (!entry_.id || entry_.translation) Fail("msgstr without a msgid before it");
      entry_.translation.emplace();
      field_ = Field::kString;
    } else if (keyword == "msgid_plural" || keyword.starts_with("msgstr[")) {
      Fail("plural forms, which a language source cannot hold");
    } else {
      Fail("'" + Printable(keyword) + "' is no PO keyword");
    }
    AppendStrings(TrimBlanks(rest));
  }

  void TakeComment(std::string_view line) {
    StartEntryIfDone();
    // An obsolete entry takes the comments before it along: they are not
    // those of the next live one.
    if (line.starts_with("#~")) {
      // Without an id or context only comments are pending, and they go together with their line
      // number; an entry already open is left as it is.
      if (!entry_.id && !entry_.context) entry_ = {};
      return;
    }
    if (field_ != Field::kNone && !entry_.translation) Fail("a comment inside an entry, before its msgstr");
    NoteStart();
    if (line.starts_with("#,")) {
      std::string_view flags = line.substr(2);
      while (!flags.empty()) {
        const std::size_t comma = flags.find(',');
        if (TrimBlanks(flags.substr(0, comma)) == "fuzzy") entry_.fuzzy = true;
        flags.remove_prefix(comma == std::string_view::npos ? flags.size() : comma + 1);
      }
    } else if (line.starts_with("#:")) {
      TakeReferences(line.substr(2));
    }
  }

  // File names with blanks are set between U+2068 and U+2069 by gettext,
  // which are no part of the name.
  void TakeReferences(std::string_view references) {
    // Once the marks are gone, a name with blanks is split like any other text: "my file.txt:3"
    // gives "my" and "file.txt:3", and the last piece keeps the line number.
    std::string cleaned(references);
    for (const std::string_view isolate : {"\xE2\x81\xA8", "\xE2\x81\xA9"}) {
      for (std::size_t at = cleaned.find(isolate); at != std::string::npos; at = cleaned.find(isolate)) {
        cleaned.erase(at, isolate.size());
      }
    }
    std::string_view rest = cleaned;
    while (true) {
      rest = rest.substr(std::min(rest.size(), rest.find_first_not_of(kBlanks)));
      if (rest.empty()) break;
      const std::size_t end = std::min(rest.size(), rest.find_first_of(kBlanks));
      entry_.references.emplace_back(rest.substr(0, end));
      rest.remove_prefix(end);
    }
  }

  // Strings after a keyword, or on a line of their own: each a quoted C
  // string, any number of them, nothing else.
  void AppendStrings(std::string_view rest) {
    if (rest.empty() || rest.front() != '"') Fail("a keyword without its string");
    // Text is appended, not assigned, so msgid "" followed by the lines "a" and "b" gives ab.
    std::string& out = FieldText();
    while (!rest.empty()) {
      if (rest.front() != '"') Fail("text after the string: '" + Printable(rest) + "'");
      rest.remove_prefix(1);
      rest = Unescape(rest, out);
      rest = TrimBlanks(rest);
    }
  }

  // Appends to `out` the string that `rest` starts with, less its opening
  // quote; returns what follows the closing one.
  std::string_view Unescape(std::string_view rest, std::string& out) {
    std::size_t i = 0;
    while (true) {
      if (i >= rest.size()) Fail("the string does not end on its line");
      const char c = rest[i++];
      if (c == '"') return rest.substr(i);
      if (c != '\\') {
        out += c;
        continue;
      }
      if (i >= rest.size()) Fail("the string does not end on its line");
      const char escaped = rest[i++];
      switch (escaped) {
        case 'n': out += '\n'; break;
        case 't': out += '\t'; break;
        case 'r': out += '\r'; break;
        case 'a': out += '\a'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'v': out += '\v'; break;
        case '\\': case '"': case '\'': case '?': out += escaped; break;
        // As in C, all hexadecimal digits that follow belong to the escape; the low byte is kept,
        // so \x414 gives 0x41 and then 0x414 & 0xFF = 0x14.
        case 'x': {
          int value = 0;
          const std::size_t start = i;
          while (i < rest.size() && HexValue(rest[i]) >= 0) value = (value * 16 + HexValue(rest[i++])) & 0xFF;
          if (i == start) Fail("\\x without hexadecimal digits");
          out += static_cast<char>(value);
          break;
        }
        default: {
          if (!IsOctal(escaped)) Fail("the escape '\\" + Printable(std::string(1, escaped)) + "' is not C's");
          int value = escaped - '0';
          // One digit is already taken, so at most two more are: \1234 is octal 123 and then a
          // plain 4.
          for (int digits = 1; digits < 3 && i < rest.size() && IsOctal(rest[i]); ++digits) {
            value = value * 8 + (rest[i++] - '0');
          }
          // Three digits can reach 0777: \377 is 255 and passes, \400 is 256 and fails.
          if (value > 0xFF) Fail("the octal escape is beyond a byte");
          out += static_cast<char>(value);
        }
      }
    }
  }

  // TakeLine sets field_ and fills the matching optional together, so each dereference finds a
  // value.
  std::string& FieldText() {
    switch (field_) {
      case Field::kContext: return *entry_.context;
      case Field::kId: return *entry_.id;
      case Field::kString: return *entry_.translation;
      case Field::kNone: break;
    }
    Fail("a string that belongs to no field");
  }

  // Zero means not set, as lines count from 1. An entry with comments thus gets the line of its
  // first comment, not that of its msgid.
  void NoteStart() {
    if (entry_.line == 0) entry_.line = line_;
  }

  // A comment or msgctxt or msgid after a msgstr starts the next entry.
  void StartEntryIfDone() {
    if (entry_.translation) FinishEntry();
    NoteStart();
  }

  // Closes the pending entry and clears it for the next. Comments alone leave no trace. The error
  // below can only arise at the end of the text, since StartEntryIfDone calls this for entries
  // with a msgstr only.
  void FinishEntry() {
    if (entry_.translation) {
      // With a msgctxt, an empty msgid is an ordinary entry. The id can be read without a test
      // because TakeLine accepts no msgstr before a msgid.
      if (!entry_.context && entry_.id->empty()) {
        CheckHeader(*entry_.translation);
      } else {
        IncomingEntry& entry = entries_.emplace_back();
        entry.line = entry_.line;
        entry.position = std::move(entry_.context);
        entry.references = std::move(entry_.references);
        entry.source = std::move(*entry_.id);
        entry.target = std::move(*entry_.translation);
        entry.fuzzy = entry_.fuzzy;
      }
    } else if (entry_.id || entry_.context) {
      // Fail reports line_, which has reached the last line by now, so it is set back to where the
      // entry starts.
      line_ = entry_.line;
      Fail("the entry ends without a msgstr");
    }
    entry_ = {};
    field_ = Field::kNone;
  }

  // Strings are taken as UTF-8 bytes; a header that says otherwise is
  // believed rather than misread.
  void CheckHeader(const std::string& header) {
    const std::string lowered = Lowered(header);
    const std::size_t at = lowered.find("charset=");
    if (at == std::string::npos) return;
    const std::size_t start = at + std::string_view("charset=").size();
    // The value ends at a blank, semicolon or LF, or with the header itself: "charset=UTF-8\n"
    // gives utf-8. ASCII is accepted too, being a subset of UTF-8.
    const std::string charset = lowered.substr(start, lowered.find_first_of(" \t;\n", start) - start);
    if (charset == "utf-8" || charset == "utf8" || charset == "us-ascii" || charset == "ascii") return;
    line_ = entry_.line;
    Fail("the charset is " + Printable(charset) + ", not UTF-8; convert the file first, e.g. with msgconv -t UTF-8");
  }

  [[noreturn]] void Fail(const std::string& message) const { throw Error(path_, message, line_); }

  // The optionals tell a field not yet met from an empty one: msgid "" sets id to an empty string,
  // and both the order checks and the header test depend on that.
  struct PendingEntry {
    std::int64_t line = 0;
    std::optional<std::string> context;
    std::optional<std::string> id;
    std::optional<std::string> translation;
    std::vector<std::string> references;
    bool fuzzy = false;
  };

  std::string_view text_;
  const std::filesystem::path& path_;
  std::int64_t line_ = 0;
  PendingEntry entry_;
  Field field_ = Field::kNone;
  std::vector<IncomingEntry> entries_;
};

}  // namespace

std::vector<IncomingEntry> ReadPo(std::string_view text, const std::filesystem::path& path) {
  return PoParser(text, path).Run();
}

}  // namespace lgz::exchange

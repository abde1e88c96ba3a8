#ifndef LGZ_JOBS_EXCHANGE_ENTRY_H_
#define LGZ_JOBS_EXCHANGE_ENTRY_H_

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// What the translators' formats (PO, XLIFF, CSV) carry of a language source:
// one entry for each string, its position (the 1-based string number), the
// reference's text and its translation, all in UTF-8.
namespace lgz::exchange {

enum class Format { kPo, kXliff, kCsv };

// A string on its way out, with where each text came from, so that a text
// that the format cannot hold is refused with its file and line.
struct OutgoingEntry {
  std::int32_t position = 0;
  std::string source;
  std::string target;
  std::int64_t source_line = 0;  // in the reference
  std::int64_t target_line = 0;  // in the translation; 0 for a template
};

// What a file for translators says about itself besides its entries.
struct OutgoingHeader {
  std::filesystem::path reference;    // for messages and the PO references
  std::filesystem::path translation;  // empty for a template
  std::string project;                // the reference's name without extension
  std::string source_language;
  std::string language;               // empty when not known
  std::string revision_date;          // "YYYY-MM-DD HH:MM+0000"
  std::string generator;              // "lgz 1.0.0"
};

// An entry as a translators' file holds it, once a tool may have sorted,
// merged or rewritten it.
struct IncomingEntry {
  std::int64_t line = 0;  // where the entry starts in the file
  // The position that the format's own field gives (msgctxt, resname or id,
  // the first column), as written.
  std::optional<std::string> position;
  // Places named elsewhere, where tools move the position to: bare string
  // numbers ("12") and references to the reference's lines ("EN.TXT:40").
  std::vector<std::string> references;
  std::string source;
  std::string target;
  // Marked for review (PO's fuzzy flag, XLIFF's needs-review states).
  bool fuzzy = false;
};

}  // namespace lgz::exchange

#endif  // LGZ_JOBS_EXCHANGE_ENTRY_H_

#ifndef LGZ_JOBS_CONTENT_WARNINGS_H_
#define LGZ_JOBS_CONTENT_WARNINGS_H_

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

#include "format/error.h"
#include "format/source_item_reader.h"

namespace lgz {

// Signs that a language source will not give what its author meant, although
// it scrambles: a source in UTF-8, whose characters a program reading a
// single-byte code page shows as others, and items after the last string
// that the count announces, which are never scrambled.
class ContentWarnings {
 public:
  // Each string as read, before anything is done to it.
  void AddString(std::string_view text, std::int64_t line);
  // The same for the string last read from `source`, whose line is asked of
  // it only when the warning is taken: counting lines costs a reading, and
  // from then on a look at every byte read.
  void AddString(std::string_view text, SourceItemReader& source);
  // After the count's strings: reads the rest of `source` for more items.
  // Empty ones (a blank line at the end) are not counted.
  void ReadRest(SourceItemReader& source, std::int32_t count);
  // The warnings found, for the language source `path`.
  std::vector<Warning> Take(const std::filesystem::path& path);

 private:
  void Scan(std::string_view text, const SourceItemReader::ItemMark& item);

  // The first character beyond ASCII: the item it is in, and the line ends
  // of the item before it.
  struct FirstNonAscii {
    SourceItemReader::ItemMark item;
    std::int64_t line_ends = 0;
  };
  bool all_utf8_ = true;
  std::optional<FirstNonAscii> first_non_ascii_;
  SourceItemReader* source_ = nullptr;
  std::int64_t extra_items_ = 0;
  std::int64_t first_extra_line_ = 0;
  bool extra_unreadable_ = false;
  std::int32_t count_ = 0;
};

}  // namespace lgz

#endif  // LGZ_JOBS_CONTENT_WARNINGS_H_

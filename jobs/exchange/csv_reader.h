#ifndef LGZ_JOBS_EXCHANGE_CSV_READER_H_
#define LGZ_JOBS_EXCHANGE_CSV_READER_H_

#include <filesystem>
#include <string_view>
#include <vector>

#include "jobs/exchange/entry.h"

namespace lgz::exchange {

// The rows of the CSV file `text` (RFC 4180; rows may also end in LF alone;
// empty lines are skipped), whose header row names the columns "location",
// "source" and "target" in any order and letter case, and optionally
// "fuzzy". A location without blanks or colons is the position; any other
// is a list of references. Throws lgz::Error naming `path` and the line for
// a header without those columns, a row with another number of fields than
// the header, and a quoted field that does not end or has text after it.
std::vector<IncomingEntry> ReadCsv(std::string_view text, const std::filesystem::path& path);

}  // namespace lgz::exchange

#endif  // LGZ_JOBS_EXCHANGE_CSV_READER_H_

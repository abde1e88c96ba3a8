#ifndef LGZ_JOBS_EXCHANGE_PO_READER_H_
#define LGZ_JOBS_EXCHANGE_PO_READER_H_

#include <filesystem>
#include <string_view>
#include <vector>

#include "jobs/exchange/entry.h"

namespace lgz::exchange {

// The entries of the gettext PO file `text`, without its header, in file
// order. Lines end at LF only (a CR before it is a blank), never at the
// other characters that Unicode counts as line ends. Obsolete entries (#~)
// and previous strings (#|) are left out; "#," fuzzy marks an entry, "#:"
// gives its references. Throws lgz::Error naming `path` and the line for
// broken syntax, plural forms (a language source has none) and a header
// whose charset is not UTF-8.
std::vector<IncomingEntry> ReadPo(std::string_view text, const std::filesystem::path& path);

}  // namespace lgz::exchange

#endif  // LGZ_JOBS_EXCHANGE_PO_READER_H_

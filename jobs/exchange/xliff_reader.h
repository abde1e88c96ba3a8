#ifndef LGZ_JOBS_EXCHANGE_XLIFF_READER_H_
#define LGZ_JOBS_EXCHANGE_XLIFF_READER_H_

#include <filesystem>
#include <string_view>
#include <vector>

#include "jobs/exchange/entry.h"

namespace lgz::exchange {

// The units of the XLIFF document `text`, in document order: XLIFF 1.2's
// trans-units (position from resname, else id; a target whose state is one
// of the needs-review states is fuzzy) and XLIFF 2.0's units (position from
// name, else id; the text of their segments and ignorables joined). Throws
// lgz::Error naming `path` and the line for XML that is not well-formed, a
// document that is no XLIFF, a unit without a source, and markup inside a
// source or target, which no language source holds.
std::vector<IncomingEntry> ReadXliff(std::string_view text, const std::filesystem::path& path);

}  // namespace lgz::exchange

#endif  // LGZ_JOBS_EXCHANGE_XLIFF_READER_H_

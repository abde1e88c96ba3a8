#ifndef LGZ_JOBS_EXCHANGE_CSV_WRITER_H_
#define LGZ_JOBS_EXCHANGE_CSV_WRITER_H_

#include <string>
#include <vector>

#include "jobs/exchange/entry.h"

namespace lgz::exchange {

// A CSV file after RFC 4180, in UTF-8, with the translate toolkit's columns:
// a header row "location,source,target", then a row for each string, its
// position in the first column. Fields that hold a comma, a quote or a line
// end are quoted, their quotes doubled; rows end in CR LF.
std::string WriteCsv(const std::vector<OutgoingEntry>& entries);

}  // namespace lgz::exchange

#endif  // LGZ_JOBS_EXCHANGE_CSV_WRITER_H_

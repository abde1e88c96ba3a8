#ifndef LGZ_JOBS_EXCHANGE_PO_WRITER_H_
#define LGZ_JOBS_EXCHANGE_PO_WRITER_H_

#include <string>
#include <vector>

#include "jobs/exchange/entry.h"

namespace lgz::exchange {

// A gettext PO file: the standard header, then one entry for each string
// whose reference text is not empty, its position as msgctxt and as a "#:"
// reference to the reference's line, escaped as gettext writes. A position
// whose reference text is empty gets no entry, since tools take an entry
// with an empty msgid for a second header; import restores it from the
// reference. Throws lgz::Error naming the translation's line when such a
// position has a translation all the same.
std::string WritePo(const OutgoingHeader& header, const std::vector<OutgoingEntry>& entries);

}  // namespace lgz::exchange

#endif  // LGZ_JOBS_EXCHANGE_PO_WRITER_H_

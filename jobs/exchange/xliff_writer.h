#ifndef LGZ_JOBS_EXCHANGE_XLIFF_WRITER_H_
#define LGZ_JOBS_EXCHANGE_XLIFF_WRITER_H_

#include <string>
#include <vector>

#include "jobs/exchange/entry.h"

namespace lgz::exchange {

// An XLIFF 1.2 document: one trans-unit for each string, its position as
// both id and resname, spaces kept (xml:space="preserve"), and approved="yes"
// on every unit with a translation, so that tools do not mark it for review.
// A template's units have no target. "&", "<" and ">" are escaped, and a CR
// is written &#13;, since XML readers turn a raw one into LF. Throws
// lgz::Error naming the file and line of a text holding a control character
// other than tab, LF and CR, which XML 1.0 cannot hold in any form.
std::string WriteXliff(const OutgoingHeader& header, const std::vector<OutgoingEntry>& entries);

}  // namespace lgz::exchange

#endif  // LGZ_JOBS_EXCHANGE_XLIFF_WRITER_H_

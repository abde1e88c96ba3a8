#ifndef LGZ_JOBS_EXCHANGE_POSITIONS_H_
#define LGZ_JOBS_EXCHANGE_POSITIONS_H_

#include <cstddef>
#include <filesystem>
#include <optional>
#include <vector>

#include "format/error.h"
#include "jobs/exchange/entry.h"
#include "jobs/exchange/language_strings.h"

namespace lgz::exchange {

// Which entry of a translators' file goes to which position.
struct Placement {
  // For each position (index 0 is position 1), the index of its entry; none
  // where the file has no entry for it.
  std::vector<std::optional<std::size_t>> entries;
  // Every fault found, each naming the file and line; nothing is to be
  // written when there is one.
  std::vector<Error> errors;
};

// Places the entries of `file` at their positions. An entry's position is
// the first of its format's own field, its bare-number references and its
// references to a line of the reference ("EN.TXT:40") that names a string
// whose reference text is the entry's source text: tools move positions
// into references, join them or drop them. An entry that has none goes to
// the one position not yet placed whose reference text is its source text;
// none, or several, is an error naming the entry. A position given twice, a
// position that is not a number, and one beyond the reference's strings are
// errors too, as is every position that the file lacks although its
// reference text is not empty.
//
// Without a reference, an entry's position is the first number that it
// gives; the positions run up to the highest.
Placement PlaceEntries(const std::vector<IncomingEntry>& entries, const std::filesystem::path& file,
                       const std::optional<LanguageStrings>& reference);

}  // namespace lgz::exchange

#endif  // LGZ_JOBS_EXCHANGE_POSITIONS_H_

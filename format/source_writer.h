#ifndef LGZ_FORMAT_SOURCE_WRITER_H_
#define LGZ_FORMAT_SOURCE_WRITER_H_

#include <cstdint>
#include <string>
#include <string_view>

// Writes the text of a language source that SourceItemReader reads back to
// exactly the same count and strings: the count on the first line, then every
// string quoted, inner quotes doubled, each line ended by CR LF.
namespace lgz {

void AppendCountLine(std::string& source, std::int32_t count);
void AppendStringLine(std::string& source, std::string_view text);

}  // namespace lgz

#endif  // LGZ_FORMAT_SOURCE_WRITER_H_

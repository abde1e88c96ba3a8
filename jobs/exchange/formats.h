#ifndef LGZ_JOBS_EXCHANGE_FORMATS_H_
#define LGZ_JOBS_EXCHANGE_FORMATS_H_

#include <filesystem>
#include <optional>
#include <string_view>

#include "jobs/exchange/entry.h"

namespace lgz::exchange {

// "po", "xliff" or "csv", as --format takes them.
std::optional<Format> FormatNamed(std::string_view name);
// From the name's extension in any letter case: .po and .pot, .xlf and
// .xliff, .csv.
std::optional<Format> FormatOfName(const std::filesystem::path& path);
// From the first thing that is not blank: "<" is XML, "#" or "msg" PO, a
// header row naming the location column CSV.
std::optional<Format> FormatOfContent(std::string_view text);

}  // namespace lgz::exchange

#endif  // LGZ_JOBS_EXCHANGE_FORMATS_H_

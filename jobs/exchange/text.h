#ifndef LGZ_JOBS_EXCHANGE_TEXT_H_
#define LGZ_JOBS_EXCHANGE_TEXT_H_

#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>

// Small pieces of text handling that the readers of the formats share.
namespace lgz::exchange {

// Editors on Windows start UTF-8 files with it; no format counts it as text.
inline std::string_view WithoutByteOrderMark(std::string_view text) {
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
  return text;
}

// ASCII letters in lower case, for names that the formats compare so.
inline std::string Lowered(std::string_view text) {
  std::string lowered(text);
  std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                 [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); });
  return lowered;
}

}  // namespace lgz::exchange

#endif  // LGZ_JOBS_EXCHANGE_TEXT_H_

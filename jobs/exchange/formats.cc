/*
 * Maps a name, a file extension or the start of a text to a format, each function giving nothing
 * when it cannot tell, so that a caller can try one after another.
 */
#include "jobs/exchange/formats.h"

#include "format/path_text.h"
#include "jobs/exchange/text.h"

namespace lgz::exchange {

std::optional<Format> FormatNamed(std::string_view name) {
  if (name == "po") return Format::kPo;
  if (name == "xliff") return Format::kXliff;
  if (name == "csv") return Format::kCsv;
  return std::nullopt;
}

std::optional<Format> FormatOfName(const std::filesystem::path& path) {
  const std::string extension = Lowered(PathText(path.extension()));
  if (extension == ".po" || extension == ".pot") return Format::kPo;
  if (extension == ".xlf" || extension == ".xliff") return Format::kXliff;
  if (extension == ".csv") return Format::kCsv;
  return std::nullopt;
}

std::optional<Format> FormatOfContent(std::string_view text) {
  text = WithoutByteOrderMark(text);
  // In a text of blanks alone the search gives npos, which min turns into the size; the empty rest
  // matches no format.
  text.remove_prefix(std::min(text.size(), text.find_first_not_of(" \t\r\n")));
  if (text.starts_with('<')) return Format::kXliff;
  if (text.starts_with('#') || text.starts_with("msg")) return Format::kPo;
  // Only the first line counts, or the whole text if it has no LF.
  if (Lowered(text.substr(0, text.find('\n'))).find("location") != std::string::npos) return Format::kCsv;
  return std::nullopt;
}

}  // namespace lgz::exchange

/*
 * Converts between paths and the program's text, with one pair of functions for Windows and one
 * for other systems, and compares extensions. The Windows pair decodes and checks the names; the
 * other only copies characters between string types.
 */
#include "format/path_text.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdio>

#include "format/error.h"
#include "format/printable.h"

namespace lgz {

#ifdef _WIN32
namespace {

// The first byte carries the length mark and the top bits, each later byte six more bits. U+20AC
// has two continuations: E0 | 2 gives E2, then 82 and AC follow.
void AppendUtf8(std::string& text, char32_t character) {
  if (character < 0x80) {
    text += static_cast<char>(character);
    return;
  }
  const int continuations = character < 0x800 ? 1 : character < 0x10000 ? 2 : 3;
  static constexpr unsigned kLead[] = {0, 0xC0, 0xE0, 0xF0};
  text += static_cast<char>(kLead[continuations] | (character >> (6 * continuations)));
  for (int at = continuations - 1; at >= 0; --at) {
    text += static_cast<char>(0x80U | ((character >> (6 * at)) & 0x3FU));
  }
}

}  // namespace

// Done here rather than by u8string(), which throws std::filesystem's own
// error for half a UTF-16 character (an unpaired surrogate, which NTFS
// names may hold) and names nothing that a user could find. The error shows
// the name with \uXXXX in its place.
std::string PathText(const std::filesystem::path& path) {
  const std::wstring& wide = path.native();
  std::string utf8;
  std::string shown;
  for (std::size_t at = 0; at < wide.size(); ++at) {
    const auto unit = static_cast<char32_t>(wide[at]);
    const bool high = unit >= 0xD800 && unit <= 0xDBFF;
    const bool low = unit >= 0xDC00 && unit <= 0xDFFF;
    if (high && at + 1 < wide.size() && wide[at + 1] >= 0xDC00 && wide[at + 1] <= 0xDFFF) {
      // Each half carries ten bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. The ++at
      // steps over the low half, which would otherwise be taken for an unpaired one.
      AppendUtf8(utf8, 0x10000 + ((unit - 0xD800) << 10U) + (static_cast<char32_t>(wide[++at]) - 0xDC00));
    } else if (high || low) {
      char escape[8];
      static_cast<void>(std::snprintf(escape, sizeof escape, "\\u%04X", static_cast<unsigned>(unit)));
      // The message names the first unpaired half only, while the name shown has all of them
      // escaped.
      if (shown.empty()) shown = escape;
      utf8 += escape;
    } else {
      AppendUtf8(utf8, unit);
    }
  }
  if (!shown.empty()) {
    // Thrown after the loop so that the whole name can be shown. The path given to Error has plain
    // ASCII escapes in place of the halves, so the PathText call inside Error does not fail in
    // turn.
    throw Error(std::u8string(utf8.begin(), utf8.end()), "the name holds half a UTF-16 character (" + shown +
                                        ", an unpaired surrogate), which is no text: lgz cannot take it");
  }
  return utf8;
}

std::filesystem::path PathFromText(std::string_view text) {
  try {
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
  } catch (const std::filesystem::filesystem_error&) {
    // The name is passed through Printable first, because Error needs a path and the raw bytes
    // could not be made into one.
    throw Error(PathFromText(Printable(text, kMaxPrintablePath)),
                "the name is not UTF-8 (the bytes shown as \\x escapes), so it names no file on Windows");
  }
}
#else
std::string PathText(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return {text.begin(), text.end()};
}

std::filesystem::path PathFromText(std::string_view text) { return std::u8string(text.begin(), text.end()); }
#endif

bool EndsInExtension(std::string_view name, std::string_view extension) {
  // The length test comes first, as it keeps the start of the comparison inside the name. Only the
  // name's letters are lowered, so an extension given in capitals never matches; an empty one
  // always does. The cast is needed because tolower() is undefined for negative values other than
  // EOF.
  return name.size() >= extension.size() &&
         std::equal(extension.begin(), extension.end(), name.end() - static_cast<std::ptrdiff_t>(extension.size()),
                    [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
}

}  // namespace lgz

#include "format/printable.h"

#include <cwchar>
#include <cwctype>

namespace lgz {
namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";
constexpr std::string_view kEllipsis = "...";

void AppendEscape(std::string& out, unsigned char byte) {
  switch (byte) {
    case '\0': out += "\\0"; return;
    case '\t': out += "\\t"; return;
    case '\n': out += "\\n"; return;
    case '\r': out += "\\r"; return;
    default:
      out += "\\x";
      out += kHexDigits[byte >> 4U];
      out += kHexDigits[byte & 0xFU];
  }
}

#ifdef _WIN32
// The length of the UTF-8 character at the start of `text` and its code
// point, or 0 when the bytes there form none: overlong forms and surrogates
// included.
std::size_t Utf8Character(std::string_view text, char32_t& character) {
  static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  const auto first = static_cast<unsigned char>(text.front());
  const std::size_t length = first >= 0xF0 ? 4 : first >= 0xE0 ? 3 : first >= 0xC2 ? 2 : 0;
  if (length == 0 || first > 0xF4 || text.size() < length) return 0;
  char32_t value = first & (0x7FU >> length);
  for (std::size_t at = 1; at < length; ++at) {
    const auto byte = static_cast<unsigned char>(text[at]);
    if ((byte & 0xC0U) != 0x80U) return 0;
    value = (value << 6U) | (byte & 0x3FU);
  }
  if (value < kSmallest[length] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0;
  character = value;
  return length;
}
#endif

// The length of the printable character at the start of `text`, or 0 when
// its first byte must be escaped.
std::size_t PrintableCharacter(std::string_view text, [[maybe_unused]] std::mbstate_t& state) {
  const auto first = static_cast<unsigned char>(text.front());
  if (first < 0x80) {
    // Plain ASCII needs no look at the locale.
    return first >= 0x20 && first < 0x7F ? 1 : 0;
  }
#ifdef _WIN32
  // Text is UTF-8 on Windows whatever the code page (see PathText). A
  // character beyond what a 16-bit wchar_t holds is taken as printable.
  char32_t code_point = 0;
  const std::size_t length = Utf8Character(text, code_point);
  if (length == 0 || (code_point <= 0xFFFF && std::iswprint(static_cast<std::wint_t>(code_point)) == 0)) return 0;
  return length;
#else
  wchar_t character = 0;
  const std::size_t length = std::mbrtowc(&character, text.data(), text.size(), &state);
  if (length == static_cast<std::size_t>(-1) || length == static_cast<std::size_t>(-2) || length == 0 ||
      std::iswprint(static_cast<std::wint_t>(character)) == 0) {
    state = std::mbstate_t{};
    return 0;
  }
  return length;
#endif
}

}  // namespace

std::string Printable(std::string_view text, std::size_t max_bytes) {
  std::string out;
  out.reserve(text.size() < max_bytes ? text.size() : max_bytes);
  std::mbstate_t state{};
  while (!text.empty()) {
    const std::size_t length = PrintableCharacter(text, state);
    std::string piece;
    if (length == 0) {
      AppendEscape(piece, static_cast<unsigned char>(text.front()));
    } else {
      piece.assign(text.substr(0, length));
    }
    if (out.size() + piece.size() > max_bytes) {
      out += kEllipsis;
      return out;
    }
    out += piece;
    text.remove_prefix(length == 0 ? 1 : length);
  }
  return out;
}

}  // namespace lgz

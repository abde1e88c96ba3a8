/*
 * Turns arbitrary bytes into text that can go into a message without control characters or broken
 * multibyte sequences. Printable() takes one character at a time: PrintableCharacter() measures it
 * under the current locale, and a byte it rejects goes through AppendEscape(). The output ends
 * with an ellipsis once the next piece would exceed the limit.
 */
#include "conversion/printable.h"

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
      // Two hexadecimal digits, high half first: byte 0x1B becomes \x1B.
      out += "\\x";
      out += kHexDigits[byte >> 4U];
      out += kHexDigits[byte & 0xFU];
  }
}

// The length of the printable character at the start of `text`, or 0 when
// its first byte must be escaped.
std::size_t PrintableCharacter(std::string_view text, std::mbstate_t& state) {
  const auto first = static_cast<unsigned char>(text.front());
  if (first < 0x80) {
    // Plain ASCII needs no look at the locale.
    return first >= 0x20 && first < 0x7F ? 1 : 0;
  }
  wchar_t character = 0;
  const std::size_t length = std::mbrtowc(&character, text.data(), text.size(), &state);
  // The two large values are mbrtowc()'s results for an invalid sequence and for one that the text
  // cuts off.
  if (length == static_cast<std::size_t>(-1) || length == static_cast<std::size_t>(-2) || length == 0 ||
      std::iswprint(static_cast<std::wint_t>(character)) == 0) {
    // A failed conversion can leave the state unusable or halfway through a character, which would
    // spoil the reading of the next one.
    state = std::mbstate_t{};
    return 0;
  }
  return length;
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
    // A piece is added whole or not at all, so neither an escape nor a multibyte character is
    // split. The ellipsis comes on top of the limit: with 40, a text of 41 plain letters gives 40
    // of them and "...", 43 bytes in all.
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

/*
 * Converts text between encodings with iconv and, when a character fails, says where and why.
 * Convert() works with one descriptor; after a failure CharacterAt() decodes the same bytes to
 * UTF-32 with a second one, which tells a malformed byte from a character that the target encoding
 * lacks. Both descriptors hold state that calls change, so two threads must not use one converter
 * at the same time.
 */
#include "conversion/code_page.h"

#include <iconv.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>

namespace lgz {
namespace {

// iconv's failure value.
const iconv_t kNoDescriptor = reinterpret_cast<iconv_t>(-1);  // NOLINT(performance-no-int-to-ptr)
constexpr std::size_t kIconvFailed = static_cast<std::size_t>(-1);

iconv_t Open(const std::string& from, const std::string& to) {
  const iconv_t descriptor = ::iconv_open(to.c_str(), from.c_str());
  if (descriptor == kNoDescriptor) {
    throw std::invalid_argument("iconv cannot convert from '" + from + "' to '" + to + "'");
  }
  return descriptor;
}

std::string HexBytes(std::string_view bytes) {
  std::string text;
  for (const char byte : bytes) {
    char hex[4];
    // Without the cast to unsigned char, the byte C3 would be negative where char is signed and
    // print as FFFFFFC3, cut to FFF by the buffer.
    static_cast<void>(std::snprintf(hex, sizeof hex, "%02X", static_cast<unsigned>(static_cast<unsigned char>(byte))));
    if (!text.empty()) text += ' ';
    text += hex;
  }
  return text;
}

}  // namespace

struct CodePageConverter::Descriptors {
  iconv_t convert = kNoDescriptor;
  iconv_t decode = kNoDescriptor;  // to UTF-32, to name a character in messages

  Descriptors() = default;
  Descriptors(const Descriptors&) = delete;
  Descriptors& operator=(const Descriptors&) = delete;
  ~Descriptors() {
    if (convert != kNoDescriptor) ::iconv_close(convert);
    if (decode != kNoDescriptor) ::iconv_close(decode);
  }
};

CodePageConverter::CodePageConverter(const std::string& from, const std::string& to)
    : from_(from), to_(to), descriptors_(std::make_unique<Descriptors>()) {
  descriptors_->convert = Open(from, to);
  // If this second Open() throws, descriptors_ is already built, and its destruction closes the
  // first descriptor.
  descriptors_->decode = Open(from, "UTF-32LE");
}

CodePageConverter::~CodePageConverter() = default;

std::string CodePageConverter::Convert(std::string_view text) {
  // Back to the initial shift state, in case the last call failed midway.
  ::iconv(descriptors_->convert, nullptr, nullptr, nullptr, nullptr);
  std::string result(text.size() * 4 + 16, '\0');
  // iconv's interface is not const-correct; it never writes the input.
  char* in = const_cast<char*>(text.data());
  std::size_t in_left = text.size();
  char* out = result.data();
  std::size_t out_left = result.size();
  while (in_left > 0) {
    if (::iconv(descriptors_->convert, &in, &in_left, &out, &out_left) != kIconvFailed) break;
    const int error = errno;
    const auto offset = static_cast<std::size_t>(in - text.data());
    if (error == E2BIG) {
      // Resizing may move the buffer, so the write position is kept as an offset and rebuilt.
      // iconv has advanced `in` past what it converted, and the loop goes on from there.
      const auto used = static_cast<std::size_t>(out - result.data());
      result.resize(result.size() * 2);
      out = result.data() + used;
      out_left = result.size() - used;
      continue;
    }
    const std::string_view rest = text.substr(offset);
    if (error == EINVAL) {
      throw CodePageError(offset, "the text ends inside a character: " + HexBytes(rest) + " is not a whole " +
                                      from_ + " character");
    }
    // iconv can report malformed input and a character without a code in the target by the same
    // error. UTF-32 has room for every character, so an empty answer here means malformed input.
    const std::string character = CharacterAt(rest);
    if (character.empty()) {
      throw CodePageError(offset, "the byte " + HexBytes(rest.substr(0, 1)) + " does not begin a valid " + from_ +
                                      " character");
    }
    throw CodePageError(offset, "the character " + character + " has no code in " + to_);
  }
  result.resize(static_cast<std::size_t>(out - result.data()));
  return result;
}

std::string CodePageConverter::CharacterAt(std::string_view text) {
  ::iconv(descriptors_->decode, nullptr, nullptr, nullptr, nullptr);
  char* in = const_cast<char*>(text.data());
  std::size_t in_left = text.size();
  unsigned char code[4] = {};
  char* out = reinterpret_cast<char*>(code);
  std::size_t out_left = sizeof code;
  // One character fits; iconv stops with E2BIG at the next.
  ::iconv(descriptors_->decode, &in, &in_left, &out, &out_left);
  // Space left over means that no whole character was decoded. UTF-32LE output has no byte order
  // mark, which would otherwise fill the four bytes. For the euro sign they are AC 20 00 00, which
  // gives U+20AC.
  if (out_left != 0) return {};
  const std::uint32_t point = code[0] | (std::uint32_t{code[1]} << 8U) | (std::uint32_t{code[2]} << 16U) |
                              (std::uint32_t{code[3]} << 24U);
  char name[16];
  static_cast<void>(std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(point)));
  return name;
}

bool KeepsAsciiSeparators(const std::string& encoding) {
  const std::string separators = "0123456789+-,\" \t\r\n";
  // Built outside the try, so an encoding that iconv does not know throws instead of giving false.
  // UTF-16LE gives false, since it turns "0" into the two bytes 30 00.
  CodePageConverter converter("UTF-8", encoding);
  try {
    return converter.Convert(separators) == separators;
  } catch (const CodePageError&) {
    return false;
  }
}

}  // namespace lgz

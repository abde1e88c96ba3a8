#include "platform/code_page.h"

#include <cstdio>
#include <string>
#include <string_view>

#include "platform/code_page_errors.h"

namespace lgz {
namespace {

std::string HexBytes(std::string_view bytes) {
  std::string text;
  for (const char byte : bytes) {
    char hex[4];
    static_cast<void>(std::snprintf(hex, sizeof hex, "%02X", static_cast<unsigned>(static_cast<unsigned char>(byte))));
    if (!text.empty()) text += ' ';
    text += hex;
  }
  return text;
}

}  // namespace

Error IncompleteCharacter(std::size_t offset, std::string_view rest, const std::string& from) {
  return Error::InText(ErrorKind::kUnrecodable,
                       "the text ends inside a character: " + HexBytes(rest) + " is not a whole " + from + " character",
                       offset);
}

Error InvalidByte(std::size_t offset, char byte, const std::string& from) {
  return Error::InText(ErrorKind::kUnrecodable,
                       "the byte " + HexBytes(std::string_view(&byte, 1)) + " does not begin a valid " + from + " character",
                       offset);
}

Error UnmappableCharacter(std::size_t offset, std::uint32_t code_point, const std::string& to) {
  char name[16];
  static_cast<void>(std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(code_point)));
  return Error::InText(ErrorKind::kUnrecodable, "the character " + std::string(name) + " has no code in " + to,
                       offset);
}

Error Substituted(const std::string& to) {
  return Error::InText(ErrorKind::kUnrecodable, "the text holds characters that " + to + " lacks, which its converter would write as others");
}

Error Unrecodable(const std::string& from, const std::string& to) {
  return Error::InText(ErrorKind::kUnrecodable, "the text cannot be converted from " + from + " to " + to);
}

Error UnknownRecoding(const std::string& from, const std::string& to) {
  return Error::InText(ErrorKind::kUnknownCodePage, "no converter from '" + from + "' to '" + to + "' is known");
}

bool KeepsAsciiSeparators(const std::string& encoding) {
  const std::string separators = "0123456789+-,\" \t\r\n";
  CodePageRecoder recoder("UTF-8", encoding);
  try {
    return recoder.Recode(separators) == separators;
  } catch (const Error&) {
    return false;
  }
}

bool HasShiftStates(const std::string& encoding) {
  // Without shift states a text converts to what its characters convert to
  // one by one. With them each recoding shifts out of the initial state
  // and back, so a character twice in one text gives other bytes than two
  // conversions of it. One character of each script that a shifted run may
  // hold, since a code page lacks most of them: Latin, Cyrillic, Chinese
  // and Japanese, Korean.
  CodePageRecoder recoder("UTF-8", encoding);
  for (const std::string_view character : {"\xC3\xA9", "\xD0\x96", "\xE4\xB8\xAD", "\xEA\xB0\x80"}) {
    try {
      const std::string once = recoder.Recode(character);
      if (recoder.Recode(std::string(character) + std::string(character)) != once + once) return true;
    } catch (const Error&) {
      // The code page lacks it; the other characters tell.
    }
  }
  return false;
}

}  // namespace lgz

#ifndef LGZ_PLATFORM_CODE_PAGE_ERRORS_H_
#define LGZ_PLATFORM_CODE_PAGE_ERRORS_H_

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/code_page.h"

// The failures of CodePageRecoder::Recode, worded once for every
// platform's recoder.
namespace lgz {

// `rest`, from `offset` to the end of the text, is a character cut short.
CodePageError IncompleteCharacter(std::size_t offset, std::string_view rest, const std::string& from);
// The byte at `offset` begins no character of `from`.
CodePageError InvalidByte(std::size_t offset, char byte, const std::string& from);
// The platform recodes not from `from` to `to`: it knows either name not.
std::invalid_argument UnknownRecoding(const std::string& from, const std::string& to);
// The character at `offset`, `code_point`, has no code in `to`.
CodePageError UnmappableCharacter(std::size_t offset, std::uint32_t code_point, const std::string& to);
// The recoder to `to` would write characters that `to` lacks as others
// (iconv's //TRANSLIT: "?", or "e" for "é").
CodePageError Substituted(const std::string& to);
// Recoding from `from` to `to` failed where no byte or character can be
// named.
CodePageError Unrecodable(const std::string& from, const std::string& to);

}  // namespace lgz

#endif  // LGZ_PLATFORM_CODE_PAGE_ERRORS_H_

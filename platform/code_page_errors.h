#ifndef LGZ_PLATFORM_CODE_PAGE_ERRORS_H_
#define LGZ_PLATFORM_CODE_PAGE_ERRORS_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "format/error.h"
#include "platform/code_page.h"

// The failures of CodePageRecoder::Recode, worded once for every
// platform's recoder.
namespace lgz {

// `rest`, from `offset` to the end of the text, is a character cut short.
Error IncompleteCharacter(std::size_t offset, std::string_view rest, const std::string& from);
// The byte at `offset` begins no character of `from`.
Error InvalidByte(std::size_t offset, char byte, const std::string& from);
// The platform recodes not from `from` to `to`: it knows either name not.
Error UnknownRecoding(const std::string& from, const std::string& to);
// The character at `offset`, `code_point`, has no code in `to`.
Error UnmappableCharacter(std::size_t offset, std::uint32_t code_point, const std::string& to);
// The recoder to `to` would write characters that `to` lacks as others
// (iconv's //TRANSLIT: "?", or "e" for "é").
Error Substituted(const std::string& to);
// Recoding from `from` to `to` failed where no byte or character can be
// named.
Error Unrecodable(const std::string& from, const std::string& to);

}  // namespace lgz

#endif  // LGZ_PLATFORM_CODE_PAGE_ERRORS_H_

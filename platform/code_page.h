#ifndef LGZ_PLATFORM_CODE_PAGE_H_
#define LGZ_PLATFORM_CODE_PAGE_H_

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "format/error.h"

namespace lgz {

// The two encodings between which strings are recoded, by the names the
// platform's recoder knows ("UTF-8", "CP1252", "ISO-8859-1"...): `from` is
// the language source's, `to` the code page of the program that reads the
// scrambled files. Unscrambling goes the other way. Both empty: the bytes
// are taken as they are.
struct CodePages {
  std::string from;
  std::string to;

  bool empty() const { return from.empty() && to.empty(); }
};

// Recodes text from one encoding to another with the platform's converter
// (iconv; MultiByteToWideChar and WideCharToMultiByte on Windows), without
// any substitute: a character that the target lacks is an error, never a "?",
// even where the target's name asks for substitutes (iconv's //TRANSLIT).
class CodePageRecoder {
 public:
  // Throws an Error of ErrorKind::kUnknownCodePage when the platform knows
  // either name not.
  CodePageRecoder(const std::string& from, const std::string& to);
  CodePageRecoder(const CodePageRecoder&) = delete;
  CodePageRecoder& operator=(const CodePageRecoder&) = delete;
  ~CodePageRecoder();

  // Throws an Error InText() of ErrorKind::kUnrecodable, its offset where the
  // character starts, for a character that the target lacks, bytes that are
  // no character of the source encoding, and a text that ends inside a
  // character; with offset 0, for the text as a whole, when the converter
  // fails without pointing at any (iconv's //IGNORE, which leaves out what it
  // cannot convert and then fails).
  std::string Recode(std::string_view text);

 private:
  // What the platform's converter needs, opened once for every Recode().
  struct Descriptors;
  std::string from_;
  std::string to_;
  std::unique_ptr<Descriptors> descriptors_;
};

// Whether `encoding` writes the characters that separate and quote items
// (digits, sign, comma, quote, space, tab, CR, LF) as the same single
// bytes as ASCII does, so that a language source in it can be read item by
// item: UTF-8 and the single-byte code pages do, UTF-16 and UTF-32 do not.
// Throws an Error of ErrorKind::kUnknownCodePage when the platform knows no
// such encoding.
bool KeepsAsciiSeparators(const std::string& encoding);

// Whether `encoding` has shift states (ISO-2022-JP and the rest of the
// ISO-2022 family, UTF-7, HZ): bytes that change what the bytes after them
// mean, so that in a shifted run the bytes of a character can be quotes,
// commas or line ends, and a language source in it cannot be read item by
// item although it keeps the ASCII separators. Meant for encodings that do
// keep them: a byte order mark at the start of each text counts as a shift.
// Throws an Error of ErrorKind::kUnknownCodePage when the platform knows no
// such encoding.
bool HasShiftStates(const std::string& encoding);

}  // namespace lgz

#endif  // LGZ_PLATFORM_CODE_PAGE_H_

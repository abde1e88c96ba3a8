#include <windows.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <optional>

#include "platform/code_page.h"
#include "platform/code_page_errors.h"

namespace lgz {
namespace {

// The code page number for an encoding as iconv names it: "UTF-8",
// "CP1252" or "WINDOWS-1252", "ISO-8859-2", "ASCII"; nothing for any other.
std::optional<UINT> CodePageNumber(const std::string& name) {
  std::string upper = name;
  std::transform(upper.begin(), upper.end(), upper.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  const auto number_after = [&upper](std::string_view prefix) -> std::optional<UINT> {
    if (upper.rfind(prefix, 0) != 0) return std::nullopt;
    UINT number = 0;
    const char* first = upper.data() + prefix.size();
    const char* last = upper.data() + upper.size();
    const auto [end, error] = std::from_chars(first, last, number);
    if (error != std::errc() || end != last || first == last) return std::nullopt;
    return number;
  };
  if (upper == "UTF-8" || upper == "UTF8") return CP_UTF8;
  if (upper == "ASCII" || upper == "US-ASCII") return 20127;
  if (upper == "LATIN1") return 28591;
  for (const std::string_view prefix : {"CP", "WINDOWS-", "IBM"}) {
    if (const std::optional<UINT> number = number_after(prefix)) return number;
  }
  for (const std::string_view prefix : {"ISO-8859-", "ISO8859-"}) {
    if (const std::optional<UINT> part = number_after(prefix); part && *part >= 1 && *part <= 15) return 28590 + *part;
  }
  return std::nullopt;
}

// Code pages that refuse the flags which find bytes and characters they
// lack (the ISO-2022 family, UTF-7, Symbol): in them every conversion would
// fail as if on an unmappable character, so they are not offered.
bool RefusesConversionFlags(UINT code_page) {
  return code_page == 42 || code_page == 65000 || (code_page >= 50220 && code_page <= 50229) ||
         (code_page >= 57002 && code_page <= 57011);
}

std::optional<UINT> Open(const std::string& name) {
  const std::optional<UINT> number = CodePageNumber(name);
  if (!number || RefusesConversionFlags(*number) || ::IsValidCodePage(*number) == 0) return std::nullopt;
  return number;
}

// The length of the character that starts with `first` in `code_page`, for
// walking a text that failed to convert: UTF-8 by its lead byte (a byte that
// leads nothing counts one, and fails), double-byte code pages by their lead
// bytes, one byte otherwise.
std::size_t CharacterLength(UINT code_page, unsigned char first) {
  if (code_page == CP_UTF8) return first >= 0xF5 ? 1 : first >= 0xF0 ? 4 : first >= 0xE0 ? 3 : first >= 0xC2 ? 2 : 1;
  return ::IsDBCSLeadByteEx(code_page, first) != 0 ? 2 : 1;
}

// UTF-16 of `text` in `code_page`, or nothing when it holds bytes that are
// no character there.
std::optional<std::wstring> Widen(UINT code_page, std::string_view text) {
  if (text.empty()) return std::wstring();
  const int size = static_cast<int>(text.size());
  const int wide_size = ::MultiByteToWideChar(code_page, MB_ERR_INVALID_CHARS, text.data(), size, nullptr, 0);
  if (wide_size == 0) return std::nullopt;
  std::wstring wide(static_cast<std::size_t>(wide_size), L'\0');
  ::MultiByteToWideChar(code_page, MB_ERR_INVALID_CHARS, text.data(), size, wide.data(), wide_size);
  return wide;
}

// `wide` in `code_page`, or nothing when it holds a character that the code
// page lacks: no best-fit ("é" as "e") and no default character ("?").
std::optional<std::string> Narrow(UINT code_page, std::wstring_view wide) {
  if (wide.empty()) return std::string();
  const int size = static_cast<int>(wide.size());
  // UTF-8 takes neither flag nor default: any UTF-16 that is whole converts.
  const bool utf8 = code_page == CP_UTF8;
  const DWORD flags = utf8 ? WC_ERR_INVALID_CHARS : WC_NO_BEST_FIT_CHARS;
  BOOL used_default = FALSE;
  BOOL* used_default_out = utf8 ? nullptr : &used_default;
  const int narrow_size = ::WideCharToMultiByte(code_page, flags, wide.data(), size, nullptr, 0, nullptr, used_default_out);
  if (narrow_size == 0 || used_default != FALSE) return std::nullopt;
  std::string narrow(static_cast<std::size_t>(narrow_size), '\0');
  ::WideCharToMultiByte(code_page, flags, wide.data(), size, narrow.data(), narrow_size, nullptr, nullptr);
  return narrow;
}

std::uint32_t CodePoint(std::wstring_view wide) {
  if (wide.size() >= 2 && wide[0] >= 0xD800 && wide[0] < 0xDC00) {
    return 0x10000U + ((static_cast<std::uint32_t>(wide[0]) - 0xD800U) << 10U) +
           (static_cast<std::uint32_t>(wide[1]) - 0xDC00U);
  }
  return wide.empty() ? 0 : static_cast<std::uint32_t>(wide[0]);
}

}  // namespace

struct CodePageRecoder::Descriptors {
  UINT from = 0;
  UINT to = 0;
};

CodePageRecoder::CodePageRecoder(const std::string& from, const std::string& to)
    : from_(from), to_(to), descriptors_(std::make_unique<Descriptors>()) {
  const std::optional<UINT> from_number = Open(from);
  const std::optional<UINT> to_number = Open(to);
  if (!from_number || !to_number) throw UnknownRecoding(from, to);
  descriptors_->from = *from_number;
  descriptors_->to = *to_number;
}

CodePageRecoder::~CodePageRecoder() = default;

std::string CodePageRecoder::Recode(std::string_view text) {
  if (const std::optional<std::wstring> wide = Widen(descriptors_->from, text)) {
    if (std::optional<std::string> narrow = Narrow(descriptors_->to, *wide)) return std::move(*narrow);
  }
  // Something failed: character by character, to say which and where.
  for (std::size_t offset = 0; offset < text.size();) {
    const std::string_view rest = text.substr(offset);
    const std::size_t length = CharacterLength(descriptors_->from, static_cast<unsigned char>(rest.front()));
    if (length > rest.size()) throw IncompleteCharacter(offset, rest, from_);
    const std::optional<std::wstring> wide = Widen(descriptors_->from, rest.substr(0, length));
    if (!wide) throw InvalidByte(offset, rest.front(), from_);
    if (!Narrow(descriptors_->to, *wide)) throw UnmappableCharacter(offset, CodePoint(*wide), to_);
    offset += length;
  }
  throw Unrecodable(from_, to_);
}

}  // namespace lgz

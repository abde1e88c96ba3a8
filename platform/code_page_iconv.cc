#include <iconv.h>

#include <cerrno>
#include <cstdint>
#include <optional>
#include <string>
#include <system_error>

#include "platform/code_page.h"
#include "platform/code_page_errors.h"

namespace lgz {
namespace {

// iconv's failure values.
const iconv_t kNoDescriptor = reinterpret_cast<iconv_t>(-1);  // NOLINT(performance-no-int-to-ptr)
constexpr std::size_t kIconvFailed = static_cast<std::size_t>(-1);

iconv_t Open(const std::string& from, const std::string& to) {
  const iconv_t descriptor = ::iconv_open(to.c_str(), from.c_str());
  if (descriptor == kNoDescriptor) {
    throw UnknownRecoding(from, to);
  }
  return descriptor;
}

// The errno of a conversion through `convert`, in the state it is in, that
// fails without converting anything of `rest`; 0 when something converts.
// It tells whether iconv stopped at the fault: under //IGNORE it leaves out
// what it cannot convert and may stop anywhere after it, or at the end.
int FailureAtOnce(iconv_t convert, std::string_view rest) {
  if (rest.empty()) return 0;
  char* in = const_cast<char*>(rest.data());
  std::size_t in_left = rest.size();
  // Room for any one character with its shift sequences.
  char scratch[64];
  char* out = scratch;
  std::size_t out_left = sizeof scratch;
  if (::iconv(convert, &in, &in_left, &out, &out_left) != kIconvFailed || in_left != rest.size()) return 0;
  return errno;
}

// The code point of the character at `offset` in `text`, through `decode`
// (to UTF-32), or nothing when its bytes are no character at all. The
// bytes before it are decoded too, for the shift state that they leave.
std::optional<std::uint32_t> CodePointAt(iconv_t decode, std::string_view text, std::size_t offset) {
  ::iconv(decode, nullptr, nullptr, nullptr, nullptr);
  // iconv's interface is not const-correct; it never writes the input.
  char* in = const_cast<char*>(text.data());
  std::size_t in_left = offset;
  while (in_left != 0) {
    char before[256];
    char* out = before;
    std::size_t out_left = sizeof before;
    if (::iconv(decode, &in, &in_left, &out, &out_left) == kIconvFailed && errno != E2BIG) return std::nullopt;
  }
  in_left = text.size() - offset;
  unsigned char code[4] = {};
  char* out = reinterpret_cast<char*>(code);
  std::size_t out_left = sizeof code;
  // One character fits; iconv stops with E2BIG at the next.
  ::iconv(decode, &in, &in_left, &out, &out_left);
  if (out_left != 0) return std::nullopt;
  return code[0] | (std::uint32_t{code[1]} << 8U) | (std::uint32_t{code[2]} << 16U) | (std::uint32_t{code[3]} << 24U);
}

}  // namespace

struct CodePageRecoder::Descriptors {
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

CodePageRecoder::CodePageRecoder(const std::string& from, const std::string& to)
    : from_(from), to_(to), descriptors_(std::make_unique<Descriptors>()) {
  descriptors_->convert = Open(from, to);
  descriptors_->decode = Open(from, "UTF-32LE");
}

CodePageRecoder::~CodePageRecoder() = default;

std::string CodePageRecoder::Recode(std::string_view text) {
  std::string result;
  // iconv counts the characters it writes as others (//TRANSLIT) only in a
  // call that succeeds: a result that does not fit is made again, whole, in
  // twice the room.
  for (std::size_t room = text.size() * 4 + 16;; room *= 2) {
    // Back to the initial shift state, in case the last call failed midway.
    ::iconv(descriptors_->convert, nullptr, nullptr, nullptr, nullptr);
    result.resize(room);
    char* in = const_cast<char*>(text.data());
    std::size_t in_left = text.size();
    char* out = result.data();
    std::size_t out_left = result.size();
    const std::size_t substitutes = ::iconv(descriptors_->convert, &in, &in_left, &out, &out_left);
    if (substitutes == kIconvFailed) {
      if (errno == E2BIG) continue;
      // A byte or a character is named only where iconv points at it.
      const auto offset = static_cast<std::size_t>(in - text.data());
      const std::string_view rest = text.substr(offset);
      const int error = FailureAtOnce(descriptors_->convert, rest);
      if (error == EINVAL) throw IncompleteCharacter(offset, rest, from_);
      if (error != EILSEQ) throw Unrecodable(from_, to_);
      const std::optional<std::uint32_t> code_point = CodePointAt(descriptors_->decode, text, offset);
      if (!code_point) throw InvalidByte(offset, rest.front(), from_);
      throw UnmappableCharacter(offset, *code_point, to_);
    }
    // A code page with shift states (ISO-2022-JP) ends each string in its
    // initial state, where the quote and line end after it are plain ASCII.
    if (::iconv(descriptors_->convert, nullptr, nullptr, &out, &out_left) == kIconvFailed) {
      const int error = errno;
      if (error == E2BIG) continue;
      throw std::system_error(error, std::generic_category(), "cannot end the string in " + to_);
    }
    if (substitutes != 0) throw Substituted(to_);
    result.resize(static_cast<std::size_t>(out - result.data()));
    return result;
  }
}

}  // namespace lgz

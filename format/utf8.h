#ifndef LGZ_FORMAT_UTF8_H_
#define LGZ_FORMAT_UTF8_H_

#include <string_view>
#include <vector>

// Whether text is UTF-8 as RFC 3629 draws it: each character in its
// shortest form, no surrogates (U+D800 to U+DFFF), nothing past U+10FFFF,
// and no character cut short at the end.
namespace lgz {

bool IsUtf8(std::string_view text);

// The ways of checking that this processor can take, the one IsUtf8 takes
// first, so that each can be compared with the others.
struct Utf8Check {
  const char* name;
  bool (*is_utf8)(std::string_view text);
};
std::vector<Utf8Check> Utf8Checks();

}  // namespace lgz

#endif  // LGZ_FORMAT_UTF8_H_

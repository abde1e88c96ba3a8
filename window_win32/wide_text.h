#ifndef LGZ_WINDOW_WIN32_WIDE_TEXT_H_
#define LGZ_WINDOW_WIN32_WIDE_TEXT_H_

#include <string>
#include <string_view>

namespace lgz::window {

// The shared rules speak UTF-8, the system UTF-16. Text that is not valid
// UTF-8 cannot reach here: names and texts from files come through
// lgz::Printable, which escapes what does not decode.
std::wstring Wide(std::string_view text);
std::string Utf8(std::wstring_view text);

}  // namespace lgz::window

#endif  // LGZ_WINDOW_WIN32_WIDE_TEXT_H_

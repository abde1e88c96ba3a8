#ifndef LGZ_FORMAT_PATH_TEXT_H_
#define LGZ_FORMAT_PATH_TEXT_H_

#include <filesystem>
#include <string>
#include <string_view>

// File names as the program's text. On POSIX a name is any bytes and is
// passed on as it is; on Windows, where names are UTF-16, the text is UTF-8,
// so that every name, in any script, survives the trip through a
// std::string (the narrow conversions of std::filesystem::path use the ANSI
// code page there, which loses or refuses characters outside it).
namespace lgz {

// On Windows a name that is no text, half a UTF-16 character in a path or
// bytes that are not UTF-8 in a text, is an lgz::Error that shows it escaped.
std::string PathText(const std::filesystem::path& path);
std::filesystem::path PathFromText(std::string_view text);

// Whether `name` ends in `extension`, which is in lower case, whatever the
// letter case of the name's ASCII letters (".txt" for "FR.TXT").
bool EndsInExtension(std::string_view name, std::string_view extension);

}  // namespace lgz

#endif  // LGZ_FORMAT_PATH_TEXT_H_

#ifndef LGZ_CLI_RESPONSE_FILES_H_
#define LGZ_CLI_RESPONSE_FILES_H_

#include <string>
#include <string_view>
#include <vector>

#include "format/sequential_file.h"

namespace lgz::cli {

// The arguments that the text of a response file holds: separated by white
// space (spaces, tabs, line ends), each made of unquoted parts and parts in
// double quotes, which keep their white space and line ends, "" in them
// standing for one quote. Backslashes are ordinary characters, so Windows
// paths are written as they are. Throws UsageError, naming `name`, for a
// quote that is not closed.
std::vector<std::string> ResponseFileArguments(std::string_view text, std::string_view name);

// `arguments` with each "@FILE" before "--" replaced by the arguments in
// FILE, which are taken as they are: an "@" among them names a file. A file
// whose name starts with "@" is given as ./@NAME, or after "--". Throws
// UsageError when a response file cannot be read.
std::vector<std::string> ExpandResponseFiles(const std::vector<std::string>& arguments, ReadableFiles& files);

}  // namespace lgz::cli

#endif  // LGZ_CLI_RESPONSE_FILES_H_

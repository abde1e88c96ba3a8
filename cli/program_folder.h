#ifndef LGZ_CLI_PROGRAM_FOLDER_H_
#define LGZ_CLI_PROGRAM_FOLDER_H_

#include <filesystem>

namespace lgz::cli {

// The folder that holds the running program, as the system knows it; empty
// when the system cannot tell.
std::filesystem::path ProgramFolder();

}  // namespace lgz::cli

#endif  // LGZ_CLI_PROGRAM_FOLDER_H_

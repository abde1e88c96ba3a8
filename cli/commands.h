#ifndef LGZ_CLI_COMMANDS_H_
#define LGZ_CLI_COMMANDS_H_

#include <ostream>
#include <string>
#include <vector>

#include "cli/command_line.h"

namespace lgz::cli {

inline constexpr int kExitSuccess = 0;
inline constexpr int kExitFailure = 1;
inline constexpr int kExitUsage = 2;

// Runs lgz with the arguments after the program name; returns the exit status.
int Run(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

}  // namespace lgz::cli

#endif  // LGZ_CLI_COMMANDS_H_
